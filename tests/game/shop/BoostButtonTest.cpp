/*
 * Checks three sides of the boost buttons: how long a boost lasts and how that is worded, at which
 * height the button stands, and which counter a granted boost raises. Lengths and heights come
 * from ABManager's remote values combined with saved or current progress. The placement and grant
 * cases add a real x2IncomeButton to the scene and run a frame before looking at it or clicking
 * it.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/BoostButton.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::BoostButton;
using Rotamint::x2IncomeButton;
using TestSupport::Game;

TEST(BoostButtonText, LengthsAndTheirLabels) {
    Game game(1, 1000, true, [] {
        auto& ab = Game::Ab();
        ab.autoClickerStartValue = 20;
        ab.autoClickerIncrementalValue = 5;
        ab.isNewUpgradeMenuOn = false;
        ab.incomeOfferTime = 30;
    });
    // Level 7 is capped at 3, giving 20 + 3 * 5 = 35. With an increment of 2.5 and level 3 the sum
    // is 27.5, and the label keeps the fraction.
    Game::Score().autoClickerLevel = 7;  // only the first three boosts lengthen it
    EXPECT_EQ(BoostButton::LengthText(BoostButton::AutoClickerLength()), "FOR 35 SEC");
    Game::Ab().autoClickerIncrementalValue = 2.5f;
    Game::Score().autoClickerLevel = 3;
    EXPECT_EQ(BoostButton::LengthText(BoostButton::AutoClickerLength()), "FOR 27.5 SEC");

    // The saved upgrade level counts only with the new menu.
    game.prefs.SetString("x2IncomeLevelV2", "12");
    EXPECT_EQ(BoostButton::X2IncomeWholeSeconds(), 30);
    Game::Ab().isNewUpgradeMenuOn = true;
    // Each saved level adds one second to the remote base, so 30 + 12 = 42. Text that is not a
    // number adds nothing and leaves 30.
    EXPECT_EQ(BoostButton::LengthText(BoostButton::X2IncomeLength()), "FOR 42 SEC");
    EXPECT_EQ(BoostButton::X2IncomeWholeSeconds(), 42);
    game.prefs.SetString("x2IncomeLevelV2", "junk");
    EXPECT_EQ(BoostButton::X2IncomeWholeSeconds(), 30);
}

TEST(BoostButtonPlacement, TheRemoteSwitchesChooseTheHeight) {
    struct Case {
        bool home, shopReplaced, liveEvent, miniGame;
        int openLevel;
        float y;
    };
    // normal 1, sort 2, sort and mini-game 3, all removed 4
    const Case cases[] = {
        {true, true, false, false, 1, 1},   {true, false, true, true, 1, 4},
        {false, false, true, true, 0, 2},   {false, false, true, true, 1, 3},
        {false, false, true, false, 1, 2},  {false, false, false, true, 1, 2},
        {false, false, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        Game game(c.openLevel, 1000, true, [&] {
            auto& ab = Game::Ab();
            ab.isMoveButtonsToHomeMenuOn = c.home;
            ab.isShopReplacedByHomeButtonOn = c.shopReplaced;
            ab.isLiveEventOn = c.liveEvent;
            ab.isMiniGameOn = c.miniGame;
        });
        Engine::Object& parent = game.Rt().CreateObject("Parent");
        // The button moves its parent, and only vertically: the 7 and 3 must survive, although the
        // configured positions hold zeros there.
        parent.GetTransform().localPosition = {7, 0, 3};
        Engine::Object& object = game.Rt().CreateObject("x2", &parent);
        auto& button = object.AddComponent<x2IncomeButton>();
        button.normalPos = {0, 1, 0};
        button.sortGamePos = {0, 2, 0};
        button.sortAndMiniGamePos = {0, 3, 0};
        button.allButtonsRemovedPos = {0, 4, 0};
        game.Rt().RunFrames(1);
        EXPECT_EQ(parent.GetTransform().localPosition, (Engine::Vector3{7, c.y, 3})) << c.y;
    }
}

TEST(BoostButtonGrant, DoubledIncomeCountsWhereThePlayerIs) {
    for (int map : {1, 0}) {
        Game game(map, 1000, true, [] {
            Game::Ab().incomeOfferTime = 30;
            Game::Ab().isNewUpgradeMenuOn = true;
        });
        game.prefs.SetString("x2IncomeLevelV2", "12");
        auto& button = game.Rt().CreateObject("x2").AddComponent<x2IncomeButton>();
        game.Rt().RunFrames(1);
        Game::Score().ticket = 1;
        button.OnPointerClick({});
        game.Rt().RunSeconds(0.6);
        // Map 0 is the live event, which has its own total; a grant must raise exactly one of the
        // two.
        const bool event = map == 0;
        EXPECT_EQ(game.prefs.GetInt("totalGainedx2IncomeOnLiveEvent"), event ? 1 : 0);
        EXPECT_EQ(game.prefs.GetInt("totalGainedx2Income"), event ? 0 : 1);
    }
}
