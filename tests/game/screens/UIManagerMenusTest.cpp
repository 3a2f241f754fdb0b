/*
 * Opens and closes the menus, by press or by direct call, and checks the panels together with the
 * shared isInMenu flag. The toggles work in pairs: the first call opens and sets the flag at once,
 * the second closes and releases it only after a delay. The tests therefore run the engine for a
 * fixed time between a close and the check, and look just before and just after the moment where
 * the delay itself matters. Where a panel is animated, its close control goes first and the panel
 * follows when the animation is over.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/LeaderBoardButton.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::UIManager;
using TestSupport::Game;

namespace {

bool Shown(const Engine::Ref<Engine::Object>& object) {
    return object.Get() && object->ActiveSelf();
}

// Returns what the button reports about the press, so a test can assert that the press was taken
// before it looks at the effects.
bool Click(Game& game, const std::string& path) {
    return game.Find(path).GetComponent<Engine::UI::Button>()->Click();
}

// Reads the flag anew on each call, since it changes while the engine runs.
bool InMenu() {
    return Game::Levels().isInMenu;
}

}  // namespace

TEST(UIManagerMenus, TheStoreOpensAtOnceAndClosesAfterItsAnimation) {
    Game game;
    // The analytics have to exist before the store is opened, as the event is looked for in their
    // queue afterwards.
    KestruneSDK::KestruneCore& core = TestSupport::AddAnalytics(game.Rt());
    game.Rt().Frame();
    UIManager& ui = Game::Ui();
    ui.storeButton->SetActive(true);  // the store's own countdown shows it

    ASSERT_TRUE(Click(game, "HUD/Gameplay/StoreButton"));
    EXPECT_TRUE(InMenu());
    EXPECT_TRUE(Shown(ui.storeGO));
    EXPECT_TRUE(Shown(ui.storeCloseGO));
    // The event must carry the map twice: as its level, the number 1, and as the text parameter
    // current_map.
    const auto opened = TestSupport::Queued(core, "store_open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].level, 1);
    EXPECT_EQ(opened[0].params,
              (std::vector<std::pair<std::string, std::string>>{{"current_map", "1"}}));

    ASSERT_TRUE(Click(game, "Menus/Store/StoreClose"));
    EXPECT_FALSE(Shown(ui.storeCloseGO));  // the close control goes at once
    EXPECT_TRUE(Shown(ui.storeGO));
    EXPECT_TRUE(ui.storeAnimator->IsInState("StoreOut"));
    // Two checks around the 0.45 s mark: at 0.4 s the panel is still there, and after another 0.1
    // s it is gone. The flag is due at 0.65 s and is read at 0.75 s.
    game.Rt().RunSeconds(0.4);
    EXPECT_TRUE(Shown(ui.storeGO));
    EXPECT_TRUE(InMenu());
    game.Rt().RunSeconds(0.1);
    EXPECT_FALSE(Shown(ui.storeGO));  // 0.45 s after the press
    game.Rt().RunSeconds(0.25);
    EXPECT_FALSE(InMenu());  // and the flag 0.2 s after that
    // Counted again at the end, because the same toggle also closes the store and must not report
    // a second opening.
    EXPECT_EQ(TestSupport::Queued(core, "store_open").size(), 1u);
}

TEST(UIManagerMenus, TheMissionsMenuRunsItsAnimatorOnlyWhileItMoves) {
    Game game;
    UIManager& ui = Game::Ui();
    game.Rt().RunSeconds(0.25);  // the menu has settled in place, hidden
    ASSERT_FALSE(Shown(ui.achievementMenu));
    // The same method opens and closes, choosing by the present state, so the two calls in this
    // test do opposite things.
    ui.ChangeUpAchievementMenuActivity();
    Engine::Animator& animator = *ui.achievementMenuAnimator;
    EXPECT_TRUE(InMenu());
    EXPECT_TRUE(Shown(ui.achievementMenu));
    EXPECT_TRUE(Shown(ui.achievementMenuCloseGO));
    EXPECT_TRUE(animator.IsEnabled());
    EXPECT_TRUE(animator.IsInState("Menu"));

    ui.ChangeUpAchievementMenuActivity();
    EXPECT_FALSE(Shown(ui.achievementMenuCloseGO));
    EXPECT_TRUE(animator.IsInState("MenuOut"));
    game.Rt().RunSeconds(0.5);
    EXPECT_FALSE(Shown(ui.achievementMenu));
    // The animator is checked after the panel is hidden. Switched off any sooner, it could not
    // finish "MenuOut".
    EXPECT_FALSE(animator.IsEnabled());
}

TEST(UIManagerMenus, LeavingTheMiniGamesTabForAGameKeepsTheBoardCovered) {
    Game game;
    UIManager& ui = Game::Ui();
    Game::Score().token = 12;
    // The first call opens the tab with its usual animation state; the second removes panel and
    // close control at once, with no closing animation to wait for.
    ui.ChangeActivityOfMiniGamesTabSuddenly();
    EXPECT_TRUE(Shown(ui.miniGamesGO));
    EXPECT_TRUE(ui.miniGamesAnimator->IsInState("Store"));
    EXPECT_EQ(ui.miniGamesTabTokenText->text, "12");
    EXPECT_TRUE(InMenu());

    ui.ChangeActivityOfMiniGamesTabSuddenly();
    EXPECT_FALSE(Shown(ui.miniGamesGO));
    EXPECT_FALSE(Shown(ui.miniGamesCloseGO));
    // A whole second is well past the 0.25 s after which other panels have released the flag, so
    // it is really kept and not just late.
    game.Rt().RunSeconds(1);
    EXPECT_TRUE(InMenu());
}

TEST(UIManagerMenus, PanelsWithoutAnimationCloseAtOnceAndReleaseTheFlag) {
    Game game;
    UIManager& ui = Game::Ui();
    // Holds pointers to members, so one loop can run each toggle against the panel it controls.
    // Two of the toggles share the same panel, liveEventMenu.
    struct Case {
        const char* name;
        void (UIManager::*toggle)();
        Engine::Ref<Engine::Object> UIManager::*panel;
    };
    const Case cases[] = {
        {"live-event menu", &UIManager::ChangeActivityOfLiveEventMenu, &UIManager::liveEventMenu},
        {"almost finishing", &UIManager::ChangeActivitiyOfLiveEventAlmostFinishingPopUp,
         &UIManager::liveEventMenu},
        {"settings", &UIManager::ChangeVisibilityOfSettings, &UIManager::settingsParent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (ui.*c.toggle)();
        EXPECT_TRUE(Shown(ui.*c.panel));
        EXPECT_TRUE(InMenu());
        (ui.*c.toggle)();
        EXPECT_FALSE(Shown(ui.*c.panel));
        // The panel is gone at once but the flag follows a little later, so the engine has to run
        // before it is read.
        game.Rt().RunSeconds(0.25);
        EXPECT_FALSE(InMenu());
    }
}

TEST(UIManagerMenus, OpeningAnOpenLiveEventMenuChangesNothing) {
    Game game;
    UIManager& ui = Game::Ui();
    ui.OpenLiveEventMenu();
    EXPECT_TRUE(Shown(ui.liveEventMenu));
    // Cleared by hand so that a second opening would give itself away by setting the flag again.
    Game::Levels().isInMenu = false;
    ui.OpenLiveEventMenu();
    EXPECT_TRUE(Shown(ui.liveEventMenu));
    EXPECT_FALSE(InMenu());
}

TEST(UIManagerMenus, TheLeaderboardSlidesInWithThePlayersRowInView) {
    Game game;
    UIManager& ui = Game::Ui();
    Game::Score().playerPos = 98;
    // The rank button answers a press through its own component.
    auto* rank =
        game.Find("HUD/Gameplay/LeaderBoardButton").GetComponent<Rotamint::UI::LeaderBoardButton>();
    ASSERT_NE(rank, nullptr);
    // This button is driven by its pointer event, so the test calls the handler directly instead
    // of clicking a Button component.
    rank->OnPointerDown({});
    // The list is scrolled as part of opening, so the row of player position 98 is already in view
    // when the panel arrives.
    EXPECT_EQ(ui.leaderBoardContent->GetTransform().localPosition.y, 22500);
    EXPECT_EQ(ui.leaderBoardParent->GetTransform().localPosition.x, 0);
    EXPECT_TRUE(InMenu());

    ASSERT_TRUE(Click(game, "Menus/LeaderBoardParent/LeaderBoardClose"));
    // The panel leaves by being moved sideways, x 0 in view and x 10000 away, so its position is
    // checked rather than its active flag.
    EXPECT_EQ(ui.leaderBoardParent->GetTransform().localPosition.x, 10000);
    game.Rt().RunSeconds(0.25);
    EXPECT_FALSE(InMenu());
}

TEST(UIManagerMenus, TheHomePopUpTakesTheScreenAndGivesItBack) {
    Game game;
    UIManager& ui = Game::Ui();
    // The result tells the new state: true when the call opened the pop-up, false when it closed
    // it.
    EXPECT_TRUE(ui.ChangeActivityOfHomePopUp());
    EXPECT_TRUE(InMenu());
    EXPECT_TRUE(Shown(ui.homeTabPopUp));
    EXPECT_TRUE(Shown(ui.liveEventMenu));
    EXPECT_FALSE(Shown(ui.canvasGameplay));
    EXPECT_FALSE(Shown(ui.speedBarSc));
    // This object is hidden by a zero scale, so closing has to bring the scale back to one.
    EXPECT_EQ(ui.objectToCloseInHomeTab->GetTransform().localScale, Engine::Vector3::Zero());

    EXPECT_FALSE(ui.ChangeActivityOfHomePopUp());
    EXPECT_FALSE(Shown(ui.homeTabPopUp));
    EXPECT_FALSE(Shown(ui.liveEventMenu));
    EXPECT_TRUE(Shown(ui.canvasGameplay));
    EXPECT_TRUE(Shown(ui.nextLevelButton));
    EXPECT_FALSE(Shown(ui.previousLevelButtonSc));  // shown, then refreshed: map 1 has none
    EXPECT_EQ(ui.objectToCloseInHomeTab->GetTransform().localScale, Engine::Vector3::One());
    game.Rt().RunSeconds(0.25);
    EXPECT_FALSE(InMenu());
}

TEST(UIManagerMenus, ThePlaceholderNextMapButtonStandsOnlyAfterTheLastMap) {
    Game game;
    UIManager& ui = Game::Ui();
    const int32_t maps = static_cast<int32_t>(Game::Board().nextLevelCosts.size());
    ASSERT_EQ(maps, 16);
    // The first map, the last but one and the last: 1, 15 and 16. Only 16 has no map after it, so
    // only there does the placeholder appear.
    for (int32_t level : {1, maps - 1, maps}) {
        SCOPED_TRACE(level);
        ui.AssignUIAccordingToLevel(level);
        EXPECT_EQ(Shown(ui.fakeNextLevelButton), level == maps);
    }
}

TEST(UIManagerMenus, TheExtraSlotsSlideTheButtonColumnAndShowTheOtherToggle) {
    Game game;
    UIManager& ui = Game::Ui();
    Engine::Object& extraPlaces = *Game::Board().extraSlotGearParents;
    ui.extraSlotsPlusObject->SetActive(true);

    // The pressed toggle goes at once and the opposite one appears only when the slide is over, so
    // neither can be pressed while the column moves. The extra places show from the start of the
    // slide.
    ui.AssignButtonsParentPositionsInTime(true);
    EXPECT_FALSE(Shown(ui.extraSlotsPlusObject));
    EXPECT_TRUE(extraPlaces.ActiveSelf());
    EXPECT_FALSE(Shown(ui.extraSlotsMinusObject));
    // Just long enough for the slide to end; the position is compared exactly, so the column must
    // land on its target and not near it.
    game.Rt().RunSeconds(0.52);
    EXPECT_EQ(ui.buttonsParent->AnchoredPosition(), Engine::Vector2(0, 147));
    EXPECT_TRUE(Shown(ui.extraSlotsMinusObject));

    ui.AssignButtonsParentPositionsInTime(false);
    EXPECT_FALSE(Shown(ui.extraSlotsMinusObject));
    // The order is reversed on the way back: the places stay visible until the column has arrived,
    // and are then hidden.
    EXPECT_TRUE(extraPlaces.ActiveSelf());  // until the slide ends
    game.Rt().RunSeconds(0.52);
    EXPECT_EQ(ui.buttonsParent->AnchoredPosition(), Engine::Vector2(0, 355));
    EXPECT_TRUE(Shown(ui.extraSlotsPlusObject));
    EXPECT_FALSE(extraPlaces.ActiveSelf());
}

TEST(UIManagerMenus, SmallPanelOperations) {
    Game game;
    UIManager& ui = Game::Ui();

    // Tabs count from 0, so 2 is the third one. Every other tab has to be hidden by the same call.
    ui.ChangeStoreTab(2);
    for (size_t i = 0; i < ui.storeTabs.size(); ++i)
        EXPECT_EQ(Shown(ui.storeTabs[i]), i == 2) << i;

    ui.UpdatePlayerRankOnLeaderBoardRankButton(7);
    EXPECT_EQ(ui.leaderBoardButtonRankText->text, "#7");

    // The two settings get opposite values, so a mix-up between the audio and vibration toggles
    // would show.
    Game::Levels().isAudio = false;
    Game::Levels().isVibration = true;
    ui.AssignToggleValues();
    EXPECT_FALSE(ui.audioToggle->IsOn());
    EXPECT_TRUE(ui.vibrationToggle->IsOn());

    ui.playerName = "Ada";
    ui.ChangeActivityOfChangeNamePopUp(true);
    EXPECT_TRUE(Shown(ui.changeNamePopUp));
    EXPECT_EQ(ui.changeNameTabPlayerName->text, "Ada");
    // Unlike the menus above, the rename pop-up leaves the flag alone.
    EXPECT_FALSE(InMenu());

    ui.ChangeVisibilityOfHomeButtonExclamationMarks(true);
    for (const auto& mark : ui.homeButtonExclamationMarks)
        EXPECT_TRUE(Shown(mark));
}
