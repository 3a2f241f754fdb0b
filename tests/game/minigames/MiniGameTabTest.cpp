/*
 * Runs the mini-games tab inside a launched game: claiming free tokens, the tutorial's steps, the
 * play buttons and the button that opens the tab. MiniGamesGame supplies the game with fixed
 * prices and claim amounts, and its two arguments set the tokens and the tutorial phase a test
 * starts from. Objects are built inactive, wired, then activated, so the components find their
 * fields set. Taps change the score, the preferences and the UI manager's phase, and the tests
 * read those together with the queued events.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/MiniGameTabButtons.h"
#include "game/minigames/MiniGamesButton.h"
#include "game/minigames/MiniGamesClaimTokenButton.h"
#include "game/screens/UIManager.h"
#include "tests/game/minigames/MiniGamesHarness.h"

using Rotamint::MiniGames::MiniGamePlayItButton;
using Rotamint::MiniGames::MiniGamesButton;
using Rotamint::MiniGames::MiniGamesClaimTokenButton;
using Rotamint::MiniGames::MiniGamesTabCloseButton;
using TestSupport::Game;
using TestSupport::MiniGamesGame;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
// Ticks are 100 nanoseconds long, so a minute is 60 * 10,000,000 of them.
constexpr Engine::DateTicks Minute = 600000000;

// Builds a claim tab and leaves it inactive, so a test can still change the score before
// activating the root. The objects belong to the game passed in, which must therefore outlive the
// fixture.
struct ClaimFixture {
    explicit ClaimFixture(MiniGamesGame& g) : root(g.Make("ClaimTab")) {
        root.SetActive(false);
        Engine::Object& object = g.Make("Claim", &root);
        Engine::UI::Button& b = object.AddComponent<Engine::UI::Button>();
        // Starts disabled, so an enabled button later on proves that the claim component switched
        // it on.
        b.interactable = false;
        claim = &object.AddComponent<MiniGamesClaimTokenButton>();
        claim->button = &b;
        claim->buttonText = &g.MakeText("Text", &object);
        claim->tokenAmountText = &g.MakeText("Amount", &object);
        claim->reflectionGO = &g.Make("Shine", &object);
    }
    Engine::Object& root;
    MiniGamesClaimTokenButton* claim = nullptr;
};

}  // namespace

TEST(MiniGamesClaim, FirstClaimIsReadyAtOnceThenCountsDown) {
    MiniGamesGame g(0, 1);
    ClaimFixture fixture(g);
    fixture.root.SetActive(true);
    MiniGamesClaimTokenButton& c = *fixture.claim;
    EXPECT_TRUE(c.isReadyToCollect);
    EXPECT_EQ(c.buttonText->text, "CLAIM!");
    EXPECT_TRUE(c.button->interactable);
    EXPECT_EQ(c.tokenAmountText->text, "5");
    // Merely showing the tab for the first time already stores a time stamp, before anything is
    // claimed.
    EXPECT_FALSE(Rotamint::Managers::DateMaster::GetLastLoginTimeMiniGames().empty());

    ASSERT_TRUE(c.button->Click());
    EXPECT_EQ(Game::Score().token, 5);
    EXPECT_EQ(Game::Score().tokenGainStreak, 1);
    EXPECT_EQ(g.game.prefs.GetInt("EverClaimedToken"), 1);
    // The test began in phase 1, so the first claim is also what moves the tutorial on to phase 2.
    EXPECT_EQ(Game::Ui().miniGameTutorialPhase, 2);
    const auto claims = g.Events("token_claim");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].params,
              (Params{{"back_to_back_day", "1"}, {"amount", "5"}, {"current_map", "1"}}));
    EXPECT_FALSE(c.isReadyToCollect);
    EXPECT_EQ(c.buttonText->text, "04:00:00");
    EXPECT_FALSE(c.button->interactable);
    EXPECT_FALSE(c.reflectionGO->ActiveSelf());
    // The amount shown is already that of the next claim, the second entry of 5, 10 and 15.
    EXPECT_EQ(c.tokenAmountText->text, "10");
    // Click reports false for a button that is not interactable, so a second claim during the wait
    // pays nothing.
    EXPECT_FALSE(c.button->Click());

    g.Rt().Clock().Advance(90 * Minute);
    g.Rt().RunSeconds(1.05);  // the step a second later counts that second too
    EXPECT_EQ(c.buttonText->text, "02:29:59");

    // 90 + 150 minutes complete the wait of 240, counted from the first claim.
    g.Rt().Clock().Advance(150 * Minute);
    g.Rt().RunSeconds(1.05);
    EXPECT_TRUE(c.isReadyToCollect);
    EXPECT_EQ(c.buttonText->text, "CLAIM!");
    ASSERT_TRUE(c.button->Click());
    // The second claim adds 10 to the 5 already held.
    EXPECT_EQ(Game::Score().token, 15);
}

TEST(MiniGamesClaim, ALongStreakKeepsPayingTheLastAmount) {
    MiniGamesGame g(0);
    ClaimFixture fixture(g);
    // Nine earlier claims make this one the tenth, far beyond the three amounts configured, so the
    // last one, 15, is paid. The streak itself keeps counting, and the event reports day 10.
    Game::Score().tokenGainStreak = 9;
    fixture.root.SetActive(true);
    ASSERT_TRUE(fixture.claim->button->Click());
    EXPECT_EQ(Game::Score().token, 15);
    EXPECT_EQ(g.Events("token_claim")[0].params[0],
              (std::pair<std::string, std::string>{"back_to_back_day", "10"}));
}

TEST(MiniGameTutorial, EachAdvanceIsReportedAndTheFourthFinishes) {
    MiniGamesGame g(0, 0);
    Rotamint::UI::UIManager& ui = Game::Ui();
    // Six calls are more than the tutorial needs. The phase stops at 5 and four events are queued,
    // so calls past the end neither advance nor report anything.
    for (int i = 0; i < 6; ++i)
        ui.IncreaseMiniGameTutorialPhaseValue();
    EXPECT_EQ(ui.miniGameTutorialPhase, 5);
    EXPECT_EQ(g.game.prefs.GetInt("miniGameTutorialPhase"), 5);
    const auto steps = g.Events("mini_game_tutorial_step_passed");
    ASSERT_EQ(steps.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].level, i + 1);
        EXPECT_EQ(steps[i].params, (Params{{"current_money", "1000"}, {"current_map", "1"}}));
    }
}

TEST(MiniGameTutorial, OnlyTheSlotMachineOpensAtItsStep) {
    // Ten tokens cover both prices, 2 and 3, so a refused tap can only come from the tutorial
    // being in phase 2.
    MiniGamesGame g(10, 2);
    std::vector<MiniGamePlayItButton*> buttons;
    std::vector<Engine::Object*> games;
    for (int index : {0, 1}) {
        Engine::Object& game = g.Make("Game" + std::to_string(index));
        game.SetActive(false);
        games.push_back(&game);
        Engine::Object& object = g.Make("PlayIt" + std::to_string(index));
        object.SetActive(false);
        object.AddComponent<Engine::UI::Button>();
        MiniGamePlayItButton& b = object.AddComponent<MiniGamePlayItButton>();
        b.index = index;
        b.targetMiniGame = &game;
        b.costText = &g.MakeText("Cost", &object);
        object.SetActive(true);
        buttons.push_back(&b);
    }
    g.Rt().Frame();
    EXPECT_EQ(buttons[1]->costText->text, "3 <sprite=0>");

    // The refused game has to be tapped first, because a successful tap on game 0 moves the phase
    // to 3.
    buttons[1]->GetComponent<Engine::UI::Button>()->Click();
    EXPECT_FALSE(games[1]->ActiveSelf());
    buttons[0]->GetComponent<Engine::UI::Button>()->Click();
    EXPECT_TRUE(games[0]->ActiveSelf());
    EXPECT_EQ(Game::Ui().miniGameTutorialPhase, 3);
    // The first queued tap belongs to game 0, which also shows that the refused tap on game 1 was
    // not reported.
    EXPECT_EQ(g.Events("mini_game_tap")[0].params,
              (Params{{"game_index", "0"}, {"current_map", "1"}}));

    // The tab cannot be closed by its own button until the tutorial ends.
    Engine::Object& close = g.Make("TabClose");
    close.AddComponent<Engine::UI::Button>();
    close.AddComponent<MiniGamesTabCloseButton>();
    // The tab is opened directly, without its button, and the half second after the click leaves
    // time for a delayed close to show up.
    Game::Ui().miniGamesGO->SetActive(true);
    close.GetComponent<Engine::UI::Button>()->Click();
    g.Rt().RunSeconds(0.5);
    EXPECT_TRUE(Game::Ui().miniGamesGO->ActiveSelf());
}

TEST(MiniGamesButton, LockedTapOnlyPlaysTheLabel) {
    MiniGamesGame g(10);
    g.game.prefs.SetInt("isMiniGamesButtonShowed", 0);
    Engine::Object& parent = g.Make("ButtonParent");
    Engine::Object& object = g.Make("MiniGames", &parent);
    object.SetActive(false);
    MiniGamesButton& m = object.AddComponent<MiniGamesButton>();
    m.button = &object.AddComponent<Engine::UI::Button>();
    m.floatingText = &g.Make("Locked", &object);
    m.floatingText->SetActive(false);
    m.header = &g.Make("Header", &object);
    object.SetActive(true);
    g.Rt().Frame();
    // A locked button stays visible, unlike on the live-event map, where its parent is switched
    // off.
    EXPECT_TRUE(parent.ActiveSelf());

    m.OnTap();
    EXPECT_EQ(g.Events("win_button_tap_locked").size(), 1u);
    EXPECT_TRUE(m.floatingText->ActiveSelf());
    EXPECT_FALSE(m.header->ActiveSelf());
    EXPECT_FALSE(Game::Ui().miniGamesGO->ActiveSelf());
    // The label and the header swap back within 1.6 seconds, and the label is left at height 20.
    g.Rt().RunSeconds(1.6);
    EXPECT_FALSE(m.floatingText->ActiveSelf());
    EXPECT_TRUE(m.header->ActiveSelf());
    EXPECT_EQ(m.floatingText->GetTransform().localPosition.y, 20);

    // The preference is read at the tap, so unlocking takes effect without activating the button
    // again.
    g.game.prefs.SetInt("isMiniGamesButtonShowed", 1);
    m.OnTap();
    EXPECT_TRUE(Game::Ui().miniGamesGO->ActiveSelf());
    EXPECT_EQ(g.Events("win_button_tap").size(), 1u);
}

TEST(MiniGamesButton, AbsentOnTheLiveEventMap) {
    MiniGamesGame g;
    // Map 0 is the live event's. The value must be written before the button is activated and the
    // frame runs, since that is when the button decides whether to hide its parent.
    g.game.prefs.SetInt("openLevel", 0);
    Engine::Object& parent = g.Make("ButtonParent");
    Engine::Object& object = g.Make("MiniGames", &parent);
    object.SetActive(false);
    MiniGamesButton& m = object.AddComponent<MiniGamesButton>();
    m.button = &object.AddComponent<Engine::UI::Button>();
    object.SetActive(true);
    g.Rt().Frame();
    EXPECT_FALSE(parent.ActiveSelf());
}
