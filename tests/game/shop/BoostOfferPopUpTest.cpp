/*
 * Drives the double-income offer through a headless game, from opening to taking or declining it.
 * A small popup tree is built by hand, because the offer reaches its text and close button through
 * references that must be wired before use. Opening shows the root and marks the game as in a
 * menu. A press with a ticket counts the boost immediately and locks the popup, and the boost
 * itself starts when the delay has run out.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/BoostOfferPopUp.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::IncomeOfferPopUp;
using TestSupport::Game;

namespace {

struct Popup {
    Engine::Object* root = nullptr;
    Engine::Object* close = nullptr;
    Engine::UI::Text* text = nullptr;
    IncomeOfferPopUp* offer = nullptr;
};

Popup MakeIncomeOffer(Game& game) {
    Popup p;
    p.root = &game.Rt().CreateObject("IncomeOffer");
    Engine::Object& panel = game.Rt().CreateObject("Panel", p.root);
    Engine::Object& claim = game.Rt().CreateObject("Claim", &panel);
    p.close = &game.Rt().CreateObject("Close", &panel);
    p.text = &panel.AddComponent<Engine::UI::Text>();
    p.offer = &claim.AddComponent<IncomeOfferPopUp>();
    p.offer->offerText = Engine::Ref<Engine::UI::Text>(p.text);
    p.offer->closeGO = Engine::Ref<Engine::Object>(p.close);
    game.Rt().RunFrames(1);
    return p;
}

}  // namespace

TEST(IncomeOfferPopUp, ATicketCountsAtOnceAndStartsTheBoostASecondLater) {
    Game game(1, 1000, true, [] {
        Game::Ab().isNewUpgradeMenuOn = true;
        Game::Ab().incomeOfferTime = 60;
    });
    game.prefs.SetString("x2IncomeLevelV2", "10");
    Popup p = MakeIncomeOffer(game);
    p.offer->UpdateText();
    // An offer time of 60 together with a saved level of 10 has to read as 70 seconds.
    EXPECT_EQ(p.text->text, "Earn x2 Money For 70Sec");

    p.offer->IncomeOfferPopUpOpen();
    EXPECT_EQ(game.prefs.GetInt("isIncomeOfferShowed"), 1);
    EXPECT_TRUE(Game::Levels().isInMenu);
    EXPECT_TRUE(p.root->ActiveSelf());

    auto& score = Game::Score();
    score.ticket = 1;
    const int32_t taken = score.totalGainedx2Income;
    p.offer->OnPointerDown({});
    EXPECT_EQ(score.totalGainedx2Income, taken + 1);
    EXPECT_FALSE(score.isx2Income);
    // While the press is pending the close button is hidden, so the popup cannot be dismissed
    // before the boost starts.
    EXPECT_FALSE(p.close->ActiveSelf());
    EXPECT_TRUE(p.offer->isClicked);
    p.offer->OnPointerDown({});  // ignored while locked
    EXPECT_EQ(score.totalGainedx2Income, taken + 1);

    // Slightly more than one second, so the delayed start has fallen due whatever the frame step
    // adds.
    game.Rt().RunSeconds(1.05);
    EXPECT_TRUE(score.isx2Income);
    EXPECT_FALSE(p.offer->isClicked);
    EXPECT_TRUE(p.close->ActiveSelf());
    EXPECT_FALSE(p.root->ActiveSelf());
}

TEST(IncomeOfferPopUp, DecliningOnlyClosesIt) {
    Game game;
    Popup p = MakeIncomeOffer(game);
    p.offer->IncomeOfferPopUpOpen();
    // Taken after opening, so the comparison below isolates what declining does.
    const int32_t taken = Game::Score().totalGainedx2Income;
    p.offer->NoThanksPressed();
    EXPECT_FALSE(p.root->ActiveSelf());
    EXPECT_EQ(Game::Score().totalGainedx2Income, taken);
    EXPECT_FALSE(Game::Score().isx2Income);
}
