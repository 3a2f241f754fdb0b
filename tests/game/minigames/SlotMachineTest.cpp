/*
 * Plays the slot machine through its controller, from a pull to the settled reels, the payment and
 * the popup. SlotFixture wires a controller, its widgets and three reels under one inactive root;
 * a test activates that root, runs a frame, then calls CheckResults and advances the clock until
 * the outcome is due. Tokens are followed through the shared score object, and analytics events
 * through the harness. The tests cover a tutorial win, a pull the player can't pay for and a quit
 * in mid-spin, while the reel's wrap is checked on a lone Column.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/SlotMachineColumn.h"
#include "game/minigames/SlotMachineGameController.h"
#include "game/screens/UIManager.h"
#include "tests/game/minigames/MiniGamesHarness.h"

using Rotamint::MiniGames::RewardEnum;
using Rotamint::SlotMachine::Column;
using Rotamint::SlotMachine::GameController;
using TestSupport::Game;
using TestSupport::MiniGamesGame;

namespace {

// The slot machine as a game root holding the controller, three reels, its buttons, the
// popup and the close button; every slot type pays the category given.
struct SlotFixture {
    // Builds the whole hierarchy in code. It keeps a reference to an object made through g, so
    // declare the fixture after the MiniGamesGame and let it go first.
    explicit SlotFixture(MiniGamesGame& g, RewardEnum category = RewardEnum::Token,
                         int chance = 100)
        : root(g.Make("SlotMachineGame")) {
        // The root stays inactive while the fields are filled in, so the controller isn't running
        // half wired. Tests must activate it themselves before the first pull.
        root.SetActive(false);
        Engine::Object& panel = g.Make("Controller", &root);
        controller = &panel.AddComponent<GameController>();
        controller->gameIndex = 0;
        controller->chanceRatio = chance;
        controller->pullButton = &g.MakeButton("Pull", &root);
        controller->totalGoldText = &g.MakeText("Balance", &root);
        controller->notEnoughText = &g.MakeText("Floating", &root);
        controller->closeIcon = &g.Make("Close", &root);
        controller->popupPanel = &g.Make("Popup", &root);
        controller->popupPanel->SetActive(false);
        controller->rewardTextPopup = &g.MakeText("PopupText", controller->popupPanel.Get());
        for (int i = 0; i < 7; ++i) {
            GameController::MultiDimensionalArray slot;
            slot.rewardCategory = category;
            slot.rewardValue = 50;
            // The chances are cumulative, rising in equal steps: about 14.3 for the first slot,
            // 28.6 for the second and exactly 100 for the seventh.
            slot.rewardChance = 100.0f * static_cast<float>(i + 1) / 7;
            controller->SlotTypes.push_back(slot);
        }
        for (int k = 0; k < 3; ++k) {
            Column& c = g.Make("Reel" + std::to_string(k), &root).AddComponent<Column>();
            c.minShiftCount = 10;
            c.maxShiftCount = 20;
            controller->rows.push_back(&c);
        }
    }
    Engine::Object& root;
    GameController* controller = nullptr;
};

}  // namespace

// Starts at tutorial phase 3 with 10 tokens. The price of 2 is taken at the pull, leaving 8, and
// the win brings the balance back to 10.
TEST(SlotMachine, TutorialPullAlwaysWinsAndPaysTheTokenBack) {
    MiniGamesGame g(10, 3);
    SlotFixture slot(g);
    slot.root.SetActive(true);
    g.Rt().Frame();
    GameController& c = *slot.controller;
    EXPECT_EQ(c.pullCost, 2);
    EXPECT_EQ(c.chanceRatio, 100);
    EXPECT_FALSE(c.closeIcon->ActiveSelf());  // not before the tutorial ends

    c.CheckResults();
    EXPECT_TRUE(c.gameStarted);
    EXPECT_TRUE(Game::Score().isPlayingMiniGame);
    EXPECT_EQ(Game::Score().lastMiniGameCost, 2);
    EXPECT_EQ(Game::Score().token, 8);  // booked at the payment
    EXPECT_EQ(g.Events("play_mini_game").size(), 1u);
    EXPECT_FALSE(c.pullButton->interactable);
    // The pull at step 3 ends the tutorial: 3 -> 4, then finished.
    EXPECT_EQ(Game::Ui().miniGameTutorialPhase, 5);

    // Long enough for the reels to stop and the reward to be paid, so everything below reads the
    // settled state.
    g.Rt().RunSeconds(6);
    EXPECT_FALSE(c.gameStarted);
    const int target = c.nextSlotIndex;
    // A win means that the three reels rest on the slot the controller chose.
    for (const auto& row : c.rows)
        EXPECT_EQ(row->currentSlot, target);
    EXPECT_TRUE(c.popupPanel->ActiveSelf());
    EXPECT_FALSE(Game::Score().isPlayingMiniGame);
    // The fixture's slots are worth 50, yet this win pays 2, the price of the pull: 8 + 2 = 10.
    // The event's amount below agrees.
    EXPECT_EQ(Game::Score().token, 10);
    const auto rewarded = g.Events("mini_game_rewarded");
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0].params,
              (std::vector<std::pair<std::string, std::string>>{{"reward_category", "Token"},
                                                                {"amount", "2"},
                                                                {"game_index", "0"},
                                                                {"current_map", "1"}}));
    EXPECT_EQ(c.chanceRatio, c.startChanceRatio);
    EXPECT_TRUE(c.pullButton->interactable);

    c.ClaimReward();
    EXPECT_FALSE(c.popupPanel->ActiveSelf());
}

// A step moves the reel down by 150. From -900, the last position, it goes back to 0 instead,
// which gives seven positions, as many as the fixture has slot types. The step keeps x and sets z
// to 0.
TEST(SlotMachine, ReelStepsWrapFromTheLastPosition) {
    MiniGamesGame g;
    Engine::Object& reel = g.Make("Reel");
    Column& c = reel.AddComponent<Column>();
    reel.GetTransform().localPosition = {5, -900, 3};
    c.Step();
    EXPECT_EQ(reel.GetTransform().localPosition, (Engine::Vector3{5, 0, 0}));
    c.Step();
    EXPECT_EQ(reel.GetTransform().localPosition.y, -150);
}

// One token is less than the price of 2, so the pull is refused with nothing taken and no game
// started. The message shows first; the game gives way to the store after a delay.
TEST(SlotMachine, TooFewTokensClosesTheGameOverTheStore) {
    MiniGamesGame g(1);
    SlotFixture slot(g);
    slot.root.SetActive(true);
    g.Rt().Frame();
    GameController& c = *slot.controller;

    c.CheckResults();
    EXPECT_FALSE(c.gameStarted);
    EXPECT_FALSE(Game::Score().isPlayingMiniGame);
    EXPECT_EQ(Game::Score().token, 1);
    EXPECT_EQ(g.Events("play_mini_game_not_enough_token").size(), 1u);
    EXPECT_EQ(c.notEnoughText->text, "NOT ENOUGH TOKEN");
    // Still open right after the refusal, so the player can read the message.
    EXPECT_TRUE(slot.root.ActiveSelf());

    g.Rt().RunSeconds(1.1);
    EXPECT_FALSE(slot.root.ActiveSelf());
    EXPECT_TRUE(Game::Ui().storeGO->ActiveSelf());
    EXPECT_TRUE(Game::Ui().miniGamesGO->ActiveSelf());

    // Opening the game again gives the controls back.
    slot.root.SetActive(true);
    EXPECT_TRUE(c.pullButton->interactable);
}

// Money slots and a chance of 0 keep a token prize out of the sum, so the rise from 8 back to 10
// can come only from the refund on quitting.
TEST(SlotMachine, QuitWhileSpinningRefundsThePrice) {
    MiniGamesGame g(10);
    SlotFixture slot(g, RewardEnum::Money, 0);
    slot.root.SetActive(true);
    g.Rt().Frame();
    slot.controller->CheckResults();
    g.Rt().RunSeconds(0.6);  // the balance count has ended; the reels still turn
    EXPECT_EQ(Game::Score().token, 8);
    g.Rt().Quit();
    EXPECT_EQ(Game::Score().token, 10);
}
