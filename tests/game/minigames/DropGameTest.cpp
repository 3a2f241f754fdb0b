/*
 * Plays the coin-drop mini game in a scene built by hand. The fixture wires the controller to its
 * templates, slots and buttons while the root is inactive; each test then activates the root to
 * open the game and moves time on through the runtime. Where the order of touches matters the
 * contacts are delivered by hand, while the resting coin is left to the physics. A play runs from
 * Drop, which takes the price, to either a paid slot and Claim or a refund, and both ways end with
 * a fresh coin.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/DropGameGameController.h"
#include "tests/game/minigames/MiniGamesHarness.h"

using Rotamint::DropGame::CoinObject;
using Rotamint::DropGame::GameController;
using Rotamint::DropGame::Reward;
using Rotamint::MiniGames::RewardEnum;
using TestSupport::Game;
using TestSupport::MiniGamesGame;

namespace {

// Five slots paying tickets 1 to 5 (slot 2 pays tokens), a kinematic coin with a trigger,
// and under the field one trigger per slot tagged "Slot01" to "Slot05".
struct DropFixture {
    // The root stays inactive while the controller's fields are filled. Activating it is the
    // test's first step, so a test can still change the scene before the game opens.
    explicit DropFixture(MiniGamesGame& g) : root(g.Make("DropGame")) {
        root.SetActive(false);
        Engine::Object& holder = g.Make("Templates");
        // The templates hang under an inactive parent outside the root, so opening the game does
        // not wake them.
        holder.SetActive(false);
        Engine::Object& reward = g.Make("Reward", &holder);
        Reward& r = reward.AddComponent<Reward>();
        r.rewardAmountText = &g.MakeText("Amount", &reward);
        r.rewardAmountIcon = &g.Make("Icon", &reward).AddComponent<Engine::UI::Image>();
        Engine::Object& coin = g.Make("Coin", &holder);
        // Kinematic keeps gravity off the coin while it slides; Drop turns the body Dynamic to let
        // it fall.
        coin.AddComponent<Engine::Physics2D::RigidBody2D>().bodyType =
            Engine::Physics2D::BodyType::Kinematic;
        coin.AddComponent<Engine::Physics2D::CircleCollider2D>().isTrigger = true;
        coin.AddComponent<CoinObject>();

        Engine::Object& panel = g.Make("Controller", &root);
        c = &panel.AddComponent<GameController>();
        c->gameIndex = 3;
        c->coinTemplate = &coin;
        c->coinContainer = &g.Make("Field", &root);
        c->dropButton = &g.MakeButton("Drop", &root);
        c->closeIcon = &g.Make("Close", &root);
        c->popupPanel = &g.Make("Popup", &root);
        c->rewardTextPopup = &g.MakeText("PopupText", &root);
        c->rewardIconToken = {"token"};
        c->rewardIconSkipit = {"ticket"};
        for (int s = 0; s < 5; ++s) {
            GameController::MultiDimensionalArray row;
            row.rewardCategory = s == 2 ? RewardEnum::Token : RewardEnum::Skipit;
            // For slot 2 this amount of 3 is not what the player gets: the first test finds 5
            // there, the price of a drop.
            row.rewardAmount = s + 1;
            row.rewardObject = &reward;
            c->RewardSlots.push_back(row);
            Engine::Object& anchor = g.Make("Anchor" + std::to_string(s), c->coinContainer.Get());
            anchor.GetTransform().localPosition = {-200.0f + 100 * s, 0, 0};
            c->rewardSpawnPosition.push_back(&anchor);
            Engine::Object& slot = g.Make("Slot" + std::to_string(s), c->coinContainer.Get());
            // Tags count from one and names from zero, so the object Slot3 carries "Slot04" and
            // stands for reward index 3.
            slot.SetTag("Slot0" + std::to_string(s + 1));
            slot.GetTransform().localPosition = {-200.0f + 100 * s, 0, 0};
            auto& box = slot.AddComponent<Engine::Physics2D::BoxCollider2D>();
            box.isTrigger = true;
            // With a width of 100 and centres 100 apart the triggers meet edge to edge, covering x
            // from -250 to 250.
            box.size = {100, 40};
        }
    }
    Engine::Object& root;
    GameController* c = nullptr;
};

// Builds the trigger contact a slot would cause, so a test can pick the slots touched and their
// order without simulating a fall. The slot has no separate body object and therefore fills both
// fields.
Engine::Contact SlotContact(Engine::Object& slot) {
    Engine::Contact contact;
    contact.other = &slot;
    contact.otherBody = &slot;
    contact.isTrigger = true;
    return contact;
}

}  // namespace

TEST(DropGame, TheDropWaitsForTheSlotLayout) {
    MiniGamesGame g;
    DropFixture drop(g);
    drop.root.SetActive(true);
    GameController& c = *drop.c;
    EXPECT_FALSE(c.dropButton->interactable);
    // At 0.45 seconds the five rewards exist but the button is still locked; it must open in the
    // next 0.1 seconds.
    g.Rt().RunSeconds(0.45);
    EXPECT_EQ(c.rewards.size(), 5u);
    EXPECT_FALSE(c.dropButton->interactable);
    g.Rt().RunSeconds(0.1);
    EXPECT_TRUE(c.dropButton->interactable);
    EXPECT_EQ(c.rewards[2]->rewardValue, 5);  // a token slot returns the price
    // This 5 is the slot's own amount, 4 + 1, and not the returned price.
    EXPECT_EQ(c.rewards[4]->rewardValue, 5);
    EXPECT_EQ(c.rewards[4]->rewardAmountIcon->sprite.name, "ticket");
    EXPECT_EQ(c.coinObject->GetTransform().localPosition.y, 780);  // sliding since the opening
}

TEST(DropGame, CoinSlidesBetweenItsLimitsPausingAtEachEnd) {
    MiniGamesGame g;
    DropFixture drop(g);
    drop.root.SetActive(true);
    GameController& c = *drop.c;
    c.isDrop = true;  // the slide routine stops; steps are driven here
    // One frame lets the slide routine see the flag and stop; otherwise it would move the coin
    // between the steps below.
    g.Rt().Frame();
    c.coinObject->GetTransform().localPosition.x = -300;
    // "Left" raises x here: 60 steps from -300 to 300 make 10 units a step.
    c.moveDirection = "Left";
    for (int i = 0; i < 60; ++i)
        c.MoveCoinStep();
    EXPECT_EQ(c.coinObject->GetTransform().localPosition.x, 300);
    // A step taken at the limit only turns the direction round; the coin moves again on the
    // following one, to 290.
    c.MoveCoinStep();
    EXPECT_EQ(c.moveDirection, "Right");
    EXPECT_EQ(c.coinObject->GetTransform().localPosition.x, 300);
    c.MoveCoinStep();
    EXPECT_EQ(c.coinObject->GetTransform().localPosition.x, 290);
}

TEST(DropGame, OnlyTheFirstSlotTouchedPays) {
    // Ten tokens less the price of 5 leave the 5 checked after the drop.
    MiniGamesGame g(10);
    DropFixture drop(g);
    drop.root.SetActive(true);
    g.Rt().RunSeconds(0.6);
    GameController& c = *drop.c;
    const int tickets = Game::Score().ticket;
    c.Drop();
    EXPECT_TRUE(c.isDrop);
    EXPECT_EQ(Game::Score().token, 5);
    EXPECT_EQ(c.coinObject->GetComponent<Engine::Physics2D::RigidBody2D>()->bodyType,
              Engine::Physics2D::BodyType::Dynamic);

    Engine::Object& coin = *c.coinObject;
    Engine::Object& wrong = g.Make("Peg");
    // The peg has no slot tag, so touching it must leave the index at -1, which means no reward
    // yet.
    Engine::DeliverContact(coin, nullptr, SlotContact(wrong), Engine::ContactPhase::Begin);
    EXPECT_EQ(c.collectedRewardIndex, -1);
    Engine::DeliverContact(coin, nullptr, SlotContact(*g.Rt().Find("DropGame/Field/Slot3")),
                           Engine::ContactPhase::Begin);
    Engine::DeliverContact(coin, nullptr, SlotContact(*g.Rt().Find("DropGame/Field/Slot0")),
                           Engine::ContactPhase::Begin);
    EXPECT_EQ(c.collectedRewardIndex, 3);
    // Slot3 pays 3 + 1 = 4 tickets; counting the later touch of Slot0 as well would make it 5 and
    // add a second event.
    EXPECT_EQ(Game::Score().ticket, tickets + 4);
    EXPECT_EQ(g.Events("mini_game_rewarded").size(), 1u);
    EXPECT_TRUE(c.popupPanel->ActiveSelf());
    EXPECT_FALSE(Game::Score().isPlayingMiniGame);

    c.Claim();
    g.Rt().Frame();
    EXPECT_FALSE(c.popupPanel->ActiveSelf());
    EXPECT_TRUE(c.dropButton->interactable);
    ASSERT_TRUE(c.coinObject.Get());
    // Only the address of the spent coin is compared, as the object itself may be gone by now.
    EXPECT_NE(c.coinObject.Get(), &coin);
    EXPECT_FALSE(c.isDrop);
}

// A dropped coin that comes to rest before any slot (here on a ledge across the field) ends
// its play after three seconds still: the price comes back and a fresh coin slides. A coin
// still falling (slowly, under plain gravity, far above the slots) is left alone.
TEST(DropGame, ACoinAtRestBeforeAnySlotIsRefunded) {
    for (const bool ledge : {true, false}) {
        SCOPED_TRACE(ledge ? "on a ledge" : "falling");
        // Each pass gets a game of its own, so the tokens and the coin of the ledge case do not
        // carry over.
        MiniGamesGame g(10);
        DropFixture drop(g);
        GameController& c = *drop.c;
        // The coin's own collider is a trigger and would pass through the ledge; this solid one
        // lets it come to rest there.
        g.Make("Rim", c.coinTemplate.Get()).AddComponent<Engine::Physics2D::CircleCollider2D>();
        if (ledge) {
            Engine::Object& shelf = g.Make("Ledge", c.coinContainer.Get());
            shelf.GetTransform().localPosition = {0, 774, 0};  // its top just under the coin
            // A height of 10 around y 774 puts the top at 779, and the width of 1000 spans the
            // coin's whole slide from -300 to 300.
            shelf.AddComponent<Engine::Physics2D::BoxCollider2D>().size = {1000, 10};
        }
        drop.root.SetActive(true);
        g.Rt().RunSeconds(0.6);
        Engine::Object* dropped = c.coinObject.Get();
        c.Drop();
        EXPECT_EQ(Game::Score().token, 5);
        // Still inside the three-second limit, so neither case has its price back yet; the next
        // two seconds go past it.
        g.Rt().RunSeconds(2.5);
        EXPECT_EQ(Game::Score().token, 5);
        g.Rt().RunSeconds(2);
        EXPECT_EQ(Game::Score().token, ledge ? 10 : 5);
        EXPECT_EQ(Game::Score().isPlayingMiniGame, !ledge);
        EXPECT_EQ(c.dropButton->interactable, ledge);
        EXPECT_EQ(c.coinObject.Get() != dropped, ledge);
        // A refund is not a reward and must not be reported as one.
        EXPECT_TRUE(g.Events("mini_game_rewarded").empty());
        if (ledge) {
            EXPECT_EQ(c.coinObject->GetTransform().localPosition.y, 780);
            EXPECT_FALSE(c.isDrop);
            // Longer than the limit once more: the price must not come back twice, nor the fresh
            // sliding coin count as a resting one.
            g.Rt().RunSeconds(4);
            EXPECT_EQ(Game::Score().token, 10);
        }
    }
}
