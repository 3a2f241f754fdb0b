/*
 * Tests the box that passes rotation on beside a board slot. A drive through StartRotate turns the
 * visible gear for one step; once the box is unlocked, its button gear moves as well and starts
 * the gear it touches, whose own turn drives the box the opposite way. The later tests cover the
 * ways to unlock it: a sum of gear levels, which can lock it again, and a ticket or a finished ad.
 * Most tests dress the shipped box with parts from Box, and the last one uses the shipped button
 * gear and real contacts.
 */
#include "game/board/TriggerBox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ShapeRenderer.h"
#include "engine/physics/World.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/game/board/BoardLaunch.h"
#include "tests/support/game/PlayHarness.h"

namespace {

using Rotamint::OutsideGear;
using Rotamint::TriggerBox;
using Rotamint::TriggerBoxButtonGear;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;
using VantorGames::Advertisements::VTRewardedAdResult;

// Map 5's first trigger box stands beside slot 8.
constexpr int32_t Map = 5;
constexpr size_t SlotBesideBox = 8;

// The shipped box with a visible gear, a button gear and a particle of its own.
struct Box {
    // Changes the shipped box in place, so it needs a launched board. Its references point into
    // that board and must not be used after a Relaunch.
    explicit Box(BoardLaunch& game) : box(*game.Board().triggerBoxes[0]) {
        Engine::Runtime& rt = game.Rt();
        Engine::Object& gear = rt.CreateObject("RotateGear");
        gear.SetParent(&box.GetObject(), false);
        box.rotateGear = &gear;
        Engine::Object& button = rt.CreateObject("ButtonGear");
        button.SetParent(&box.GetObject(), false);
        buttonGear = &button.AddComponent<TriggerBoxButtonGear>();
        // The link is set in both directions: the box moves the button gear, and the button gear
        // hands the turn on for its box.
        buttonGear->triggerBoxParent = &box;
        box.buttonGear = buttonGear;
        particle = &rt.CreateObject("Particle").AddComponent<Engine::ParticleSystem>();
        box.unlockParticle = particle;
        // Sets the rhythm of the tests: 0.25 s is the middle of a step, and another 0.3 s is past
        // its end.
        box.rotateTime = 0.5f;
        box.rotateCompletely = false;  // the push of a button gear that does not turn round
        // The slot lies under a locked area of the map; the area is not what these tests see.
        game.Board().Slot(SlotBesideBox)->isLocked = false;
        // Taken as a baseline, so Played counts only what happens after the setup.
        playedBefore = particle->PlayCount();
    }
    int Played() const { return particle->PlayCount() - playedBefore; }
    float GearAngle() const { return box.rotateGear->GetTransform().LocalEulerAngles().y; }
    float ButtonAngle() const { return buttonGear->GetTransform().LocalEulerAngles().y; }

    TriggerBox& box;
    TriggerBoxButtonGear* buttonGear = nullptr;
    Engine::ParticleSystem* particle = nullptr;
    int playedBefore = 0;
};

float Wrapped(float degrees) {
    // Makes a backward turn read as negative: 350 becomes -10, while 180 stays 180. Readings from
    // 0 to 360 end up above -180 and at most 180.
    float d = std::fmod(degrees, 360.0f);
    return d > 180 ? d - 360 : d;
}

TEST(TriggerBox, AStepTurnsTheVisibleGearAndIgnoresDrivesUntilItEnds) {
    BoardLaunch game(BoardSave{.map = Map});
    Box b(game);
    b.box.StartRotate(true);
    EXPECT_TRUE(b.box.isRotating);
    game.Rt().RunSeconds(0.25);
    EXPECT_GT(Wrapped(b.GearAngle()), 1.0f);
    b.box.StartRotate(false);  // ignored mid-step
    EXPECT_TRUE(b.box.rotatePositive);
    // 0.25 + 0.3 = 0.55 s, just past the step of 0.5 s.
    game.Rt().RunSeconds(0.3);
    EXPECT_FALSE(b.box.isRotating);
    EXPECT_NEAR(Wrapped(b.GearAngle()), 0, 1e-3);  // back at its start pose

    // A drive the other way turns the box round for this step and the next ones.
    b.box.StartRotate(false);
    EXPECT_FALSE(b.box.rotatePositive);
    game.Rt().RunSeconds(0.25);
    EXPECT_LT(Wrapped(b.GearAngle()), -1.0f);
    // The step has to end first, or the next drive would be ignored for that reason.
    game.Rt().RunSeconds(0.3);

    // A box that does not follow the drive keeps its own direction.
    b.box.isAssignRotate = false;
    b.box.StartRotate(true);
    EXPECT_FALSE(b.box.rotatePositive);
}

TEST(TriggerBox, OnlyAnUnlockedBoxMovesItsButtonGearAndStartsTheGearsItTouches) {
    BoardLaunch game(BoardSave{.map = Map, .slots = {{SlotBesideBox, 4}}});
    Box b(game);
    OutsideGear& gear = *game.GearOn(SlotBesideBox);
    // Lets the board settle, so that a later turn of the gear can be put down to the contact.
    game.Rt().RunSeconds(1);
    ASSERT_FALSE(gear.isRotating);

    b.box.StartRotate(true);
    game.Rt().RunSeconds(0.25);
    // Read at the middle of the step, where an unlocked button gear would be pushed furthest.
    EXPECT_NEAR(Wrapped(b.ButtonAngle()), 0, 1e-3);
    // Reports a touch without moving anything into place, so the result does not hang on the
    // physics. While the box is locked the touch must do nothing.
    Engine::Physics::World::InjectContact(b.buttonGear->GetObject(), gear.GetObject());
    EXPECT_FALSE(gear.isRotating);
    game.Rt().RunSeconds(0.5);

    // Unlocks the box; with false the unlock particle stays silent.
    b.box.Rewarded(false);
    EXPECT_EQ(b.Played(), 0);
    b.box.StartRotate(true);
    game.Rt().RunSeconds(0.25);  // half a step: the push is at its deepest
    EXPECT_NEAR(Wrapped(b.ButtonAngle()), -35, 0.5);
    game.Rt().RunSeconds(0.3);
    EXPECT_NEAR(Wrapped(b.ButtonAngle()), 0, 0.5);

    // The gear turns as the button hands it; its turn then drives the box the other way.
    const bool handed = b.buttonGear->rotatePositive;
    Engine::Physics::World::InjectContact(b.buttonGear->GetObject(), gear.GetObject());
    EXPECT_TRUE(gear.isRotating);
    EXPECT_EQ(gear.rotatePositive, handed);
    EXPECT_EQ(b.box.rotatePositive, !handed);
}

TEST(TriggerBox, OnMap21TheButtonGearTurnsGearsTheOtherWay) {
    BoardLaunch game(BoardSave{.map = Map});
    Box b(game);
    b.box.StartRotate(true);
    EXPECT_TRUE(b.buttonGear->rotatePositive);
    // Past the end of the step, since a second drive during it would be ignored. The map number is
    // changed only then, so both drives are alike except for the map.
    game.Rt().RunSeconds(0.6);
    game.Board().levelIndex = 21;
    b.box.StartRotate(true);
    EXPECT_FALSE(b.buttonGear->rotatePositive);
}

TEST(TriggerBox, ATurningGearDrivesTheBoxBesideItsSlotTheOppositeWay) {
    BoardLaunch game(BoardSave{.map = Map, .slots = {{SlotBesideBox, 4}}});
    Box b(game);
    OutsideGear& gear = *game.GearOn(SlotBesideBox);
    // The gear turns in the positive direction, so the box must come out negative, and without any
    // injected contact.
    gear.StartRotate(true, false, &game.Board().GetObject(), nullptr, nullptr);
    EXPECT_TRUE(b.box.isRotating);
    EXPECT_FALSE(b.box.rotatePositive);
}

TEST(TriggerBox, ALineSumUnlocksAtTheNeedAndLocksAgainBelowIt) {
    BoardLaunch game(BoardSave{.map = Map, .slots = {{SlotBesideBox, 4}}});
    Box b(game);
    Engine::Runtime& rt = game.Rt();
    auto& text = rt.CreateObject("Need").AddComponent<Engine::UI::Text>();
    auto& rectangle = rt.CreateObject("Progress").AddComponent<Engine::ShapeRenderer>();
    b.box.neededLevelsText = &text;
    b.box.progressRectangle = &rectangle;
    b.box.progressRectangleActivatedColor = Engine::Color{0, 1, 0, 1};
    b.box.progressRectangleDeactivatedColor = Engine::Color{1, 0, 0, 1};
    b.box.isLockedWithLineLevel = true;
    b.box.isLockedNow = true;
    // Slot 8 holds a level-4 gear and slot 0 is empty, so the line sums to 4.
    b.box.gearParents = {game.Board().Slot(SlotBesideBox), game.Board().Slot(0)};

    struct Step {
        int32_t need;
        bool unlocked;
        const char* text;
        int particles;
    };
    // A need of 5 leaves the box locked, with the text showing 4 over 5. A need of 4 is met
    // exactly, so it opens and the text shrinks to 4. Repeating it plays no second particle, and a
    // need of 6 locks it again.
    for (const Step& s : {Step{5, false, "4/\n5", 0}, Step{4, true, "4", 1}, Step{4, true, "4", 1},
                          Step{6, false, "4/\n6", 1}}) {
        SCOPED_TRACE(s.need);
        b.box.neededLevelsToUnlock = s.need;
        b.box.CheckLockedLevel();
        EXPECT_EQ(b.box.isRewarded, s.unlocked);
        EXPECT_EQ(b.box.isLockedNow, !s.unlocked);
        EXPECT_EQ(text.text, s.text);
        EXPECT_EQ(b.Played(), s.particles);
    }
    // The last step locked the box again, so the colour must have gone back as well.
    EXPECT_EQ(rectangle.color, (Engine::Color{1, 0, 0, 1}));
    // Line-sum unlocking is never saved.
    const int32_t flat = Rotamint::Managers::BackupManager::SumOfFirst(
        Rotamint::Managers::BackupManager::Instance()->levelTriggerBoxLengths, Map - 1);
    // flat is the sum of the box counts of maps 1 to 4, which makes it the saved index of the
    // first box on map 5. A key that was never written also reads as 0.
    EXPECT_EQ(game.prefs.GetInt(
                  Rotamint::Managers::ScoreManager::IndexedKey("isTriggerBoxUnlocked", flat), 0),
              0);
}

TEST(TriggerBox, ATicketUnlocksAndSavesTheBoxWhichTheRestoreOpensAgain) {
    BoardLaunch game(BoardSave{.map = Map});
    auto& core = TestSupport::AddAnalytics(game.Rt());
    game.Score().ticket = 2;
    Box b(game);
    // With a ticket in hand the click opens the box at once and spends one, from 2 to 1. No ad is
    // shown, so rw_completed must stay empty.
    b.box.RewardClick();
    EXPECT_TRUE(b.box.isRewarded);
    EXPECT_EQ(b.Played(), 1);
    EXPECT_EQ(game.Score().ticket, 1);
    const auto tapped = TestSupport::SentEvents(core, "rw_tapped");
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0].params.at("source"), "trigger_box_area");
    EXPECT_TRUE(TestSupport::SentEvents(core, "rw_completed").empty());
    game.Rt().Frame();

    game.Relaunch();
    // The box is fetched from the new board, because b still refers to the one before the
    // relaunch.
    EXPECT_TRUE(game.Board().triggerBoxes[0]->isRewarded);
}

TEST(TriggerBox, AFinishedAdUnlocksTheBoxAndAFailedOneLeavesItLocked) {
    for (const auto result : {VTRewardedAdResult::Failed, VTRewardedAdResult::Finished}) {
        BoardLaunch game(BoardSave{.map = Map});
        auto& core = TestSupport::AddAnalytics(game.Rt());
        Box b(game);
        b.box.RewardClick();
        // The callback is given the result alone, so the click has to come first to establish
        // which box the reward is for.
        Rotamint::Managers::AdManager::RewardedAdResultCallback(result);
        const bool finished = result == VTRewardedAdResult::Finished;
        EXPECT_EQ(b.box.isRewarded, finished);
        // A finished and a failed ad report under different event names, and exactly one event is
        // expected for the outcome.
        const auto outcome = TestSupport::SentEvents(core, finished ? "rw_completed" : "rw_failed");
        ASSERT_EQ(outcome.size(), 1u);
        EXPECT_EQ(outcome[0].params.at("source"), "trigger_box");
    }
}

TEST(TriggerBox, AnOpenBoxTakesNoTapsSoNoneSpendsATicket) {
    BoardLaunch game(BoardSave{.map = Map});
    auto& core = TestSupport::AddAnalytics(game.Rt());
    game.Score().ticket = 2;
    game.Rt().RunSeconds(1);
    // Looks the box up on every tap, so it still works after Relaunch has replaced the board. It
    // sends a real touch rather than calling RewardClick, because the rule tested is that an open
    // box receives none.
    auto tapBox = [&] {
        TestSupport::Tap(game.Rt(),
                         TestSupport::ScreenPoint(game.Board().triggerBoxes[0]->GetObject()));
        game.Rt().RunFrames(2);
    };
    tapBox();
    ASSERT_TRUE(game.Board().triggerBoxes[0]->isRewarded);
    EXPECT_EQ(game.Score().ticket, 1);
    tapBox();
    EXPECT_EQ(game.Score().ticket, 1);
    // Events add up over the launch, so a total of 1 shows that the second tap was not reported
    // either.
    EXPECT_EQ(TestSupport::SentEvents(core, "rw_tapped").size(), 1u);
    game.Rt().Frame();

    // Opened again by the restore: still no taps.
    game.Relaunch();
    game.Rt().RunSeconds(1);
    tapBox();
    EXPECT_EQ(game.Score().ticket, 1);
}

TEST(TriggerBox, TheShippedButtonGearStartsTheGearBesideItOnlyOnceUnlocked) {
    BoardLaunch game(BoardSave{.map = Map, .slots = {{SlotBesideBox, 4}}});
    game.Board().Slot(SlotBesideBox)->isLocked = false;
    TriggerBox& box = *game.Board().triggerBoxes[0];
    OutsideGear& gear = *game.GearOn(SlotBesideBox);
    // Steps 60 frames to a second, 72 for 1.2 s, and looks after each one, because the gear may
    // start and stop again within the time. It does not leave early, so the box's step can end
    // before the next drive.
    auto turnsWithin = [&](double seconds) {
        bool turned = false;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            game.Rt().Frame();
            turned = turned || gear.isRotating;
        }
        return turned;
    };
    game.Rt().RunSeconds(1);
    box.StartRotate(true);
    // The box turns while locked, yet its button gear must not reach the gear beside it.
    EXPECT_FALSE(turnsWithin(1.2));

    box.Rewarded(false);
    box.StartRotate(true);
    EXPECT_TRUE(turnsWithin(1.2));
}

}  // namespace
