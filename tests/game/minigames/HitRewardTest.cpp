/*
 * Throws the knife at a turning wheel in a scene built by hand. Activating the root builds eight
 * pieces, starts the wheel and readies a knife; Hit takes the price and lets the knife fly. A
 * knife that touches a piece becomes its child and turns with it while the wheel slows down, and
 * the reward follows once the wheel has stopped. A knife that meets nothing is refunded after a
 * time limit. Both endings, and opening the game again, must leave it ready for play.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/HitRewardGameController.h"
#include "tests/game/minigames/MiniGamesHarness.h"

using Rotamint::HitReward::GameController;
using Rotamint::HitReward::Knife;
using Rotamint::HitReward::Piece;
using Rotamint::MiniGames::RewardEnum;
using TestSupport::Game;
using TestSupport::MiniGamesGame;

namespace {

// A wheel 300 units above the knife's holder; each piece carries a solid box 200 units out
// from the centre, so the ring of boxes closes around it. Piece k pays k + 1 tickets.
struct KnifeFixture {
    explicit KnifeFixture(MiniGamesGame& g) : root(g.Make("KnifeGame")) {
        root.SetActive(false);
        Engine::Object& holder = g.Make("Templates");
        holder.SetActive(false);
        Engine::Object& piece = g.Make("Piece", &holder);
        piece.AddComponent<Piece>().rewardAmount = &g.MakeText("Amount", &piece);
        Engine::Object& box = g.Make("Hit", &piece);
        box.GetTransform().localPosition = {0, -200, 0};
        // Eight sides at 200 from the centre are each 2 x 200 x tan(22.5°), about 166 long, so a
        // width of 170 closes the ring with a slight overlap.
        box.AddComponent<Engine::Physics2D::BoxCollider2D>().size = {170, 40};
        Engine::Object& knife = g.Make("Knife", &holder);
        auto& body = knife.AddComponent<Engine::Physics2D::RigidBody2D>();
        // Without this the waiting knife would sink from its holder before it is thrown.
        body.gravityScale = 0;
        auto& blade = knife.AddComponent<Engine::Physics2D::BoxCollider2D>();
        // As a trigger the blade reports the touch without being pushed back by the solid box.
        blade.isTrigger = true;
        blade.size = {10, 40};
        knife.AddComponent<Knife>().speed = 4;

        Engine::Object& panel = g.Make("Controller", &root);
        c = &panel.AddComponent<GameController>();
        c->gameIndex = 2;
        c->pieceTemplate = &piece;
        c->knifeTemplate = &knife;
        c->knifeContainer = &g.Make("Holder", &root);
        c->wheelParent = &g.Make("Wheel", &root);
        c->wheelParent->GetTransform().localPosition = {0, 300, 0};
        c->hitButton = &g.MakeButton("Hit", &root);
        c->closeIcon = &g.Make("Close", &root);
        c->popupPanel = &g.Make("Popup", &root);
        c->popupPanel->SetActive(false);
        c->rewardTextPopup = &g.MakeText("PopupText", &root);
        for (int k = 0; k < 8; ++k) {
            GameController::MultiDimensionalArray row;
            row.rewardCategory = RewardEnum::Skipit;
            row.rewardAmount = k + 1;
            c->Rewards.push_back(row);
        }
    }
    Engine::Object& root;
    GameController* c = nullptr;
};

}  // namespace

TEST(KnifeGame, TheKnifeSticksAndItsPiecePaysOnceTheWheelStops) {
    MiniGamesGame g(10);
    KnifeFixture fixture(g);
    fixture.root.SetActive(true);
    GameController& c = *fixture.c;
    ASSERT_EQ(c.pieces.size(), 8u);
    EXPECT_EQ(c.playCost, 4);
    EXPECT_TRUE(c.turnWheel);
    EXPECT_EQ(c.turningSpeed, 330);
    g.Rt().RunSeconds(0.5);
    Engine::Object* knife = c.knife.Get();
    ASSERT_TRUE(knife);
    // The holder sits at y 0, so any other height would mean the knife had left early.
    EXPECT_EQ(knife->GetTransform().Position().y, 0);  // waits until thrown

    const int tickets = Game::Score().ticket;
    c.Hit();
    EXPECT_EQ(Game::Score().token, 6);
    EXPECT_FALSE(c.hitButton->interactable);
    // The knife's change of parent marks the hit. Checking in steps of 0.02 seconds catches it
    // early, which the timings below rely on, and 100 steps cap the wait at two seconds.
    for (int i = 0; i < 100 && knife->Parent() == c.knifeContainer.Get(); ++i)
        g.Rt().RunSeconds(0.02);
    // Which piece is hit depends on the wheel's angle, so the expected reward is worked out from
    // the piece found here. The assertion stops the test before a null piece is read.
    const Piece* stuck = knife->Parent() ? knife->Parent()->GetComponent<Piece>() : nullptr;
    ASSERT_TRUE(stuck);
    // The knife goes in front of the piece's existing children in the sibling order.
    EXPECT_EQ(knife->SiblingIndex(), 0);
    EXPECT_TRUE(c.turnWheel);

    // Nine reductions of 40 every 0.3 s; the last turns the wheel back for a moment.
    g.Rt().RunSeconds(2.65);
    EXPECT_TRUE(c.turnWheel);
    g.Rt().RunSeconds(0.1);
    EXPECT_FALSE(c.turnWheel);
    // 330 - 9 x 40 = -30; the speed keeps this last value although the wheel no longer turns.
    EXPECT_EQ(c.turningSpeed, -30);
    EXPECT_EQ(c.rewardIndex, stuck->index);
    EXPECT_FALSE(c.popupPanel->ActiveSelf());
    g.Rt().RunSeconds(0.15);
    EXPECT_TRUE(c.popupPanel->ActiveSelf());
    EXPECT_EQ(Game::Score().ticket, tickets + stuck->index + 1);
    EXPECT_EQ(knife->Parent(), &stuck->GetObject());  // it turned with the wheel

    c.Claim();
    // One frame passes before the replacement knife is looked at.
    g.Rt().Frame();
    EXPECT_FALSE(c.popupPanel->ActiveSelf());
    EXPECT_TRUE(c.turnWheel);
    EXPECT_EQ(c.turningSpeed, 330);
    ASSERT_TRUE(c.knife.Get());
    EXPECT_EQ(c.knife->Parent(), c.knifeContainer.Get());
    EXPECT_TRUE(c.hitButton->interactable);
}

TEST(KnifeGame, OpeningAgainRestartsTheWheel) {
    MiniGamesGame g(10);
    KnifeFixture fixture(g);
    fixture.root.SetActive(true);
    // Sets by hand the state a finished play leaves behind, a stopped wheel at speed -30; closing
    // and opening the root must then reset both.
    fixture.c->turnWheel = false;
    fixture.c->turningSpeed = -30;
    fixture.root.SetActive(false);
    fixture.root.SetActive(true);
    EXPECT_TRUE(fixture.c->turnWheel);
    EXPECT_EQ(fixture.c->turningSpeed, 330);
}

// A knife that flies past the wheel touches no piece: the play cannot end with a reward, so
// after three seconds it ends, refunds its price and readies a fresh knife.
TEST(KnifeGame, AKnifeThatTouchesNoPieceIsRefunded) {
    MiniGamesGame g(10);
    KnifeFixture fixture(g);
    // Moved 5000 units aside before the game opens, the wheel is far from the knife's upward path.
    fixture.c->wheelParent->GetTransform().localPosition = {5000, 300, 0};
    fixture.root.SetActive(true);
    GameController& c = *fixture.c;
    g.Rt().RunSeconds(0.5);
    // Kept only to compare addresses later, as the thrown knife may be destroyed by then.
    Engine::Object* thrown = c.knife.Get();
    c.Hit();
    EXPECT_EQ(Game::Score().token, 6);
    // 2.5 seconds is short of the three-second limit, so the price of 4 is still out; the further
    // second below passes it.
    g.Rt().RunSeconds(2.5);
    EXPECT_EQ(Game::Score().token, 6);  // still in flight
    EXPECT_TRUE(Game::Score().isPlayingMiniGame);

    g.Rt().RunSeconds(1);
    EXPECT_EQ(Game::Score().token, 10);
    // The controller's own count of tokens must follow the refund, not just the shared score.
    EXPECT_EQ(c.totalGold, 10);
    EXPECT_FALSE(Game::Score().isPlayingMiniGame);
    EXPECT_TRUE(c.hitButton->interactable);
    EXPECT_TRUE(c.closeIcon->ActiveSelf());
    ASSERT_TRUE(c.knife.Get());
    EXPECT_NE(c.knife.Get(), thrown);
    EXPECT_EQ(c.knife->Parent(), c.knifeContainer.Get());
    EXPECT_FALSE(c.popupPanel->ActiveSelf());
    EXPECT_TRUE(g.Events("mini_game_rewarded").empty());
    // Refunded once: nothing more comes back later.
    g.Rt().RunSeconds(4);
    EXPECT_EQ(Game::Score().token, 10);
}
