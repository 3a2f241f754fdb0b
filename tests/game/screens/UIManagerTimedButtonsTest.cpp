#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

using TestSupport::Game;

namespace {

bool Shown(const Engine::Ref<Engine::Object>& object) {
    return object.Get() && object->ActiveSelf();
}

}  // namespace

TEST(UIManagerTimedButtons, TheNextMapButtonPopsInOnceAfterItsWaitOnTheFirstMap) {
    Game game(1, 1000, true, [] { Game::Ab().nextLevelUnlockWaitTime = 3; });
    auto& ui = Game::Ui();
    EXPECT_FALSE(Shown(ui.nextLevelButton));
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
    game.Rt().RunSeconds(4.1);
    EXPECT_EQ(game.prefs.GetInt("miniGamesButtonRemainedTime", 0), 1);
    EXPECT_EQ(game.prefs.GetInt("isMiniGamesButtonShowed", 0), 0);
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("miniGamesButtonRemainedTime", 0), -1);  // odd starts end at -1
    EXPECT_EQ(game.prefs.GetInt("isMiniGamesButtonShowed", 0), 1);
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
    ui.StartResettingLiveEvent();
    EXPECT_EQ(TestSupport::Queued(core, "live_event_reset").size(), 1u);
    game.Rt().RunSeconds(2.05);
    EXPECT_EQ(game.prefs.GetInt("resetLiveEventRemainedTime", 0), 2);
    EXPECT_EQ(game.prefs.GetInt("isLiveEventResetting", 0), 1);
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("isLiveEventResetting", 0), 0);
    EXPECT_EQ(TestSupport::Queued(core, "live_event_timer_to_start_event_started").size(), 1u);
}

// A second start of the first-appearance countdown takes over from the running one: the
// button still waits its full time, and it appears once.
TEST(UIManagerTimedButtons, ASecondStartOfTheLiveEventCountdownDoesNotSpeedIt) {
    Game game(1, 1000, true, [&game] {
        Game::Ab().isLiveEventOn = true;
        game.prefs.SetInt("showLiveEventRemainedTime", 8);
    });
    KestruneSDK::KestruneCore& core = TestSupport::AddAnalytics(game.Rt());
    auto& ui = Game::Ui();
    game.Rt().RunSeconds(1);
    ui.StartRoutine(ui.ShowLiveEventButtonInTime());
    game.Rt().RunSeconds(4.1);
    EXPECT_EQ(game.prefs.GetInt("showLiveEventRemainedTime", 0), 4);
    EXPECT_FALSE(Shown(ui.liveEventButton));
    game.Rt().RunSeconds(4);
    EXPECT_TRUE(Shown(ui.liveEventButton));
    EXPECT_EQ(TestSupport::Queued(core, "live_event_button_showed").size(), 1u);
}
