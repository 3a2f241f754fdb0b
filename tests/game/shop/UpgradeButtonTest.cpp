/*
 * Checks the buttons around the upgrade menu: buying by holding, the free upgrade paid with a
 * ticket, and the shake that draws attention to the menu button. Presses and releases are direct
 * calls, while buying and timing happen as frames run, so the tests step frames and compare levels
 * in ScoreManager before and after. Each new button gets one frame before it is used, so that it
 * has started.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/UpButton.h"
#include "game/shop/UpgradeButton.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::IncomeButton;
using Rotamint::IncomeFreeButton;
using Rotamint::UpButton;
using TestSupport::Game;

namespace {

Engine::UI::PointerEvent Touch() {
    return {};
}

// Levels bought in each frame while the income button is held (money never runs out).
std::vector<int64_t> HeldSteps(Game& game, IncomeButton& button, int frames) {
    std::vector<int64_t> perFrame;
    // The press is never released here. Callers rely on the button still being held when this
    // returns.
    button.OnPointerDown(Touch());
    for (int i = 0; i < frames; ++i) {
        // Read around a single frame, so each entry is what that frame alone bought; entry 0
        // belongs to the frame right after the press.
        int64_t before = Game::Score().incomeLevel;
        game.Rt().Frame();
        perFrame.push_back(Game::Score().incomeLevel - before);
    }
    return perFrame;
}

}  // namespace

TEST(UpgradeButtonHold, ATapBuysOneLevel) {
    Game game(1, 1e40);
    auto& button = game.Rt().CreateObject("Income").AddComponent<IncomeButton>();
    game.Rt().RunFrames(1);
    int64_t level = Game::Score().incomeLevel;
    button.OnPointerDown(Touch());
    // Pressing only marks the button as held and the update does the buying, so a press released
    // in between buys nothing.
    button.OnPointerUp(Touch());  // released before the frame's update
    game.Rt().RunFrames(1);
    EXPECT_EQ(Game::Score().incomeLevel, level);

    button.OnPointerDown(Touch());
    game.Rt().RunFrames(1);
    button.OnPointerUp(Touch());
    // Two more seconds would bring further levels if the release had not ended the hold.
    game.Rt().RunSeconds(2);
    EXPECT_EQ(Game::Score().incomeLevel, level + 1);
}

TEST(UpgradeButtonHold, SpeedsUpToTenLevelsAFrame) {
    Game game(1, 1e40);
    auto& button = game.Rt().CreateObject("Income").AddComponent<IncomeButton>();
    game.Rt().RunFrames(1);
    // Eight seconds at 60 frames a second.
    std::vector<int64_t> steps = HeldSteps(game, button, 60 * 8);

    int singles = 0;
    // Stays 0 if no frame ever buys ten levels, and the lower bound below then fails.
    size_t firstFast = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == 10) {
            firstFast = i;
            break;
        }
        // Before the fast phase a frame buys one level or none, so adding the steps up counts the
        // single purchases.
        ASSERT_LE(steps[i], 1) << "frame " << i;
        singles += static_cast<int>(steps[i]);
    }
    EXPECT_EQ(singles, 21);
    EXPECT_EQ(steps[0], 1);  // the press's own frame buys
    // About 7.6 s of shrinking intervals, each rounded up to whole frames.
    EXPECT_GT(firstFast, size_t{60 * 7});
    // 7.6 s is about frame 456, inside the allowed range of 421 to 479.
    EXPECT_LT(firstFast, size_t{60 * 8});
    for (size_t i = firstFast; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], 10) << "frame " << i;

    // A focus change ends the hold.
    button.OnAppFocus(false);
    int64_t level = Game::Score().incomeLevel;
    game.Rt().RunFrames(5);
    EXPECT_EQ(Game::Score().incomeLevel, level);
}

TEST(UpgradeButtonHold, WithoutMoneyTheHoldBuysNothing) {
    Game game(1, 0);
    auto& button = game.Rt().CreateObject("Income").AddComponent<IncomeButton>();
    game.Rt().RunFrames(1);
    int64_t level = Game::Score().incomeLevel;
    HeldSteps(game, button, 120);
    EXPECT_EQ(Game::Score().incomeLevel, level);
    // Failing to pay does not end the hold: after 120 frames without a purchase the button still
    // counts as pressed.
    EXPECT_TRUE(button.isClicking);
}

TEST(UpgradeFreeButton, LabelAndGrantFollowTheRemoteAmount) {
    struct Case {
        int32_t amount;
        const char* label;
    };
    // An amount of 1 leaves out the multiplier but keeps the space after "FREE".
    for (const Case& c : {Case{1, "FREE "}, Case{3, "FREE x3"}}) {
        Game game(1, 1000, true, [&] { Game::Ab().upgradeScreenRwIncreaseAmount = c.amount; });
        Engine::Object& object = game.Rt().CreateObject("IncomeFree");
        auto& label = object.AddComponent<Engine::UI::Text>();
        auto& button = object.AddComponent<IncomeFreeButton>();
        button.text = Engine::Ref<Engine::UI::Text>(&label);
        game.Rt().RunFrames(1);
        EXPECT_EQ(label.text, c.label);

        // A held ticket pays half a second later; presses meanwhile are ignored.
        Game::Score().ticket = 2;
        int64_t level = Game::Score().incomeLevel;
        // There are tickets for both presses, so a second press that was not ignored would raise
        // the level by twice the amount.
        button.OnPointerDown(Touch());
        button.OnPointerDown(Touch());
        EXPECT_TRUE(button.isClicked);
        game.Rt().RunSeconds(0.6);
        EXPECT_FALSE(button.isClicked);
        EXPECT_EQ(Game::Score().incomeLevel, level + c.amount) << c.amount;
    }
}

TEST(UpButton, AClickPostponesTheNextShake) {
    Game game(1, 1000);
    Engine::Object& object = game.Rt().CreateObject("Up");
    auto& up = object.AddComponent<UpButton>();
    // The button is not the scene's own, so its shake is set up by hand. With no strength it would
    // not move visibly.
    up.strength = 20;
    up.vibrato = 10;
    up.randomness = 90;
    game.Rt().RunFrames(1);
    const Engine::Vector3 rest = object.GetTransform().localPosition;
    auto moved = [&] { return object.GetTransform().localPosition != rest; };

    // The click comes at 179 s. At 180.5 s the first countdown would have run out, yet nothing
    // moves. At 359.3 s, 180.3 s after the click, the shake is under way.
    game.Rt().RunSeconds(179);
    up.OnPointerClick({});  // opens the menu, and the 180 s count again
    EXPECT_TRUE(Game::Ui().upMenu.Get() == nullptr || Game::Ui().upMenu->ActiveSelf());
    game.Rt().RunSeconds(1.5);
    EXPECT_FALSE(moved());
    game.Rt().RunSeconds(178.8);
    EXPECT_TRUE(moved());
}
