#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/LevelManager.h"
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
