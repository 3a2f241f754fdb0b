/*
 * Checks which HUD parts are visible, and which timers and phases are loaded, once the UIManager
 * has started. The lambda given to Game seeds saved preferences, purchases and remote switches
 * before startup reads them, and the assertions then look at the result. Apart from the
 * button-column test, which calls AssignButtonsParentPosition, no test calls a UIManager method.
 * Cases that differ in startup state each build a new Game, since changing a switch afterwards
 * would come too late.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::UIManager;
using TestSupport::Game;

namespace {

// Looks at the object's own flag and not at its parents, so a button counts as shown even inside a
// hidden panel. An unassigned reference counts as hidden.
bool Shown(const Engine::Ref<Engine::Object>& object) {
    return object.Get() && object->ActiveSelf();
}

// Goes through the running Engine::Runtime because the setup lambdas are handed to the constructor
// of the Game and cannot use that Game's own members yet.
Engine::PreferenceStore& Prefs() {
    return Engine::Runtime::Get().Prefs();
}

}  // namespace

TEST(UIManagerLifeCycle, AFreshInstallRunsTheTutorialWithEveryOptionalButtonHidden) {
    // The third argument is false here and true for the returning players below; it decides
    // whether the tutorial starts at phase 0.
    Game game(1, 0, false);
    UIManager& ui = Game::Ui();
    EXPECT_EQ(ui.tutorialPhase, 0);
    EXPECT_EQ(ui.playerName, "YOU");
    EXPECT_EQ(ui.maxMoney, Game::Ab().maximumCostToBuyAnUpgrade);
    EXPECT_TRUE(ui.tutorialStepCounter->GetObject().ActiveSelf());
    for (const auto* hidden :
         {&ui.leaderBoardButton, &ui.nextLevelButton, &ui.liveEventButton, &ui.trashBinParent,
          &ui.upButton, &ui.freeGearButton, &ui.autoClickerButtonGO, &ui.x2IncomeButtonGO,
          &ui.miniGamesButton, &ui.noAdsButton, &ui.storeButton, &ui.homeButton,
          &ui.homeButtonInPlaceOfStore, &ui.firstLevelButton, &ui.settingsParent,
          &ui.blueDiamondParent, &ui.achievementButton}) {
        // Names the button in the failure message, which the loop would otherwise leave anonymous.
        // It reads through the reference, so each entry in the list has to be assigned.
        SCOPED_TRACE((*hidden)->Name());
        EXPECT_FALSE(Shown(*hidden));
    }
    EXPECT_TRUE(Shown(ui.moneyParent));
}

TEST(UIManagerLifeCycle, AReturningPlayerSeesTheHudOfTheMapAndTheSavedName) {
    // The preferences are written before startup because the name and the next-map button are
    // settled there; no refresh is called afterwards.
    Game game(1, 0, true, [] {
        Prefs().SetString("playerName", "Ada");
        Prefs().SetInt("isNextButtonOpened", 1);
    });
    UIManager& ui = Game::Ui();
    EXPECT_EQ(ui.playerName, "Ada");
    for (const auto* shown : {&ui.freeGearButton, &ui.leaderBoardButton, &ui.trashBinParent,
                              &ui.upButton, &ui.noAdsButton, &ui.nextLevelButton}) {
        SCOPED_TRACE((*shown)->Name());
        EXPECT_TRUE(Shown(*shown));
    }
    // Offers not seen yet keep their HUD buttons back until their first countdown.
    EXPECT_FALSE(Shown(ui.x2IncomeButtonGO));
    EXPECT_FALSE(Shown(ui.autoClickerButtonGO));
}

TEST(UIManagerLifeCycle, TheHomeButtonFollowsTheRemoteSwitches) {
    // homeMenu is the master switch: without it neither button appears, whatever shopReplaced
    // says. With it, shopReplaced picks which of the two stands, so they are never shown together.
    struct Case {
        bool homeMenu, shopReplaced;
        bool home, inPlaceOfStore;
    };
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.homeMenu << c.shopReplaced);
        Game game(1, 0, true, [&] {
            Game::Ab().isHomeMenuOn = c.homeMenu;
            Game::Ab().isShopReplacedByHomeButtonOn = c.shopReplaced;
        });
        EXPECT_EQ(Shown(Game::Ui().homeButton), c.home);
        EXPECT_EQ(Shown(Game::Ui().homeButtonInPlaceOfStore), c.inPlaceOfStore);
    }
}

TEST(UIManagerLifeCycle, TheLiveEventButtonTakesTheFirstRuleThatHolds) {
    // The rules are tried in order. Events being off wins over saved flags that would show the
    // button, then comes the waiting time of an event not shown yet, then the move to the home
    // menu.
    struct Case {
        const char* name;
        bool eventOn, moveButtonsHome;
        int showed, opened;
        bool shown;
        int remained;  // -1: not loaded
    };
    const Case cases[] = {
        {"events off", false, false, 1, 1, false, -1},
        {"not shown yet: waits its time", true, false, 0, 0, false, 4321},
        {"opened", true, false, 1, 1, true, -1},
        {"opened, buttons in the home menu", true, true, 1, 1, false, -1},
        {"shown, not opened", true, false, 1, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(1, 0, true, [&] {
            Game::Ab().isLiveEventOn = c.eventOn;
            Game::Ab().isMoveButtonsToHomeMenuOn = c.moveButtonsHome;
            // An unusual number, so finding it in showLiveEventRemainedTime proves that it was
            // loaded from this switch and is not a default.
            Game::Ab().totalSecondsToShowLiveEvent1 = 4321;
            Prefs().SetInt("isLiveEventShowed", c.showed);
            Prefs().SetInt("isLiveEventOpened", c.opened);
        });
        EXPECT_EQ(Shown(Game::Ui().liveEventButton), c.shown);
        // Only the waiting case loads the countdown; the others carry -1 and leave the timer
        // unchecked.
        if (c.remained >= 0) {
            EXPECT_EQ(Game::Ui().showLiveEventRemainedTime, c.remained);
        }
    }
}

// A saved phase between start and end is moved on to 5: a player who left at 3 does not come back
// to 3. Phase 0 is kept so that the tutorial can still begin, unless the buttons live in the home
// menu, where it goes straight to 5.
TEST(UIManagerLifeCycle, TheMiniGamesTutorialIsNeverResumedHalfWay) {
    struct Case {
        int saved;
        bool moveButtonsHome;
        int after;
    };
    const Case cases[] = {{0, false, 0}, {3, false, 5}, {5, false, 5}, {0, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << c.moveButtonsHome);
        Game game(1, 0, true, [&] {
            Game::Ab().isMiniGameOn = true;
            Game::Ab().isMoveButtonsToHomeMenuOn = c.moveButtonsHome;
            Prefs().SetInt("miniGameTutorialPhase", c.saved);
        });
        EXPECT_EQ(Game::Ui().miniGameTutorialPhase, c.after);
        // The corrected phase must be saved too, or the next start would read the old one again.
        // The default of -1 keeps a missing key from passing as phase 0.
        EXPECT_EQ(game.prefs.GetInt("miniGameTutorialPhase", -1), c.after);
    }
}

TEST(UIManagerLifeCycle, TheMiniGamesButtonWaitsLongerForANewPlayer) {
    struct Case {
        int played;
        int wait;
    };
    // Below 10 the player counts as new and waits the full 600. From 10 on, the time already
    // played is taken off the returning player's 300: 300 - 10 = 290 and 300 - 100 = 200.
    const Case cases[] = {{0, 600}, {9, 600}, {10, 290}, {100, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        Game game(1, 0, true, [&] {
            Game::Ab().isMiniGameOn = true;
            Game::Ab().isMoveButtonsToHomeMenuOn = false;
            Game::Ab().miniGameButtonShowTimeNewUser = 600;
            Game::Ab().miniGameButtonShowTimeReturningUser = 300;
            Prefs().SetInt("currentTime", c.played);
        });
        EXPECT_EQ(Game::Ui().miniGamesButtonRemainedTime, c.wait);
        // The button is visible while the countdown still runs; the wait does not hide it.
        EXPECT_TRUE(Shown(Game::Ui().miniGamesButton));
    }
}

TEST(UIManagerLifeCycle, TheButtonColumnDropsOnceRemoveAdsIsBought) {
    for (bool bought : {false, true}) {
        SCOPED_TRACE(bought);
        Game game(1, 0, true, [&] {
            // Set before startup because the banner and the remove-ads button are also decided by
            // it, not only the column position.
            Game::Backup().isBoughtRemoveAds = bought;
            Game::Backup().isBoughtExtraPlaceSlot = true;
        });
        UIManager& ui = Game::Ui();
        // Shown by hand first, so that the call has something to hide in the bought case and
        // something to leave alone in the other.
        ui.extraSlotsMinusObject->SetActive(true);
        ui.AssignButtonsParentPosition();
        // The column stands at y 355 and moves down to 147 once the purchase is made.
        EXPECT_EQ(ui.buttonsParent->AnchoredPosition(),
                  bought ? Engine::Vector2(0, 147) : Engine::Vector2(0, 355));
        EXPECT_EQ(Shown(ui.extraSlotsMinusObject), !bought);
        EXPECT_FALSE(Shown(ui.extraSlotsPlusObject));
        // Bought remove-ads also takes the banner and its buttons away.
        EXPECT_EQ(Shown(ui.banner), !bought);
        EXPECT_EQ(Shown(ui.noAdsButton), !bought);
    }
}

TEST(UIManagerLifeCycle, TheUpgradeMenuLayoutFollowsTheRemoteSwitch) {
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended);
        Game game(1, 0, true, [&] { Game::Ab().isNewUpgradeMenuOn = extended; });
        UIManager& ui = Game::Ui();
        // upMenu, its close control and its animator are three separate references that have to
        // name parts of the same menu. If one pointed to the other layout, opening would show one
        // menu and animate or close another.
        EXPECT_EQ(ui.upMenu.Get(), extended ? ui.upMenuAB.Get() : ui.upMenuNormal.Get());
        EXPECT_EQ(ui.upMenuCloseGO.Get(),
                  extended ? ui.upMenuABCloseGO.Get() : ui.upMenuNormalCloseGO.Get());
        EXPECT_EQ(ui.upMenuAnimator.Get(),
                  extended ? ui.upMenuAnimatorAB.Get() : ui.upMenuAnimatorNormal.Get());
        // The row exists only once. Its parent tells which menu has it: the extended menu itself,
        // or a slot in the normal one.
        Engine::Object& income = *ui.incomeABParent;
        if (extended) {
            EXPECT_EQ(income.Parent(), ui.upMenuAB.Get());
        } else {
            // The normal menu borrows the first three rows of the extended one.
            EXPECT_EQ(income.Parent(), ui.incomeChildABParent.Get());
            // A zero local position puts the borrowed row exactly on its slot; an offset kept from
            // the extended menu would displace it.
            EXPECT_EQ(income.GetTransform().localPosition, Engine::Vector3::Zero());
            EXPECT_EQ(ui.offlineEarningABParent->Parent(), ui.offlineEarningChildABParent.Get());
            EXPECT_FALSE(Shown(ui.upMenuAB));
        }
    }
}

TEST(UIManagerLifeCycle, TheLiveEventMapShowsDiamondsInsteadOfMoney) {
    // Map 0 is the live event's map. Starting on it is enough to swap the currency display and to
    // take the upgrade button away.
    Game game(0);
    UIManager& ui = Game::Ui();
    EXPECT_FALSE(Shown(ui.moneyParent));
    EXPECT_FALSE(Shown(ui.upButton));
    EXPECT_TRUE(Shown(ui.blueDiamondParent));
}
