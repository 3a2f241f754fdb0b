#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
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

// The button's first appearance raises the menu flag for the tutorial; a tutorial that then
// declines to show must not leave the machine deaf to taps for the rest of the run. Declined
// under the open home pop-up, the flag is the pop-up's to release when it closes.
TEST(UIManagerTimedButtons, TheMenuFlagIsReleasedWhenTheMiniGameTutorialDeclinesToShow) {
    for (const bool homeOpen : {false, true}) {
        SCOPED_TRACE(homeOpen ? "under the home pop-up" : "tokens claimed before");
        Game game(1, 1000, true, [&game, homeOpen] {
            Game::Ab().isMiniGameOn = true;
            Game::Ab().isMiniGameTutorialOn = true;
            game.prefs.SetInt("miniGamesButtonRemainedTime", 2);
            game.prefs.SetInt("EverClaimedToken", homeOpen ? 0 : 1);
        });
        if (homeOpen) {
            ASSERT_TRUE(Game::Ui().ChangeActivityOfHomePopUp());
        }
        game.Rt().RunSeconds(2.05);
        ASSERT_EQ(game.prefs.GetInt("isMiniGamesButtonShowed", 0), 1);
        game.Rt().RunSeconds(0.5);
        EXPECT_EQ(Rotamint::LevelManager::Instance()->isInMenu, homeOpen);
        EXPECT_EQ(Game::Ui().miniGameTutorialPhase, 0);  // not shown, not skipped
        if (homeOpen) {
            EXPECT_FALSE(Game::Ui().ChangeActivityOfHomePopUp());
            game.Rt().RunSeconds(0.25);
            EXPECT_FALSE(Rotamint::LevelManager::Instance()->isInMenu);
        }
    }
}

TEST(UIManagerTimedButtons, AnEventThatEndedWhileTheGameWasClosedStartsOneResetWait) {
    KestruneSDK::KestruneCore* core = nullptr;
    Game game(1, 1000, true, [&] {
        core = &TestSupport::AddAnalytics(game.Rt());
        auto& ab = Game::Ab();
        ab.isLiveEventOn = true;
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
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("resetLiveEventRemainedTime", 0), left - 2);
    game.Rt().RunSeconds(8);
    EXPECT_EQ(game.prefs.GetInt("isLiveEventResetting", 0), 0);
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_timer_to_start_event_started").size(), 1u);
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_reset").size(), 1u);
}
