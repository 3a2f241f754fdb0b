/*
 * Runs the scene's clock forward to check buttons and live-event waits that UIManager opens after
 * a delay. Remaining seconds live in preferences and fall by 2 at each two-second step, so most
 * cases seed a preference, run slightly past a step and read the new value, the shown flag and the
 * queued analytics events. State that the startup code reads is seeded in Game's callback, before
 * the scene begins.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

using TestSupport::Game;

namespace {

// An unassigned reference counts as hidden, and only the object's own active flag is read, not
// that of its parents.
bool Shown(const Engine::Ref<Engine::Object>& object) {
    return object.Get() && object->ActiveSelf();
}

}  // namespace

TEST(UIManagerTimedButtons, TheNextMapButtonPopsInOnceAfterItsWaitOnTheFirstMap) {
    Game game(1, 1000, true, [] { Game::Ab().nextLevelUnlockWaitTime = 3; });
    auto& ui = Game::Ui();
    EXPECT_FALSE(Shown(ui.nextLevelButton));
    // Exactly 3 s of play is not yet enough. The further 0.2 s lets the wait finish but ends
    // before the pop-in does, which is why the scale is still below 1.
    game.Rt().RunSeconds(3.0);
    EXPECT_FALSE(Shown(ui.nextLevelButton));
    game.Rt().RunSeconds(0.2);
    ASSERT_TRUE(Shown(ui.nextLevelButton));
    EXPECT_EQ(game.prefs.GetInt("isNextButtonOpened", 0), 1);
    EXPECT_LT(ui.nextLevelButton->GetTransform().localScale.x, 1);  // popping in
    game.Rt().RunSeconds(0.5);
    EXPECT_NEAR(ui.nextLevelButton->GetTransform().localScale.x, 1, 1e-4);
}

TEST(UIManagerTimedButtons, TheMiniGamesButtonUnlocksAndSkipsItsTutorialWhenThatIsOff) {
    Game game(1, 1000, true, [&game] {
        Game::Ab().isMiniGameOn = true;
        Game::Ab().isMiniGameTutorialOn = false;
        game.prefs.SetInt("miniGamesButtonRemainedTime", 5);
    });
    auto& ui = Game::Ui();
    EXPECT_TRUE(Shown(ui.miniGamesButton));
    // Two steps have passed by 4.1 s, taking 5 to 3 and then to 1. That is still above zero, so
    // the button is not yet marked as showed; the third step gives -1 and unlocks it.
    game.Rt().RunSeconds(4.1);
    EXPECT_EQ(game.prefs.GetInt("miniGamesButtonRemainedTime", 0), 1);
    EXPECT_EQ(game.prefs.GetInt("isMiniGamesButtonShowed", 0), 0);
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("miniGamesButtonRemainedTime", 0), -1);  // odd starts end at -1
    EXPECT_EQ(game.prefs.GetInt("isMiniGamesButtonShowed", 0), 1);
    // With the mini-game tutorial switched off, the unlock itself moves the saved phase to 5.
    EXPECT_EQ(game.prefs.GetInt("miniGameTutorialPhase", 0), 5);
}

TEST(UIManagerTimedButtons, TheLiveEventButtonAppearsThenTheResetWaitLeadsToTheNextOpening) {
    Game game(1, 1000, true, [&game] {
        Game::Ab().isLiveEventOn = true;
        game.prefs.SetInt("showLiveEventRemainedTime", 4);
    });
    KestruneSDK::KestruneCore& core = TestSupport::AddAnalytics(game.Rt());
    auto& ui = Game::Ui();
    EXPECT_FALSE(Shown(ui.liveEventButton));
    game.Rt().RunSeconds(4.1);
    EXPECT_TRUE(Shown(ui.liveEventButton));
    EXPECT_EQ(game.prefs.GetInt("isLiveEventShowed", 0), 1);
    EXPECT_EQ(TestSupport::Queued(core, "live_event_button_showed").size(), 1u);

    // An event ended: the reset wait counts down from its saved remainder.
    ASSERT_FALSE(Game::Backup().events.empty());
    game.prefs.SetInt("isLiveEventResetting", 1);
    game.prefs.SetInt("resetLiveEventRemainedTime", 4);
    // Both preferences must be written before this call, which continues from the saved remainder:
    // 4 becomes 2 after one step, with the flag still set, and the second step clears the flag and
    // queues the start event.
    ui.StartResettingLiveEvent();
    EXPECT_EQ(TestSupport::Queued(core, "live_event_reset").size(), 1u);
    game.Rt().RunSeconds(2.05);
    EXPECT_EQ(game.prefs.GetInt("resetLiveEventRemainedTime", 0), 2);
    EXPECT_EQ(game.prefs.GetInt("isLiveEventResetting", 0), 1);
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("isLiveEventResetting", 0), 0);
    EXPECT_EQ(TestSupport::Queued(core, "live_event_timer_to_start_event_started").size(), 1u);
}

TEST(UIManagerTimedButtons, AnEventThatEndedWhileTheGameWasClosedStartsOneResetWait) {
    KestruneSDK::KestruneCore* core = nullptr;
    Game game(1, 1000, true, [&] {
        // Analytics is added inside the callback because the reset event is sent during startup;
        // the pointer lets the test body reach the same queue afterwards.
        core = &TestSupport::AddAnalytics(game.Rt());
        auto& ab = Game::Ab();
        ab.isLiveEventOn = true;
        // Event 0 lasts 60 minutes and was opened 120 minutes ago, so it is already over at
        // startup. The ten seconds at index 1 keep the wait for the following event short enough
        // to run out within the test.
        ab.totalMinutesToRemoveLiveEventList.at(0) = 60;
        ab.totalSecondsToShowLiveEventList.at(1) = 10;
        // Event 0 opened two hours ago and ended an hour later, with the game closed.
        game.prefs.SetInt("isLiveEventShowed", 1);
        game.prefs.SetInt("isLiveEventOpened", 1);
        game.prefs.SetInt("currentEventLevel", 0);
        const Engine::DateTicks twoHours = 2LL * 3600 * Engine::DateTicksPerSecond;
        game.prefs.SetString(
            "LAST_LIVE_EVENT_LOGIN_TIME",
            Rotamint::Managers::DateMaster::Stamp(Engine::WallClock::SystemUtcNow() - twoHours));
    });
    ASSERT_GE(Game::Backup().events.size(), 2u);
    game.Rt().RunSeconds(0.5);
    EXPECT_EQ(game.prefs.GetInt("isLiveEventResetting", 0), 1);
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_reset").size(), 1u);
    // One countdown: 2 s of play take 2 s off the wait.
    const int32_t left = game.prefs.GetInt("resetLiveEventRemainedTime", 0);
    // A second countdown running beside the first would take off 4 here instead of 2. The event
    // counts at the end likewise stay at one for a single reset.
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("resetLiveEventRemainedTime", 0), left - 2);
    game.Rt().RunSeconds(8);
    EXPECT_EQ(game.prefs.GetInt("isLiveEventResetting", 0), 0);
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_timer_to_start_event_started").size(), 1u);
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_reset").size(), 1u);
}
