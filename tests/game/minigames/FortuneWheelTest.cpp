/*
 * Spins the wheel of fortune in a scene built by hand and checks where it stops and what it pays.
 * The fixture fills the controller while the root is inactive, and activating the root builds the
 * pieces. Turn takes the price and locks the buttons, the runtime's clock carries the spin to its
 * end and the popup, and Claim frees the wheel for the next turn. The last test switches the
 * chance table off to show that the stop is then spread over the pieces.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/FortuneWheelGameController.h"
#include "game/minigames/FortuneWheelPieceObject.h"
#include "game/screens/UIManager.h"
#include "tests/game/minigames/MiniGamesHarness.h"

using Rotamint::FortuneWheel::GameController;
using Rotamint::FortuneWheel::PieceObject;
using Rotamint::MiniGames::RewardEnum;
using TestSupport::Game;
using TestSupport::MiniGamesGame;

namespace {

// The wheel with eight pieces built from a template: piece k pays 100 x (k + 1) money, piece 1
// tickets, and the chance table sends every draw to `forced`.
struct WheelFixture {
    // `forced` is the zero-based index of the piece the table picks, in effect only while
    // controlResultReward is set.
    explicit WheelFixture(MiniGamesGame& g, int forced) : root(g.Make("FortuneWheelGame")) {
        root.SetActive(false);
        Engine::Object& holder = g.Make("Templates");
        holder.SetActive(false);
        Engine::Object& piece = g.Make("Piece", &holder);
        PieceObject& object = piece.AddComponent<PieceObject>();
        object.rewardAmount = &g.MakeText("Amount", &piece);
        object.rewardIcon = &g.Make("Icon", &piece).AddComponent<Engine::UI::Image>();

        Engine::Object& panel = g.Make("Controller", &root);
        c = &panel.AddComponent<GameController>();
        c->gameIndex = 1;
        c->pieceTemplate = &piece;
        c->wheelParent = &g.Make("Wheel", &root);
        c->turnButton = &g.MakeButton("Turn", &root);
        c->closeIcon = &g.Make("Close", &root);
        c->popupPanel = &g.Make("Popup", &root);
        c->popupPanel->SetActive(false);
        c->rewardTextPopup = &g.MakeText("PopupText", &root);
        c->rewardTextHeader = &g.MakeText("Header", &root);
        c->controlResultReward = true;
        // The rows below set no rewardIcon; the controller fills it in from this list by category,
        // as the first test checks.
        c->categoryIcons = {{RewardEnum::Money, {"moneyIcon"}}, {RewardEnum::Skipit, {"ticket"}}};
        for (int k = 0; k < 8; ++k) {
            GameController::PieceFeatures row;
            row.rewardCategory = k == 1 ? RewardEnum::Skipit : RewardEnum::Money;
            row.rewardAmount = 100 * (k + 1);
            // With forced = 2 the chances read -1, -1, 100, 100 and so on, and the draw settles on
            // piece 2, the first row at 100.
            row.rewardChance = k >= forced ? 100 : -1;
            row.confetiIcon = {"confetti" + std::to_string(k)};
            c->PiecesOfWheel.push_back(row);
        }
    }
    Engine::Object& root;
    GameController* c = nullptr;
};

}  // namespace

TEST(FortuneWheel, BuildsEightPiecesWithTheirValues) {
    MiniGamesGame g;
    WheelFixture wheel(g, 0);
    wheel.root.SetActive(true);
    GameController& c = *wheel.c;
    // Stops the test on a wrong count, since the loop below indexes eight pieces.
    ASSERT_EQ(c.pieceObjects.size(), 8u);
    EXPECT_EQ(c.turnCost, 3);
    for (int k = 0; k < 8; ++k) {
        const PieceObject& p = *c.pieceObjects[k];
        // Object names count from one, while index counts from zero.
        EXPECT_EQ(p.GetObject().Name(), "Piece " + std::to_string(k + 1));
        EXPECT_EQ(p.index, k);
        EXPECT_EQ(p.rewardValue, 100.0 * (k + 1));
        // Eight pieces share the circle, 360 / 8 = 45 degrees each, which puts piece 7 at 315. The
        // tolerance allows for float rounding in the angle.
        EXPECT_NEAR(p.GetTransform().LocalEulerAngles().z, 45.0f * k, 1e-3);
    }
    EXPECT_EQ(c.pieceObjects[0]->rewardIcon->sprite.name, "moneyIcon");
    EXPECT_EQ(c.PiecesOfWheel[1].rewardIcon.name, "ticket");
    EXPECT_EQ(c.pieceObjects[0]->rewardAmount->text, "100");
}

TEST(FortuneWheel, TurnStopsOnTheChosenPieceAndPaysIt) {
    MiniGamesGame g(10);
    WheelFixture wheel(g, 2);
    // Only the wheel pays here: the start's offline earnings would be credited during the turn.
    Game::Ui().offlineEarningParent = {};
    wheel.root.SetActive(true);
    GameController& c = *wheel.c;
    const double money = Game::Score().money;

    c.Turn();
    EXPECT_TRUE(c.isStarted);
    EXPECT_FALSE(c.closeIcon->ActiveSelf());
    EXPECT_FALSE(c.turnButton->interactable);
    // The turn costs 3 of the 10 tokens, taken at the start and not when the wheel stops.
    EXPECT_EQ(Game::Score().token, 7);
    EXPECT_EQ(c.rewardTextHeader->text, "700");  // piece 6 shown on the first turn
    EXPECT_FALSE(c.firstSpin);

    // The spin lasts about five seconds: it still runs at 4.9 and is over by 5.1.
    g.Rt().RunSeconds(4.9);
    EXPECT_TRUE(c.isStarted);
    g.Rt().RunSeconds(0.2);
    EXPECT_FALSE(c.isStarted);
    EXPECT_EQ(c.startAngle, -180);
    EXPECT_EQ(c.rewardIndex, 2);
    EXPECT_FALSE(c.popupPanel->ActiveSelf());  // 0.1 s after the stop
    g.Rt().RunSeconds(0.2);
    EXPECT_TRUE(c.popupPanel->ActiveSelf());
    // Piece 2 pays 100 x (2 + 1) = 300.
    EXPECT_EQ(Game::Score().money, money + 300);
    const auto rewarded = g.Events("mini_game_rewarded");
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0].params[0],
              (std::pair<std::string, std::string>{"reward_category", "Money"}));
    EXPECT_EQ(rewarded[0].params[1], (std::pair<std::string, std::string>{"amount", "300"}));

    c.Claim();
    EXPECT_FALSE(c.popupPanel->ActiveSelf());
    EXPECT_TRUE(c.turnButton->interactable);
    EXPECT_TRUE(c.closeIcon->ActiveSelf());

    // The next turn starts where the last one stopped.
    c.Turn();
    g.Rt().RunSeconds(0.1);
    // The angle falls as the wheel turns, so it must already be below the -180 where the first
    // turn ended.
    EXPECT_LT(c.currentAngle, -180);
}

TEST(FortuneWheel, WithoutTheChanceTableEverySectorCanCome) {
    // Forty turns at 3 tokens cost 120, well within the 1000 given here.
    MiniGamesGame g(1000);
    // With the table on, a forced index of 0 would stop each turn on piece 0, so seeing other
    // pieces proves the table is ignored.
    WheelFixture wheel(g, 0);
    wheel.c->controlResultReward = false;
    wheel.root.SetActive(true);
    std::set<int> pieces;
    for (int i = 0; i < 40; ++i) {
        wheel.c->Turn();
        // Covers the five-second spin and the short wait for the popup, so Claim finds a finished
        // turn.
        g.Rt().RunSeconds(5.3);
        pieces.insert(wheel.c->rewardIndex);
        wheel.c->Claim();
    }
    // The set drops repeats; a size of 8 means that no piece was missed.
    EXPECT_EQ(pieces.size(), 8u);
}
