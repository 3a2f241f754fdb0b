/*
 * Checks the texts of the upgrade menu and the way the menu opens and closes, both through the
 * launched game's UIManager. For the texts, Wire points the manager's label references at plain
 * objects; the test then sets levels in ScoreManager, calls ChangeMenuLevels and reads the labels
 * at once, without running a frame. Remote switches decide which rows are written, and since one
 * is changed between two calls, the manager has to read it anew on each call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::UIManager;
using TestSupport::Game;

namespace {

// The objects of one menu row, owned by the runtime. The parents are kept too, because a maxed row
// hides one of them and moves the other.
struct Labels {
    Engine::Object* startParent = nullptr;
    Engine::Object* nextParent = nullptr;
    Engine::Object* arrow = nullptr;
    Engine::UI::Text* start = nullptr;
    Engine::UI::Text* next = nullptr;
};

// Takes UIManager's own references and fills them in, so the next ChangeMenuLevels writes to these
// objects. Each text gets its own parent, which lets the start value be hidden while the next
// value stays.
Labels Wire(Engine::Runtime& rt, Engine::Ref<Engine::UI::Text>& start,
            Engine::Ref<Engine::UI::Text>& next, Engine::Ref<Engine::Object>& arrow) {
    Labels l;
    Engine::Object& row = rt.CreateObject("Row");
    l.startParent = &rt.CreateObject("StartParent", &row);
    l.nextParent = &rt.CreateObject("NextParent", &row);
    l.arrow = &rt.CreateObject("Arrow", &row);
    l.start = &rt.CreateObject("Start", l.startParent).AddComponent<Engine::UI::Text>();
    l.next = &rt.CreateObject("Next", l.nextParent).AddComponent<Engine::UI::Text>();
    // Marks a label that was never written, which is how a skipped row is recognised.
    l.start->text = l.next->text = "untouched";
    start = Engine::Ref<Engine::UI::Text>(l.start);
    next = Engine::Ref<Engine::UI::Text>(l.next);
    arrow = Engine::Ref<Engine::Object>(l.arrow);
    return l;
}

}  // namespace

TEST(UpgradeMenuLabels, RowsAndTheirMaxedForms) {
    Game game(1, 1000, true, [] {
        Game::Ab().isNewUpgradeMenuOn = false;
        Game::Ab().isNewOfflineEarningActive = false;
    });
    UIManager& ui = Game::Ui();
    auto& score = Game::Score();
    Labels income = Wire(game.Rt(), ui.incomeStartValue, ui.incomeNextValue, ui.incomeArrow);
    Labels offline = Wire(game.Rt(), ui.offlineEarningStartValue, ui.offlineEarningNextValue,
                          ui.offlineEarningArrow);
    Labels luck = Wire(game.Rt(), ui.luckStartValue, ui.luckNextValue, ui.luckArrow);
    Labels clicker =
        Wire(game.Rt(), ui.autoClickerStartValue, ui.autoClickerNextValue, ui.autoClickerArrow);
    // Unlike the default position, so a moved label can be told from one left in place.
    ui.menuMaxValueMaxPosition = {5, 6, 0};

    // Level 3 gives 7.5 and the next level 10. The fraction is cut off, hence "+%7" and not "+%8".
    score.incomeMultiplierPerLevel = 2.5f;
    score.incomeLevel = 3;
    score.offlineEarningLevel = 60;  // the old formula's cap, price still in reach
    score.offlineEarningIncreasePerLevel = 1;
    ui.ChangeMenuLevels();
    EXPECT_EQ(income.start->text, "+%7");
    EXPECT_EQ(income.next->text, "+%10");
    EXPECT_TRUE(income.arrow->ActiveSelf());
    const auto& incomes = Game::Board().gearIncomesPerLevel;
    const auto g = static_cast<size_t>(score.maxGearLevelAmongAllLevels);
    // Guards the index used in the next line.
    ASSERT_LT(g, incomes.size());
    // The next level, 61, at 1 percent per level: 61 percent of what the best gear earns in the
    // 3600 seconds of an hour.
    const float w61 = 1.0f * 61 / 100 * 3600 * static_cast<float>(incomes[g]);
    EXPECT_EQ(offline.next->text, UIManager::MoneyFormat(w61) + "/h");
    // The form of a maxed row: the arrow and the start value go, and the next value moves to
    // menuMaxValueMaxPosition.
    EXPECT_FALSE(offline.arrow->ActiveSelf());
    EXPECT_FALSE(offline.startParent->ActiveSelf());
    EXPECT_EQ(offline.nextParent->GetTransform().localPosition, (Engine::Vector3{5, 6, 0}));
    // The old menu writes only its three rows.
    EXPECT_EQ(luck.next->text, "untouched");

    Game::Ab().isNewUpgradeMenuOn = true;
    // 400 levels at 3 each would be 1200, but the label stops at 400 and the row takes its maxed
    // form.
    score.luckLevel = 400;
    score.luckMultiplierPerLevel = 3;
    // Level 1 times 5 gives the start value of 5, and level 2 the next value of 10.
    score.autoClickerUpgradeLevel = 1;
    score.autoClickerMultiplierPerLevel = 5;
    ui.ChangeMenuLevels();
    EXPECT_EQ(luck.next->text, "+%400");
    EXPECT_FALSE(luck.arrow->ActiveSelf());
    EXPECT_EQ(clicker.start->text, "+5 sec");
    EXPECT_EQ(clicker.next->text, "+10 secs");
}

TEST(UpgradeMenuToggle, OpensAtOnceAndClosesAfterItsAnimation) {
    Game game;
    UIManager& ui = Game::Ui();
    ASSERT_NE(ui.upMenu.Get(), nullptr);
    // One call serves both directions and goes by the menu's current state. Opening takes effect
    // at once, before any frame runs.
    ui.ChangeUpMenuActivity();
    EXPECT_TRUE(ui.upMenu->ActiveSelf());
    EXPECT_TRUE(Game::Levels().isInMenu);
    ui.ChangeUpMenuActivity();
    // The menu stays active while it animates: it is still there 0.3 s after the second call and
    // gone by 0.6 s.
    game.Rt().RunSeconds(0.3);
    EXPECT_TRUE(ui.upMenu->ActiveSelf());
    game.Rt().RunSeconds(0.3);
    EXPECT_FALSE(ui.upMenu->ActiveSelf());
}
