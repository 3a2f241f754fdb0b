/*
 * Plays a launched game through its level manager: taps on the board, the menu flag and switches
 * from one map to another. Each test seeds a preference store, launches the game on it and acts
 * through the managers' singletons, while engine frames move timers and routines on. Outcomes are
 * read from the managers, the HUD recorder and the store, where a switch asked for by a button
 * leaves its target under openLevel. Such a switch reloads the scene and replaces the level
 * manager, so a reference taken earlier must not be used after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/CameraController.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/OutsideGear.h"
#include "game/board/SelectionManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/EconomyHarness.h"
#include "tests/support/game/PlayHarness.h"

using Engine::PreferenceStore;
using Rotamint::LevelHelper;
using Rotamint::LevelManager;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

// A point of the screen above the board, where no gear stands.
constexpr Engine::Vector2 Sky{540, 1800};

struct Launched {
    // Declared before launch so that it is destroyed after it: the running game writes to this
    // same store, and the tests read the saved values back from here.
    PreferenceStore prefs;
    std::unique_ptr<EconomyLaunch> launch;
    TestSupport::HudRecorder* hud = nullptr;

    // The order matters. The save has to be in the store before the game starts from it, and the
    // HUD recorder goes in after Main, so its counts leave out what the launch itself sent to the
    // HUD.
    explicit Launched(const TestSupport::SavedBoard& board = {}) {
        TestSupport::SeedSave(prefs, board);
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Main();
        hud = &TestSupport::InstallHud(Rt());
    }
    Engine::Runtime& Rt() { return launch->Runtime(); }
    // Looked up at each call, so after a scene reload it gives the new manager. It dereferences
    // the singleton and so needs a launched main scene.
    LevelManager& Levels() { return *LevelManager::Instance(); }
    ScoreManager& Score() { return *ScoreManager::Instance(); }
};

}  // namespace

TEST(LevelManager, ARunOfTapsKeepsThePressOnUntilItsTimeAfterTheLastTap) {
    Launched game;
    LevelManager& levels = game.Levels();
    // Longer than the 0.1 s between taps below, so each new tap comes while the press of the one
    // before is still on.
    levels.pressAgainTime = 0.3f;
    std::vector<std::pair<bool, double>> presses;
    levels.OnPressScreen.Subscribe(
        [&](bool pressed) { presses.emplace_back(pressed, game.Rt().GetTime().TimeSeconds()); });
    const int taps = game.Score().totalTapCounter;

    Engine::Input& input = Engine::Input::Of(game.Rt());
    for (int tap = 0; tap < 3; ++tap) {
        input.Press(Sky);
        game.Rt().Frame();
        input.Release(Sky);
        game.Rt().RunFrames(5);  // 0.1 s from press to press
    }
    // More than the 0.3 s press time, so the single end of the press falls inside this wait.
    game.Rt().RunSeconds(0.5);

    // Three presses and one release. A release between two taps would make the list longer, and
    // the indexing below needs all four entries.
    ASSERT_EQ(presses.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(presses[static_cast<size_t>(i)].first) << i;
    EXPECT_FALSE(presses[3].first);
    // Measured from the last press. The presses start at about 0, 0.1 and 0.2 s, so a time counted
    // from the first one would end the press near 0.3 s, only 0.1 s after the last.
    double after = presses[3].second - presses[2].second;
    EXPECT_GT(after, 0.3);
    EXPECT_LE(after, 0.3 + 1.0 / 60 + 1e-6);  // the first frame past the press time
    EXPECT_EQ(game.Score().totalTapCounter, taps + 3);
    EXPECT_EQ(game.prefs.GetInt("totalTapCounter"), taps + 3);
    // Each tap and the end of the press refresh the income text.
    EXPECT_GE(game.hud->Count("AssignIncomeTextValue"), 4);
}

TEST(LevelManager, TapsUnderAMenuDoNotReachTheMachine) {
    Launched game;
    game.Levels().isInMenu = true;
    int pressEvents = 0;
    game.Levels().OnPressScreen.Subscribe([&](bool) { ++pressEvents; });
    const int taps = game.Score().totalTapCounter;
    TestSupport::Tap(game.Rt(), Sky);
    // Gives a delayed event time to arrive, so the zero below also covers events raised after the
    // frame of the tap.
    game.Rt().RunSeconds(0.5);
    EXPECT_EQ(pressEvents, 0);
    EXPECT_EQ(game.Score().totalTapCounter, taps);
}

TEST(LevelManager, ClosingAMenuDecidesTheFlagAfterTheDelay) {
    // SlidAway puts the leaderboard at x = 500 and AtZero at x = 0; None leaves leaderBoardParent
    // as the scene has it.
    enum Leaderboard { None, AtZero, SlidAway };
    struct Case {
        const char* name;
        bool newPopUpSystem;
        bool otherPopUpOpen;
        Leaderboard leaderboard;
        bool inMenuAfter;
    };
    // The rows follow the order of the decision. The old system clears the flag even with a popup
    // open; under the new one an active popup keeps it, even with the leaderboard away; with no
    // popup open, the leaderboard's x decides.
    const Case cases[] = {
        {"old system clears", false, true, None, false},
        {"another popup keeps it", true, true, SlidAway, true},
        {"leaderboard in view leaves it", true, false, AtZero, true},
        {"leaderboard slid away clears it", true, false, SlidAway, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launched game;
        LevelManager& levels = game.Levels();
        ABManager::Instance()->isPopUpNewSystemOn = c.newPopUpSystem;
        Engine::Object& popup = game.Rt().CreateObject("OtherPopUp");
        popup.SetActive(c.otherPopUpOpen);
        // Replaces the scene's own list, so this one popup alone decides whether another is open.
        levels.popupObjects = {&popup};
        if (c.leaderboard != None) {
            Engine::Object& board = game.Rt().CreateObject("LeaderBoard");
            board.GetTransform().localPosition.x = c.leaderboard == SlidAway ? 500.0f : 0.0f;
            levels.leaderBoardParent = &board;
        }
        levels.isInMenu = true;
        levels.StartCloseInMenu();
        game.Rt().RunSeconds(0.15);
        EXPECT_TRUE(levels.isInMenu);  // not yet decided
        // Brings the total to 0.25 s; the decision falls between 0.15 and 0.25 s after the call.
        game.Rt().RunSeconds(0.1);
        EXPECT_EQ(levels.isInMenu, c.inMenuAfter);
    }
}

TEST(LevelManager, AMapSwitchCarriesTheBoostOverOnlyWhenMoreThanTwoSecondsAreLeft) {
    // The limit is strict, so exactly 2.0 saves 0. Above it the fraction is dropped: 2.5 saves 2
    // and 37.9 saves 37.
    const std::pair<float, int32_t> cases[] = {{1.9f, 0}, {2.0f, 0}, {2.5f, 2}, {37.9f, 37}};
    for (const auto& [remained, saved] : cases) {
        SCOPED_TRACE(remained);
        Launched game;
        game.Score().x2Remained = remained;
        game.Levels().PassAnotherLevel(2, true);
        // The default of -1 tells a stored 0 from a key that was never written, so the short
        // boosts must really save their 0.
        EXPECT_EQ(game.prefs.GetInt("incomeTimer", -1), saved);
        EXPECT_EQ(game.prefs.GetInt("openLevel"), 2);
        EXPECT_EQ(game.hud->Count("BackUpGearLevels"), 1);
    }
}

TEST(LevelManager, AMapSwitchReloadsTheSceneOnTheNewMapFromTheStore) {
    Launched game({.money = 1234.5});
    // Kept as a number because the manager itself is gone after the reload. A new object could
    // also land at the old address, which comparing pointers would not notice.
    const uint64_t before = game.Levels().InstanceId();
    game.Levels().PassAnotherLevel(2, true);
    game.Rt().RunFrames(3);  // reload at the frame's end, then the map, then its board

    LevelManager* after = LevelManager::Instance();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->InstanceId(), before);
    ASSERT_NE(LevelHelper::Instance(), nullptr);
    EXPECT_EQ(LevelHelper::Instance()->levelIndex, 2);
    EXPECT_EQ(after->levelIndex, 2);
    EXPECT_EQ(ScoreManager::Instance()->currentLevel, 2);
    EXPECT_EQ(ScoreManager::Instance()->money, 1234.5);
}

TEST(LevelManager, ASwitchToANumberThatNamesNoClassicMapIsRefusedWithALogLine) {
    for (const bool fromButton : {true, false}) {
        // 0 and -1 lie below the first map and 17 above the last classic one, although the camera
        // list does have a 17th pose, which a live event uses.
        for (const int32_t index : {0, -1, 17}) {
            SCOPED_TRACE(std::to_string(index) + (fromButton ? " from a button" : " on start"));
            Launched game;
            LevelManager& levels = game.Levels();
            Engine::LogCapture log;
            levels.PassAnotherLevel(index, fromButton);
            // A reload happens at the end of a frame, so frames must pass before its absence means
            // anything.
            game.Rt().RunFrames(2);
            EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                                     "no classic map numbered " + std::to_string(index)));
            EXPECT_EQ(game.prefs.GetInt("openLevel"), 1);
            EXPECT_EQ(game.Score().currentLevel, 1);
            EXPECT_EQ(LevelManager::Instance(), &levels);  // no reload
        }
    }
}

TEST(LevelManager, SwitchRequestsWaitForAGearThatFliesOrIsHeld) {
    Launched game({.slots = {{0, 2}}});
    LevelManager& levels = game.Levels();
    // First guard: while the board is not playable, the request leaves the saved map alone.
    levels.isGamePlayable = false;
    levels.PassAnotherLevel(3, true);
    EXPECT_EQ(game.prefs.GetInt("openLevel"), 1);

    levels.isGamePlayable = true;
    ASSERT_FALSE(game.Score().gears.empty());
    // Second guard: the board is playable again, but a gear is in hand. This blocks the classic
    // switch and the live event switch alike.
    Rotamint::SelectionManager::Instance()->holdingObject = game.Score().gears.front();
    levels.PassAnotherLevel(3, true);
    // PassLiveEvent is a routine and does nothing until started; with a delay of 0, the two frames
    // below are enough for it to act if it were let through.
    levels.StartRoutine(levels.PassLiveEvent(0, true, 0));
    game.Rt().RunFrames(2);
    EXPECT_EQ(game.prefs.GetInt("openLevel"), 1);
    EXPECT_EQ(LevelManager::Instance(), &levels);  // no reload
}

TEST(LevelManager, TheBoardsHandOverLaysTheSceneOutForTheMap) {
    Launched game;
    LevelManager& levels = game.Levels();
    Rotamint::CameraController* cam = levels.cam.Get();
    ASSERT_NE(cam, nullptr);
    // Each pose has its own index as x, so the camera's x later tells which entry was applied.
    for (int i = 0; i < 17; ++i) {
        cam->levelCamPositions[static_cast<size_t>(i)] = {static_cast<float>(i), 0, -20};
    }
    Engine::Object& panel = game.Rt().CreateObject("TimerPanel");
    levels.timerParent = &panel;
    ABManager& ab = *ABManager::Instance();
    // With live events and mini games both off, the panel takes its place from
    // timerParentPositions, by the same index as the camera.
    ab.isLiveEventOn = false;
    ab.isMiniGameOn = false;
    levels.timerParentPositions.assign(17, {});
    levels.timerParentPositions[2] = {1, 2, 3};
    levels.timerParentPositions[16] = {7, 8, 9};

    // With fromButton false the scene is laid out in place, without a reload, so levels, cam and
    // panel stay usable for the rest of the test.
    levels.PassAnotherLevel(3, false);
    EXPECT_EQ(game.Score().currentLevel, 3);
    EXPECT_EQ(cam->GetTransform().Position().x, 2.0f);  // pose 3 is entry 2
    EXPECT_EQ(panel.GetTransform().Position().z, 3.0f);
    EXPECT_EQ(game.hud->Count("AssignUIAccordingToLevel 3"), 1);

    // The delay is 0.5 s: at 0.4 s map 3 still stands, at 0.6 s the event has taken over.
    levels.StartRoutine(levels.PassLiveEvent(0, false, 0.5f));
    game.Rt().RunSeconds(0.4);
    EXPECT_EQ(game.Score().currentLevel, 3);
    game.Rt().RunSeconds(0.2);
    // Live event 0 counts as level 1 for the score but takes the layout of entry 16, so the two
    // numbers are not interchangeable.
    EXPECT_EQ(game.Score().currentLevel, 1);
    EXPECT_EQ(cam->GetTransform().Position().x, 16.0f);  // pose 17
    EXPECT_EQ(panel.GetTransform().Position().z, 9.0f);
}

TEST(LevelManager, TheFirstOpeningOfMapOneStartsItsLevelOnce) {
    // Outside the loop, so the second launch finds what the first one saved.
    PreferenceStore prefs;
    TestSupport::SeedSave(prefs, {});
    for (int launchNumber = 0; launchNumber < 2; ++launchNumber) {
        EconomyLaunch launch(prefs);
        // Launched in two steps so that analytics are in place before the main scene opens; the
        // event sent on entering it would otherwise be missed.
        launch.Splash();
        KestruneSDK::KestruneCore& core = TestSupport::AddAnalytics(launch.Runtime());
        launch.EnterMain();
        auto started = TestSupport::SentEvents(core, "level_started");
        if (launchNumber == 0) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0].level, 1);
        } else {
            EXPECT_TRUE(started.empty());
        }
        EXPECT_EQ(prefs.GetInt("level1Unlocked"), 1);
    }
}
