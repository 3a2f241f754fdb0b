/*
 * Follows the tutorial from its first step to its end through what the player sees: step counter,
 * captions, the guiding hand and the HUD buttons. UIManager's tutorialPhase drives it all; it
 * counts from 0, while the counter text shows the phase plus one out of seven. Cases start at a
 * saved phase, advance by buying a gear or by calling IncreaseTutorialPhaseValue, and run the
 * clock between checks because panels and the hand are animated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::UIManager;
using TestSupport::Game;

namespace {

bool Shown(const Engine::Ref<Engine::Object>& object) {
    return object.Get() && object->ActiveSelf();
}

std::string Counter() {
    return Game::Ui().tutorialStepCounter->text;
}

Engine::Vector3 HandAt() {
    return Game::Ui().handUI->GetTransform().Position();
}

// Projects a board object through the main camera so that it can be compared with the hand's
// position. Depth is set to zero because only x and y matter on the screen.
Engine::Vector3 ScreenPointOf(const Engine::Object& object) {
    Engine::Vector3 p =
        Engine::Camera::Main()->WorldToScreenPoint(object.GetTransform().Position());
    return {p.x, p.y, 0};
}

// A fresh install whose tutorial starts at the saved step.
struct Tutorial {
    // The callback runs while game is still being constructed and reaches it through this, so it
    // may use only what Game has already set up by then, here prefs.
    explicit Tutorial(int savedStep = 0)
        : game(1, 0, false, [this, savedStep] { game.prefs.SetInt("tutorialPhase", savedStep); }) {}
    Game game;
};

}  // namespace

TEST(UIManagerTutorial, AFreshPlayerIsShownTheGearButtonWithAPulsingHand) {
    Tutorial t;
    UIManager& ui = Game::Ui();
    t.game.Rt().RunSeconds(0.1);
    EXPECT_EQ(Counter(), "Tutorial 1/7");
    EXPECT_TRUE(Shown(ui.buyParent));
    EXPECT_FALSE(Shown(ui.dragParent));
    EXPECT_EQ(ui.gearCostText->text, "FREE");
    EXPECT_LT(ui.tutorialParent->GetTransform().localScale.x, 0.5f);  // growing in
    ASSERT_TRUE(Shown(ui.handUI));
    Engine::Vector3 button = ui.gearButton->GetObject().GetTransform().Position();
    EXPECT_NEAR(HandAt().x, button.x, 1e-3);
    // The hand sits above the button by 0.035 of a 1920-high screen, which is 67.2 units.
    EXPECT_NEAR(HandAt().y, button.y + 0.035f * 1920, 1e-3);

    // The hand grows by 1.3 and back, again and again.
    const float rest = 1;  // the scene's
    float biggest = 0;
    // The first 24 frames must contain the peak of the pulse and the next 24 its return to rest.
    // Extremes are collected over each window, so the test does not depend on the exact frame of
    // either.
    for (int i = 0; i < 24; ++i) {
        t.game.Rt().Frame();
        biggest = std::max(biggest, ui.handUI->GetTransform().localScale.x);
    }
    EXPECT_NEAR(biggest, rest * 1.3f, 0.02f);
    float smallest = biggest;
    for (int i = 0; i < 24; ++i) {
        t.game.Rt().Frame();
        smallest = std::min(smallest, ui.handUI->GetTransform().localScale.x);
    }
    EXPECT_NEAR(smallest, rest, 0.02f);
    EXPECT_NEAR(ui.tutorialParent->GetTransform().localScale.x, 1, 1e-3);
    for (int i = 0; i < 6; ++i)
        t.game.Rt().Frame();
    EXPECT_GT(ui.handUI->GetTransform().localScale.x, rest * 1.05f);  // pulsing once more
    EXPECT_FALSE(Shown(ui.upButton));
}

TEST(UIManagerTutorial, TheBoughtGearIsDraggedToTheFirstSlotAgainAndAgain) {
    Tutorial t;
    UIManager& ui = Game::Ui();
    t.game.Rt().RunSeconds(0.2);
    // Buying the gear is what advances the phase from 0 to 1; the test does not raise it by hand.
    Game::Score().AddNewGear(true, 1, true, false);
    ASSERT_EQ(ui.tutorialPhase, 1);
    ASSERT_FALSE(Game::Score().gears.empty());
    EXPECT_EQ(Counter(), "Tutorial 2/7");
    EXPECT_NE(ui.gearCostText->text, "FREE");  // the real price replaces it

    t.game.Rt().RunSeconds(0.3);  // the caption swaps once the panel has shrunk
    EXPECT_TRUE(Shown(ui.dragParent));
    EXPECT_FALSE(Shown(ui.buyParent));
    const Engine::Vector3 to = ScreenPointOf(*Game::Board().gearParents[0]);
    // This is 1.6 s after the purchase, with the hand resting at the slot. The next wait brings it
    // to 2.05 s, just after the restart, when the hand has already left the gear a little; hence a
    // comparison of distances instead of an exact position.
    t.game.Rt().RunSeconds(1.3);  // the slide has reached the first slot
    EXPECT_NEAR(HandAt().x, to.x, 1e-2);
    EXPECT_NEAR(HandAt().y, to.y, 1e-2);
    t.game.Rt().RunSeconds(0.45);  // two seconds after it began, it starts over at the gear
    const Engine::Vector3 from = ScreenPointOf(Game::Score().gears[0]->GetObject());
    const float nearGear = std::hypot(HandAt().x - from.x, HandAt().y - from.y);
    const float nearSlot = std::hypot(HandAt().x - to.x, HandAt().y - to.y);
    EXPECT_LT(nearGear, nearSlot);
}

TEST(UIManagerTutorial, ASavedStepResumesWithItsCounterAndCaption) {
    const std::vector<std::pair<int, std::string>> cases = {
        {2, "Tutorial 3/7"}, {3, "Tutorial 4/7"}, {4, "Tutorial 5/7"}, {6, "Tutorial 7/7"}};
    for (const auto& [step, counter] : cases) {
        // Each saved step gets its own game, destroyed at the end of the pass, so the UIManager
        // reference has to be fetched again every time.
        Tutorial t(step);
        UIManager& ui = Game::Ui();
        t.game.Rt().RunSeconds(0.5);
        EXPECT_EQ(Counter(), counter) << step;
        EXPECT_EQ(Shown(ui.mergeParent), step == 4) << step;
        EXPECT_EQ(Shown(ui.clickParent), step == 2 || step == 6) << step;
        EXPECT_EQ(Shown(ui.buyParent), step == 3) << step;
        EXPECT_TRUE(Shown(ui.handUI)) << step;
    }
}

TEST(UIManagerTutorial, EachStepIsSentAndSavedAndTheLastRevealsTheHudOnce) {
    Tutorial t;
    KestruneSDK::KestruneCore& core = TestSupport::AddAnalytics(t.game.Rt());
    UIManager& ui = Game::Ui();
    t.game.Rt().RunSeconds(0.2);
    // The fraction shows that the money sent is cut off, not rounded: 42.75 goes out as 42, where
    // rounding would give 43.
    Game::Score().money = 42.75;
    for (int i = 0; i < 7; ++i) {
        ui.IncreaseTutorialPhaseValue();
        t.game.Rt().RunSeconds(0.1);
    }
    EXPECT_EQ(t.game.prefs.GetInt("tutorialPhase", 0), 7);
    const auto sent = TestSupport::Queued(core, "tutorial_step_passed");
    ASSERT_EQ(sent.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // The level sent is the phase just reached, so the first increase, from 0 to 1, reports 1
        // and the last reports 7.
        EXPECT_EQ(sent[i].level, i + 1);
        EXPECT_EQ(sent[i].params, (std::vector<std::pair<std::string, std::string>>{
                                      {"current_money", "42"}, {"current_map", "1"}}));
    }
    for (const Engine::Ref<Engine::Object>& shown :
         {ui.upButton, ui.leaderBoardButton, ui.trashBinParent, ui.freeGearButton})
        EXPECT_TRUE(Shown(shown));
    EXPECT_FALSE(Shown(ui.handUI));
    EXPECT_FALSE(ui.tutorialStepCounter->GetObject().ActiveSelf());
    // The caption is hidden only after its shrinking animation, unlike the hand and the counter,
    // which are already gone.
    t.game.Rt().RunSeconds(0.3);
    EXPECT_FALSE(Shown(ui.clickParent));  // the last caption shrank away

    // Past the end nothing changes any more.
    ui.tutorialPhase = 8;
    ui.IncreaseTutorialPhaseValue();
    EXPECT_EQ(ui.tutorialPhase, 8);
    EXPECT_EQ(TestSupport::Queued(core, "tutorial_step_passed").size(), 7u);
}
