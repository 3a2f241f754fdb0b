/*
 * Tests income and timed boosts by letting a launched game run for simulated seconds and reading
 * the score manager, prefs and the recorded HUD calls. The Income fixture seeds a save, boots, and
 * puts a BoostHud where the screen manager would be, so button changes arrive as strings in order.
 * The checks sit just before and just after a moment when something should end, because time
 * advances in frames. Launch stands for a restart of the app and SwitchMap for a scene reload;
 * both replace the recorder, so its counts start at zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/EconomyHarness.h"
#include "tests/support/game/PlayHarness.h"

using Engine::PreferenceStore;
using Rotamint::LevelHelper;
using Rotamint::LevelManager;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

// Records the boost buttons and the offline popup in place of the scene's screen manager, and
// leaves the income figures to the tests (its income text does nothing).
class BoostHud final : public Rotamint::UI::UIManager {
public:
    std::vector<std::string> calls;

    int Count(std::string_view call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    void ChangeVisibilityOfx2Income(bool value) override {
        calls.push_back(std::string("x2Income ") + (value ? "shown" : "hidden"));
    }
    void ChangeVisibilityOfAutoClicker(bool value) override {
        calls.push_back(std::string("autoClicker ") + (value ? "shown" : "hidden"));
    }
    void StartOfflineEarningPopUp() override { calls.emplace_back("StartOfflineEarningPopUp"); }
    void AssignIncomeTextValue() override {}
    void UpdateMoneyText() override {}
    void UpdateBlueDiamondMoneyText() override {}
    void UpdateTokenText() override {}
    void UpdateIncrementals() override {}
    void ChangeButtonsActivities() override {}

protected:
    // Takes the place of the registered screen manager, so calls made through the shared instance
    // land in this recorder. The base version is deliberately not called.
    void OnWake() override { Engine::InstanceOf<Rotamint::UI::UIManager>() = this; }
    void OnStart() override {}
};

// The shipped game on an empty map 1 of a player past the tutorial: no gear turns, so money
// moves only by what a test starts. The recorder is in place before the economy starts.
class Income : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::SeedSave(prefs, {.money = 1000});
        Launch();
    }

    void Launch() {
        // The old launch must be gone before the new one is built; prefs stays and plays the part
        // of the saved game.
        launch.reset();
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Splash();
        beforeMain();
        launch->EnterMain(false);
        // Created before any frame runs, so that calls made while the economy starts are recorded
        // too.
        hud = &rt().CreateObject("BoostHud").AddComponent<BoostHud>();
        rt().RunFrames(2);
    }

    // A map switch from a button: the scene reloads and everything starts again.
    void SwitchMap() {
        LevelManager::Instance()->PassAnotherLevel(1, true);
        rt().Frame();  // the reload, at the end of this frame; the new scene has woken
        // The reload destroyed the previous recorder with its scene, so hud has to point to a new
        // one.
        hud = &rt().CreateObject("BoostHud").AddComponent<BoostHud>();
        rt().RunFrames(2);
    }

    Engine::Runtime& rt() { return launch->Runtime(); }
    ScoreManager& score() { return *ScoreManager::Instance(); }
    ABManager& ab() { return *ABManager::Instance(); }

    // Declared before launch, which uses it, and therefore destroyed after it.
    PreferenceStore prefs;
    std::function<void()> beforeMain = [] {};
    std::unique_ptr<EconomyLaunch> launch;
    BoostHud* hud = nullptr;
};

TEST_F(Income, TheOtherMapsPayTheirIncomeEverySecond) {
    score().incomeForOtherLevels = 12.5;
    const double before = score().money;
    rt().RunSeconds(10);
    // 10 x 12.5 = 125. The value is exact in binary, so the doubles can be compared for equality.
    EXPECT_EQ(score().money, before + 125);
}

TEST_F(Income, TheLiveEventPaysItsIncomeInDiamondsAtOnceAndEverySecond) {
    prefs.SetString("incomeLastSecLiveEventLv", "7");
    prefs.SetString("blueDiamond", "0");
    // SetUp has already launched once with other values, so a second launch is needed for the keys
    // to be read.
    Launch();
    EXPECT_EQ(score().blueDiamond, 7);
    rt().RunSeconds(3);
    // 7 paid at the start plus 3 x 7 for the seconds run.
    EXPECT_EQ(score().blueDiamond, 28);
}

TEST_F(Income, NoEventIncomeOnceTheLastEventIsOver) {
    prefs.SetString("incomeLastSecLiveEventLv", "7");
    prefs.SetString("blueDiamond", "0");
    prefs.SetInt("currentEventLevel", 4);
    prefs.SetString("LAST_LIVE_EVENT_LOGIN_TIME",
                    Rotamint::Managers::DateMaster::Stamp(Engine::WallClock::SystemUtcNow()));
    Launch();
    // The saved income of 7 is still there, so this makes sure that the zero below goes with the
    // event's end.
    ASSERT_TRUE(Rotamint::Managers::DateMaster::Instance()->isLiveEventTimeUp);
    rt().RunSeconds(3);
    EXPECT_EQ(score().blueDiamond, 0);
}

TEST_F(Income, DoubledIncomeRunsForItsSecondsAndThenGivesTheButtonBack) {
    // Drops what the start of the game recorded, so the comparison below sees the grant alone.
    hud->calls.clear();
    score().X2IncomeOfferGained(30);
    EXPECT_TRUE(score().isx2Income);
    EXPECT_TRUE(LevelManager::Instance()->isIncomeOfferGained);
    EXPECT_EQ(hud->calls, std::vector<std::string>{"x2Income hidden"});
    rt().RunSeconds(29.9);
    EXPECT_TRUE(score().isx2Income);
    EXPECT_GT(score().x2Remained, 0);
    rt().RunSeconds(0.2);
    EXPECT_FALSE(score().isx2Income);
    EXPECT_FALSE(LevelManager::Instance()->isIncomeOfferGained);
    EXPECT_EQ(hud->Count("x2Income shown"), 1);
    EXPECT_FALSE(score().x2IncomeStartCounting);
    // The default of -1 tells a written 0 from a missing key.
    EXPECT_EQ(prefs.GetInt("incomeTimer", -1), 0);
}

TEST_F(Income, TheTimerOverTheMachineCountsDownAndFillsItsRing) {
    LevelHelper& board = *LevelHelper::Instance();
    Engine::Object& timer = rt().CreateObject("X2IncomeTimer");
    timer.SetActive(false);
    auto& text = rt().CreateObject("Seconds", &timer).AddComponent<Engine::UI::Text>();
    Engine::Object& filler = rt().CreateObject("Ring", &timer);
    auto& image = filler.AddComponent<Engine::UI::Image>();
    auto& ring = filler.AddComponent<Engine::MeshRenderer>();
    Engine::Material material;
    // An odd starting value shows that the grant itself sets the arc to 0.
    material.floats = {{"_Arc1", 123}};
    ring.materials = {&material};
    board.x2IncomeTimerParent = &timer;
    board.x2IncomeTimerText = &text;
    board.x2IncomeTimerFiller = &image;

    score().X2IncomeOfferGained(10);
    EXPECT_TRUE(timer.ActiveSelf());
    EXPECT_EQ(text.text, "10");
    EXPECT_EQ(ring.GetMaterial()->GetFloat("_Arc1"), 0);
    rt().RunSeconds(2.5);
    // 7.5 seconds are left and the text drops the fraction. The ring follows the elapsed share:
    // 2.5 / 10 x 360 = 90 degrees, with a tolerance of 1 for the length of a frame.
    EXPECT_EQ(text.text, "7");
    EXPECT_NEAR(ring.GetMaterial()->GetFloat("_Arc1"), 90, 1);
    rt().RunSeconds(7.6);
    EXPECT_FALSE(timer.ActiveSelf());
    EXPECT_EQ(ring.GetMaterial()->GetFloat("_Arc1"), 360);
}

TEST_F(Income, AGrantWhileOneRunsStartsTheBoostAgainWithTheNewLength) {
    score().X2IncomeOfferGained(30);
    rt().RunSeconds(10);
    score().X2IncomeOfferGained(30);
    // 31 seconds after the first grant, which would have ended at 30; the second, given at 10,
    // runs to 40.
    rt().RunSeconds(21);  // past the first grant's end
    EXPECT_TRUE(score().isx2Income);
    rt().RunSeconds(9.2);
    EXPECT_FALSE(score().isx2Income);

    score().X2IncomeOfferGained(30);
    rt().RunSeconds(10);
    // A shorter grant also replaces the rest: about 20 seconds were left, yet the boost ends after
    // 5.
    score().X2IncomeOfferGained(5);
    rt().RunSeconds(5.2);
    EXPECT_FALSE(score().isx2Income);
    // One per boost that ran out. A grant that was replaced must not give the button back.
    EXPECT_EQ(hud->Count("x2Income shown"), 2);
}

TEST_F(Income, AMapSwitchCarriesTheBoostOnlyWithMoreThanTwoSecondsLeft) {
    score().X2IncomeOfferGained(30);
    // Leaves 1.5 seconds, under the limit, so the boost is dropped at the switch.
    rt().RunSeconds(28.5);
    SwitchMap();
    EXPECT_FALSE(score().isx2Income);
    EXPECT_EQ(hud->Count("x2Income hidden"), 0);

    score().X2IncomeOfferGained(30);
    rt().RunSeconds(19.3);
    SwitchMap();
    EXPECT_TRUE(score().isx2Income);
    // 30 - 19.3 leaves 10.7, of which the whole seconds are carried over; the new scene treats 10
    // as the full length.
    EXPECT_EQ(score().x2IncomeTotalTime, 10);
    rt().RunSeconds(9.9);
    EXPECT_TRUE(score().isx2Income);
    rt().RunSeconds(0.2);
    EXPECT_FALSE(score().isx2Income);
}

TEST_F(Income, PauseAndResumeSaveTheBoostsWholeSecondsLeft) {
    rt().SetPaused(true);
    // Without a boost a pause still writes the key, as 0.
    EXPECT_EQ(prefs.GetInt("incomeTimer", -1), 0);
    rt().SetPaused(false);
    score().X2IncomeOfferGained(30);
    rt().RunSeconds(5.5);
    rt().SetPaused(true);
    // 24.5 seconds are left and the half is cut off.
    EXPECT_EQ(prefs.GetInt("incomeTimer", -1), 24);
}

TEST_F(Income, AutoClickerLengthsGrowWithTheFirstThreeBoostsAndTheUpgradeLevel) {
    ab().autoClickerStartValue = 30;
    ab().autoClickerIncrementalValue = 15;
    ab().isNewUpgradeMenuOn = true;
    prefs.SetString("autoClickerUpgradeLevelV2", "2");
    LevelHelper& board = *LevelHelper::Instance();
    ASSERT_FALSE(board.mainGears.empty());
    Rotamint::MainGear& gear = *board.mainGears[0].Get();
    struct Case {
        int32_t taken;
        float length;
    };
    // The length is 30 + 2 for the upgrade level, plus 15 for each boost already taken, up to
    // three: 32, 47, 77, and still 77 after five.
    for (Case c : {Case{0, 32}, Case{1, 47}, Case{3, 77}, Case{5, 77}}) {
        SCOPED_TRACE(c.taken);
        score().autoClickerLevel = c.taken;
        hud->calls.clear();
        // Both flags are set by hand, so that their clearing can be tied to the end of the boost.
        gear.isAutoClicking = true;
        score().isAutoClicker = true;
        score().AutoClickerButton();
        EXPECT_EQ(score().autoClickerLevel, c.taken + 1);
        EXPECT_EQ(prefs.GetInt("autoClickerLevel"), c.taken + 1);
        // The boost, then the hand's walk-in: the gears stop auto-clicking.
        rt().RunSeconds(c.length + 1.9);
        // The hand needs 2 seconds to walk in, so the gears stop at length + 2: still on at 1.9,
        // off at 2.1.
        EXPECT_TRUE(gear.isAutoClicking);
        rt().RunSeconds(0.2);
        EXPECT_FALSE(gear.isAutoClicking);
        // Three seconds later the button is back.
        rt().RunSeconds(2.8);
        EXPECT_TRUE(score().isAutoClicker);
        rt().RunSeconds(0.2);
        EXPECT_FALSE(score().isAutoClicker);
        // The hand hid the button when it set off.
        EXPECT_EQ(hud->calls,
                  (std::vector<std::string>{"autoClicker hidden", "autoClicker shown"}));
    }
    // One per case. This total goes on counting although the test resets autoClickerLevel each
    // time.
    EXPECT_EQ(prefs.GetInt("totalGainedAutoClicker"), 4);
}

TEST_F(Income, ASecondAutoClickerKeepsTheHandForItsWholeLength) {
    ab().autoClickerStartValue = 30;
    ab().autoClickerIncrementalValue = 0;
    ab().isNewUpgradeMenuOn = false;
    Rotamint::MainGear& gear = *LevelHelper::Instance()->mainGears.at(0).Get();
    score().isAutoClicker = true;
    score().AutoClickerButton();  // ends 32 s on: the boost and the hand's walk-in
    rt().RunSeconds(20);
    score().AutoClickerButton();  // ends 32 s from now
    gear.isAutoClicking = true;
    // The second grant came at 20 and ends at 52; this stops at 51.8, long after the first one's
    // 32.
    rt().RunSeconds(31.8);  // well past the first grant's end
    EXPECT_TRUE(gear.isAutoClicking);
    EXPECT_TRUE(score().isAutoClicker);
    rt().RunSeconds(0.4);
    EXPECT_FALSE(gear.isAutoClicking);
    rt().RunSeconds(3);
    EXPECT_FALSE(score().isAutoClicker);
    // The end of the first grant must not bring the button back while the second is running.
    EXPECT_EQ(hud->Count("autoClicker shown"), 1);
}

TEST_F(Income, LiveEventAutoClickersCountApart) {
    score().autoClickerLevel = 1;
    score().isInEvent = true;
    score().AutoClickerButton();
    // In the event neither the level that lengthens later boosts nor the ordinary total moves; a
    // separate key counts instead.
    EXPECT_EQ(score().autoClickerLevel, 1);
    EXPECT_EQ(prefs.GetInt("totalGainedAutoClickerOnLiveEvent"), 1);
    EXPECT_FALSE(prefs.HasKey("totalGainedAutoClicker"));
}

TEST_F(Income, QuittingDuringAMiniGameGivesItsTokensBack) {
    score().SetToken(5);
    score().isPlayingMiniGame = true;
    score().lastMiniGameCost = 3;
    rt().Quit();
    // 5 tokens in hand plus the 3 paid for the unfinished game, in memory and in the save.
    EXPECT_EQ(score().token, 8);
    EXPECT_EQ(prefs.GetInt("token"), 8);
}

TEST_F(Income, TheOfflinePopUpIsOfferedOnlyEarlyInALaunchAfterTheTutorial) {
    EXPECT_EQ(hud->Count("StartOfflineEarningPopUp"), 1);

    // A map switch within the remote minutes offers it again, a later one does not.
    ab().offlineEarningMinShowUpTime = 2;
    SwitchMap();
    EXPECT_EQ(hud->Count("StartOfflineEarningPopUp"), 1);
    // The two minutes count from the launch and not from the last map switch, so this wait puts
    // the next switch past the limit.
    rt().RunSeconds(120);
    SwitchMap();
    EXPECT_EQ(hud->Count("StartOfflineEarningPopUp"), 0);

    // (A tutorial left past its fourth step counts as finished at the next launch.)
    prefs.SetInt("tutorialPhase", 3);
    // A new launch starts the minutes again, so the unfinished tutorial is what holds the popup
    // back here.
    Launch();
    EXPECT_EQ(hud->Count("StartOfflineEarningPopUp"), 0);
}

TEST_F(Income, TheIncomeFigureTellsTheMissionsOnlyInTheLiveEvent) {
    int told = 0;
    Rotamint::Managers::AchievementManager::Instance()->earnPerSecondEvent.Subscribe(
        [&] { ++told; });
    score().AssignLastIncome(3.5);
    // The figure is stored in either mode; the event decides only whether the missions hear of it.
    EXPECT_EQ(score().incomeLastSec, 3.5);
    EXPECT_EQ(told, 0);
    score().isInEvent = true;
    score().AssignLastIncome(4);
    EXPECT_EQ(told, 1);
}

}  // namespace
