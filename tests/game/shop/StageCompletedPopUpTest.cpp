/*
 * Checks the claim popup on a small panel built by hand inside a launched game. Opening it
 * multiplies the income saved in the preferences by the remote multiplier and shows the panel; a
 * press pays that amount and starts a close that takes about two seconds. The same popup is opened
 * twice in each test, so state left over from the first round would show in the second.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/StageCompletedPopUp.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::StageCompletedPopUp;
using TestSupport::Game;

TEST(StageCompletedPopUp, GivesTheSavedIncomeTimesTheMultiplierAndCloses) {
    Game game(1, 1000, true, [] { Game::Ab().stageCompletedPopUpMoneyMultiplier = 4; });
    Engine::Runtime& rt = game.Rt();
    // The popup is given no reference to this root, yet opening and closing it must switch the
    // root, two levels above the Claim object.
    Engine::Object& root = rt.CreateObject("StageCompleted");
    Engine::Object& panel = rt.CreateObject("Panel", &root);
    auto& description = rt.CreateObject("Text", &panel).AddComponent<Engine::UI::Text>();
    auto& popup = rt.CreateObject("Claim", &panel).AddComponent<StageCompletedPopUp>();
    popup.descriptionText = Engine::Ref<Engine::UI::Text>(&description);
    root.SetActive(false);

    // "12.5" times the multiplier 4 gives 50. Text that is not a number counts as 0, and the popup
    // still opens, pays nothing and closes.
    for (const char* saved : {"12.5", "junk"}) {
        game.prefs.SetString("incomeLastSec", saved);
        popup.StageCompletedPopUpOpen([] {});
        const double gift = std::string(saved) == "junk" ? 0 : 50;
        EXPECT_DOUBLE_EQ(popup.giveMoneyAmount, gift) << saved;
        EXPECT_TRUE(root.ActiveSelf());
        EXPECT_TRUE(Game::Levels().isInMenu);

        const double money = Game::Score().money;
        popup.OnPointerDown({});
        rt.RunFrames(1);
        EXPECT_DOUBLE_EQ(Game::Score().money, money + gift);
        // The root is hidden only when the closing animation is over, so a single frame would not
        // be enough.
        rt.RunSeconds(2.1);
        EXPECT_FALSE(root.ActiveSelf());
    }
}

// Presses during the closing animation (or a claim called again) neither pay again nor answer
// the interstitial's caller again; the next opening pays afresh.
TEST(StageCompletedPopUp, PaysAndAnswersTheCallerOncePerOpening) {
    Game game(1, 1000, true, [] { Game::Ab().stageCompletedPopUpMoneyMultiplier = 2; });
    Engine::Runtime& rt = game.Rt();
    Engine::Object& root = rt.CreateObject("StageCompleted");
    Engine::Object& panel = rt.CreateObject("Panel", &root);
    auto& popup = rt.CreateObject("Claim", &panel).AddComponent<StageCompletedPopUp>();
    root.SetActive(false);
    game.prefs.SetString("incomeLastSec", "10");

    for (int opening = 0; opening < 2; ++opening) {
        // A new counter for each opening shows that the second opening answers its own caller.
        int answered = 0;
        popup.StageCompletedPopUpOpen([&answered] { ++answered; });
        const double money = Game::Score().money;
        popup.OnPointerDown({});  // no interstitial is ready: the caller hears at once
        rt.RunFrames(1);
        popup.OnPointerDown({});
        popup.OnClaimPressed();
        rt.RunSeconds(1);
        // One second in, the popup is still closing and must ignore this press as well.
        popup.OnPointerDown({});
        // The saved 10 times 2 is paid once, although three presses and one direct claim were
        // made.
        EXPECT_DOUBLE_EQ(Game::Score().money, money + 20) << opening;
        EXPECT_EQ(answered, 1) << opening;
        rt.RunSeconds(1.1);
        EXPECT_FALSE(root.ActiveSelf());
    }
}
