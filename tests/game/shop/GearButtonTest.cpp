/*
 * Tests the button that sells gears: the level it starts with, what a press buys, and when the
 * next level is drawn. The level is saved per map and lifted to the map number when that switch is
 * on. A press has no effect while a menu is open. The last test uses the button the UI manager
 * holds and fixes the odds so that the drawn level reveals the order of events.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/GearButton.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::GearButton;
using TestSupport::Game;

namespace {

GearButton& AddButton(Game& game, Engine::UI::Text*& label) {
    Engine::Object& object = game.Rt().CreateObject("Buy");
    label = &object.AddComponent<Engine::UI::Text>();
    auto& button = object.AddComponent<GearButton>();
    button.levelText = Engine::Ref<Engine::UI::Text>(label);
    game.Rt().RunFrames(2);  // starts, then waits out the first frame
    return button;
}

}  // namespace

TEST(GearButton, TakesTheSavedLevelOfItsMapAndRaisesItToTheMapNumber) {
    Game game(3, 1e9, true, [] { Game::Ab().isMinGearEqualToLevelNumber = true; });
    game.prefs.SetInt("gearButtonLv3", 2);  // below the map number: raised
    Engine::UI::Text* label = nullptr;
    GearButton& button = AddButton(game, label);
    EXPECT_EQ(button._levelIndex, 3);
    EXPECT_EQ(button.level, 3);
    EXPECT_EQ(label->text, "3");

    button.level = 5;
    // The key ends in the map number, so map 3 keeps a level of its own.
    button.SaveLevel();
    EXPECT_EQ(game.prefs.GetInt("gearButtonLv3"), 5);
}

TEST(GearButton, APressBuysItsLevelUnlessAMenuIsOpen) {
    Game game(1, 1e9);
    Engine::UI::Text* label = nullptr;
    GearButton& button = AddButton(game, label);
    auto& score = Game::Score();
    const size_t gears = score.gears.size();
    Game::Levels().isInMenu = true;
    button.OnPointerDown({});
    EXPECT_EQ(score.gears.size(), gears);
    Game::Levels().isInMenu = false;
    // Read before the press, because buying may change the level on offer.
    const int32_t offered = button.level;
    button.OnPointerDown({});
    ASSERT_EQ(score.gears.size(), gears + 1);
    EXPECT_EQ(score.gears.back()->level, offered);
}

TEST(GearButton, DrawsTheNextLevelBeforeANewGearRaisesTheHighestLevel) {
    // Below five nothing but level 1 comes out; from five on every draw gives level 2.
    Game game(1, 1e9, true, [] {
        Game::Ab().buyGearsIncreaseCountEveryXLevel = 5;
        Game::Ab().luckFactorForBuyGears = 100;
        Game::Ab().min1LvlChanceForBuyGears = 0;
    });
    auto& score = Game::Score();
    // One below the threshold of five, so a draw made now can only give 1.
    score.maxGearLevel = 4;
    Engine::Object* object = Game::Ui().gearButtonSc.Get();
    ASSERT_NE(object, nullptr);
    GearButton* button = object->GetComponent<GearButton>();
    ASSERT_NE(button, nullptr);
    // Placing a level 7 gear lifts the highest level from 4 to 7. A draw made after that would be
    // past the threshold and give 2, so the 1 checked below shows that the draw came first.
    ASSERT_TRUE(score.InstantiateNewGear(0, 7, false, true, true));
    EXPECT_EQ(score.maxGearLevel, 7);
    EXPECT_EQ(button->level, 1);  // drawn at the highest level 4
}
