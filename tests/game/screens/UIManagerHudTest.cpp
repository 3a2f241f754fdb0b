/*
 * Checks how UIManager turns the economy's numbers into HUD texts, button states and saved income
 * figures. A test builds a Game, puts values into the ScoreManager, the board or the preferences,
 * runs a refresh on the UIManager and then reads the widgets back. UpdateIncrementals writes the
 * price texts, while ChangeButtonsActivities decides pressability and colour, so a test about a
 * whole row has to call both. Settings that must be in place at startup go into the lambda given
 * to Game; values changed later are seen only after the next refresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::MainGear;
using Rotamint::OutsideGear;
using Rotamint::Managers::ScoreManager;
using Rotamint::UI::UIManager;
using TestSupport::Game;

namespace {

// Ends in a space, so the number can be appended directly: a price of 1500 is expected as this
// prefix followed by "1.5K".
constexpr std::string_view Rotated = "<rotate=60> <sprite=0> <rotate=0> ";

// An unassigned reference reads as "(none)", so a missing text fails the comparison and names
// itself instead of being dereferenced.
std::string TextOf(const Engine::Ref<Engine::UI::Text>& text) {
    return text.Get() ? text->text : "(none)";
}

// Unscoped on purpose of use: a row streams into the trace messages as its plain number, so Income
// appears as 0 and X2Income as 5.
enum Row { Income, GearSpeed, Offline, Luck, AutoClicker, X2Income };

// Puts an upgrade past its table levels with the given cached price.
void SetPrice(ScoreManager& s, Row row, double price) {
    // Level and price are set together because the cached price only counts once the level is past
    // the table. Other rows keep their values, which lets one Game serve several cases in turn.
    switch (row) {
        case Income:
            s.incomeLevel = 10, s.lastIncomeCost = price;
            break;
        case GearSpeed:
            s.gearSpeedLevel = 10, s.lastGearSpeedCost = price;
            break;
        case Offline:
            s.offlineEarningLevel = 10, s.lastOfflineEarningCost = price;
            break;
        case Luck:
            s.luckLevel = 10, s.lastLuckCost = price;
            break;
        case AutoClicker:
            s.autoClickerUpgradeLevel = 10, s.lastAutoClickerCost = price;
            break;
        case X2Income:
            s.x2IncomeLevel = 10, s.lastx2IncomeCost = price;
            break;
    }
}

// Borrowed pointers to the widgets of one upgrade row. The UIManager's references stay the owners,
// so a RowFields must not be kept beyond the Game it was read from.
struct RowFields {
    Engine::UI::Button* button;
    Engine::UI::Text* cost;
    Engine::Object* free;
    Engine::UI::Image* image;
    Engine::Object* reflection;
};

// Maps a row to its widgets so that one set of assertions can serve all six rows. It reads the
// references at the time of the call, so call it after the Game has started.
RowFields FieldsOf(UIManager& ui, Row row) {
    switch (row) {
        case Income:
            return {ui.incomeButton.Get(), ui.incomeCost.Get(), ui.incomeButtonFree.Get(),
                    ui.incomeButtonImage.Get(), ui.incomeButtonReflection.Get()};
        case GearSpeed:
            return {ui.gearSpeedButton.Get(), ui.gearSpeedCost.Get(), ui.gearSpeedButtonFree.Get(),
                    ui.gearSpeedButtonImage.Get(), ui.gearSpeedButtonReflection.Get()};
        case Offline:
            return {ui.offlineEarningButton.Get(), ui.offlineEarningCost.Get(),
                    ui.offlineEarningButtonFree.Get(), ui.offlineEarningButtonImage.Get(),
                    ui.offlineEarningButtonReflection.Get()};
        case Luck:
            return {ui.luckButton.Get(), ui.luckCost.Get(), ui.luckButtonFree.Get(),
                    ui.luckButtonImage.Get(), ui.luckButtonReflection.Get()};
        case AutoClicker:
            return {ui.autoClickerButton.Get(), ui.autoClickerCost.Get(),
                    ui.autoClickerUpgradeButtonFree.Get(), ui.autoClickerUpgradeButtonImage.Get(),
                    ui.autoClickerUpgradeButtonReflection.Get()};
        // X2Income comes through the default branch, which also gives every path a return value. A
        // new Row value would silently get these widgets until it has its own case.
        default:
            return {ui.x2IncomeButton.Get(), ui.x2IncomeCost.Get(),
                    ui.x2IncomeUpgradeButtonFree.Get(), ui.x2IncomeUpgradeButtonImage.Get(),
                    ui.x2IncomeUpgradeButtonReflection.Get()};
    }
}

// Gears on an inactive holder: they never wake, so their fields stay as the test sets them.
struct TestGears {
    // Refers to an object made in the given runtime, so TestGears has to be created after the Game
    // and must not outlive it.
    Engine::Object& holder;
    explicit TestGears(Engine::Runtime& rt) : holder(rt.CreateObject("TestGears")) {
        // Switched off before any child exists. A gear added under an active holder could wake and
        // replace the speeds and incomes the test is about to set.
        holder.SetActive(false);
    }
    // Speeds are in degrees a second: notClicking is the idle speed behind the saved figures,
    // current the one behind the shown figure. At 90 a gear makes 90 / 360 = 0.25 turns a second.
    MainGear& Main(float notClicking, float current, int32_t tip = 1, bool locked = false) {
        MainGear& gear =
            Engine::Runtime::Get().CreateObject("Main", &holder).AddComponent<MainGear>();
        gear.notClickingSpeed = notClicking;
        gear.currentSpeed = current;
        gear.tip = tip;
        gear.isLocked = locked;
        return gear;
    }
    // The list may name the same main gear twice, and it then counts twice: income 5 with two
    // entries pays 10 a turn on map 1. An empty list makes a gear without a main gear. The entries
    // are stored as references to the owning objects, not to the components.
    OutsideGear& Turning(double income, std::initializer_list<MainGear*> mains) {
        OutsideGear& gear =
            Engine::Runtime::Get().CreateObject("Gear", &holder).AddComponent<OutsideGear>();
        gear.income = income;
        for (MainGear* m : mains)
            gear.mainGears.emplace_back(&m->GetObject());
        return gear;
    }
};

}  // namespace

// One refresh has to reach every copy of a counter, so each group of texts is compared with the
// same string. The token is the exception in form: the mini-games tab shows the bare "1.5K", the
// other places put an "x" before it.
TEST(UIManagerHud, CountersShowEachCurrencyInEveryPlaceItAppears) {
    Game game;
    UIManager& ui = Game::Ui();
    ScoreManager& s = Game::Score();
    s.money = 1234567;
    s.blueDiamond = 2500;
    s.ticket = 3;
    s.token = 1500;
    ui.UpdateMoneyText();
    ui.UpdateBlueDiamondMoneyText();
    ui.UpdateTicketText();
    ui.UpdateTokenText();

    // The list holds addresses, so the loop looks at the UIManager's own references rather than at
    // copies of them.
    for (const auto* text : {&ui.moneyText, &ui.homeTabStoreTabMoneyText,
                             &ui.homeTabStoreTabMoneyTextHeader, &ui.homeTabMapTabMoneyText})
        EXPECT_EQ(TextOf(*text), "1.2M");
    EXPECT_EQ(TextOf(ui.blueDiamondText), "2.5K");
    for (const auto* text :
         {&ui.ticketCountText, &ui.homeTabStoreTabSkipItText, &ui.homeTabStoreTabSkipItTextHeader})
        EXPECT_EQ(TextOf(*text), "x3");
    EXPECT_EQ(TextOf(ui.miniGamesTabTokenText), "1.5K");
    for (const auto* text : {&ui.storeTabTokenText, &ui.homeTabStoreTabTokenText,
                             &ui.homeTabStoreTabTokenTextHeader, &ui.homeTabMiniGamesTabTokenText})
        EXPECT_EQ(TextOf(*text), "x1.5K");
}

// Unlike the other counters' test, this one calls no UIManager method. The change goes through
// ChangeMoneyValue and the HUD has to pick it up by itself within 0.2 s of running time.
TEST(UIManagerHud, TheMoneyTextFollowsTheEconomyAfterItsRefreshDelay) {
    Game game(1, 0);
    ScoreManager& s = Game::Score();
    s.ChangeMoneyValue(1500);
    game.Rt().RunSeconds(0.2);
    EXPECT_EQ(game.Find("HUD/TopBar/MoneyParent/MoneyText").GetComponent<Engine::UI::Text>()->text,
              "1.5K");
}

// The fraction is cut off, not rounded: 999.9 shows as "$999", and the short form with one decimal
// starts at exactly 1000. In the event the same price carries the diamond sprite in place of the
// dollar sign.
TEST(UIManagerHud, TheGearPriceIsWholeBelowAThousandAndShortenedFromIt) {
    struct Case {
        double price;
        bool inEvent;
        std::string_view text;
    };
    const Case cases[] = {
        {999.9, false, "$999"},
        {1000, false, "$1.0K"},
        {1234567, false, "$1.2M"},
        {50, true, "<sprite=0>50"},  // the live event pays in blue diamonds
    };
    Game game;
    UIManager& ui = Game::Ui();
    ScoreManager& s = Game::Score();
    Rotamint::LevelHelper& board = Game::Board();
    // A start value of 0 and a multiplier of 1 take the board's own pricing out of the sum, so the
    // expected price is just the cost difference set for each case.
    board.gearCostStartValue = 0;
    board.gearCostMultiplierPerLevel = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        s.isInEvent = c.inEvent;
        // The classic and the live-event fields get equal values, so the case does not depend on
        // which pair isInEvent selects.
        s.boughtGearLevel = s.boughtGearLevelLiveEvent = 2;
        s.currentCostDifference = s.currentCostDifferenceLiveEvent = c.price;
        ui.UpdateIncrementals();
        EXPECT_EQ(TextOf(ui.gearCostText), c.text);
    }
    // While the tutorial has not begun the gear price is left as it was.
    ui.tutorialPhase = 0;
    // The last case left isInEvent on and the text at "<sprite=0>50". A refresh that ignored the
    // tutorial phase would now write a 7 there.
    s.currentCostDifference = s.currentCostDifferenceLiveEvent = 7;
    ui.UpdateIncrementals();
    EXPECT_EQ(TextOf(ui.gearCostText), "<sprite=0>50");
}

// The same 999.9 is given to both kinds of row to show the difference: income cuts it to "999",
// offline earning keeps "999.9". From 1000 on the two forms agree.
TEST(UIManagerHud, UpgradePricesCarryTheTurnedIconAndTheirRowsNumberForm) {
    struct Case {
        Row row;
        double price;
        std::string_view number;
    };
    const Case cases[] = {
        {Income, 999.9, "999"},  // income and gear speed: the whole part
        {GearSpeed, 999.9, "999"}, {Offline, 999.9, "999.9"},  // the others: the general form
        {Luck, 999.9, "999.9"},    {AutoClicker, 12.5, "12.5"},
        {X2Income, 1000, "1.0K"},  // from 1000 on, one decimal
        {Income, 1500, "1.5K"},
    };
    // The new menu must be on before startup, because the luck, auto-clicker and x2 rows are not
    // written under the old one. The Game is shared by all cases; each looks only at the row it
    // has just priced.
    Game game(1, 0, true, [] { Game::Ab().isNewUpgradeMenuOn = true; });
    UIManager& ui = Game::Ui();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.price);
        SetPrice(Game::Score(), c.row, c.price);
        ui.UpdateIncrementals();
        EXPECT_EQ(FieldsOf(ui, c.row).cost->text, std::string(Rotated) + std::string(c.number));
    }
}

// Each row has its own rule for being finished: a price ceiling for income, a top speed for gear
// speed, a level for offline earning and luck. The cases stand in pairs on both sides of a limit,
// which fixes that reaching the limit already counts.
TEST(UIManagerHud, ARowAtItsLastLevelTurnsIntoItsMaxForm) {
    struct Case {
        const char* name;
        Row row;
        // Runs after startup, so what it writes replaces the loaded values and takes effect
        // through the two refresh calls that follow it.
        std::function<void(ScoreManager&, UIManager&)> set;
        bool maxed;
    };
    const double price = 5000;
    const Case cases[] = {
        {"price at the ceiling", Income,
         [&](ScoreManager& s, UIManager& ui) { SetPrice(s, Income, price), ui.maxMoney = price; },
         true},
        {"price just below the ceiling", Income,
         [&](ScoreManager& s, UIManager& ui) {
             // nextafter gives the largest double below 5000, the closest price that must still be
             // for sale. Any tolerance in the comparison would make this case fail.
             SetPrice(s, Income, std::nextafter(price, 0.0)), ui.maxMoney = price;
         },
         false},
        {"2 x 10 + 135 reaches a top speed of 155", GearSpeed,
         [](ScoreManager& s, UIManager&) {
             // 2 x 10 + 135 = 155 meets the limit exactly. No price is set here, since the row has
             // to be finished because of its speed alone.
             s.gearSpeedIncreasePerLevel = 2, s.gearSpeedLevel = 10;
             Game::Backup().maxGearSpeed = 155;
         },
         true},
        {"2 x 10 + 135 is below a top speed of 156", GearSpeed,
         [](ScoreManager& s, UIManager&) {
             // One unit of speed is still missing. The cached price of 100 is far below the
             // billion in the wallet, so the row must come out pressable.
             s.gearSpeedIncreasePerLevel = 2, s.gearSpeedLevel = 10, s.lastGearSpeedCost = 100;
             Game::Backup().maxGearSpeed = 156;
         },
         false},
        {"offline level 60, old system", Offline,
         [](ScoreManager& s, UIManager&) {
             // Level 60 is the end only in the old offline system; the next case has the same
             // level and differs in the switch and in having a price to show.
             s.offlineEarningLevel = 60;
             Game::Ab().isNewOfflineEarningActive = false;
         },
         true},
        {"offline level 60, new system", Offline,
         [](ScoreManager& s, UIManager&) {
             s.offlineEarningLevel = 60, s.lastOfflineEarningCost = 100;
             Game::Ab().isNewOfflineEarningActive = true;
         },
         false},
        {"luck 399", Luck,
         [](ScoreManager& s, UIManager&) { s.luckLevel = 399, s.lastLuckCost = 100; }, false},
        {"luck 400", Luck, [](ScoreManager& s, UIManager&) { s.luckLevel = 400; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Game for each case, since a finished row is moved, disabled and given another
        // sprite, and the remote switches and limits are changed as well.
        Game game(1, 1e9, true, [] { Game::Ab().isNewUpgradeMenuOn = true; });
        UIManager& ui = Game::Ui();
        ScoreManager& s = Game::Score();
        c.set(s, ui);
        // Both calls are needed: the first writes the price or "MAX", the second sets whether the
        // row can be pressed and in which colour.
        ui.UpdateIncrementals();
        ui.ChangeButtonsActivities();
        const RowFields row = FieldsOf(ui, c.row);
        // The row is moved through the button's parent, so the position is read there and not on
        // the button.
        Engine::Object& holder = *row.button->GetObject().Parent();
        if (c.maxed) {
            EXPECT_EQ(row.cost->text, "MAX");
            EXPECT_EQ(row.cost->color, ui.menuMoneyDisabledColor);
            EXPECT_FALSE(row.button->interactable);
            // The component itself is switched off as well as being made non-interactable; a row
            // that is merely too expensive is only non-interactable.
            EXPECT_FALSE(row.button->IsEnabled());
            EXPECT_FALSE(row.free->ActiveSelf());
            EXPECT_FALSE(row.reflection->ActiveSelf());
            EXPECT_EQ(row.image->sprite, ui.maxSprite);
            // A finished row sits 20 units lower than one still for sale, at y 0 instead of 20.
            EXPECT_EQ(holder.GetTransform().localPosition, Engine::Vector3(300, 0, 0));
        } else {
            EXPECT_NE(row.cost->text, "MAX");
            EXPECT_TRUE(row.button->interactable);  // a billion buys it
            EXPECT_EQ(row.cost->color, ui.menuMoneyPurchasableColor);
            EXPECT_TRUE(row.free->ActiveSelf());
            EXPECT_NE(row.image->sprite, ui.maxSprite);
            EXPECT_EQ(holder.GetTransform().localPosition, Engine::Vector3(300, 20, 0));
        }
    }
}

// The limit is inclusive: 299.99 does not buy a price of 300, 300.0 does. Colour and pressability
// have to change together.
TEST(UIManagerHud, RowsArePressableExactlyWhenTheMoneyReachesThePrice) {
    Game game(1, 0, true, [] { Game::Ab().isNewUpgradeMenuOn = true; });
    UIManager& ui = Game::Ui();
    ScoreManager& s = Game::Score();
    SetPrice(s, AutoClicker, 300);
    for (double money : {299.99, 300.0}) {
        SCOPED_TRACE(money);
        s.money = money;
        // UpdateIncrementals is not called here: pressability follows the cached price and the
        // wallet directly, not the text on the button.
        ui.ChangeButtonsActivities();
        const bool affordable = money >= 300;
        EXPECT_EQ(ui.autoClickerButton->interactable, affordable);
        EXPECT_EQ(ui.autoClickerCost->color,
                  affordable ? ui.menuMoneyPurchasableColor : ui.menuMoneyDisabledColor);
    }
}

TEST(UIManagerHud, TheOldMenuLeavesTheLastThreeRowsAlone) {
    Game game(1, 0, true, [] { Game::Ab().isNewUpgradeMenuOn = false; });
    UIManager& ui = Game::Ui();
    ScoreManager& s = Game::Score();
    // Under the new menu level 400 would turn the luck row into its "MAX" form and disable its
    // button, so an untouched row is easy to tell from a refreshed one.
    s.luckLevel = 400;
    SetPrice(s, AutoClicker, 20);
    // A marker that no refresh would produce; finding it unchanged proves that neither call wrote
    // to these texts.
    ui.luckCost->text = ui.autoClickerCost->text = "before";
    ui.UpdateIncrementals();
    ui.ChangeButtonsActivities();
    EXPECT_EQ(ui.luckCost->text, "before");
    EXPECT_EQ(ui.autoClickerCost->text, "before");
    EXPECT_TRUE(ui.luckButton->IsEnabled());
    EXPECT_NE(ui.incomeCost->text, "");  // the first three are written
}

// With a price of 100, money decides on a classic map and diamonds in the event, and the other
// currency never helps: 99 money with 1000 diamonds is refused. A full board blocks the button
// only in the event.
TEST(UIManagerHud, TheGearButtonLooksAtTheWalletOfTheMapAndInTheEventAtAFreePlace) {
    struct Case {
        bool inEvent;
        bool placesFull;
        double money, diamonds;
        bool pressable;
    };
    const Case cases[] = {
        {false, false, 100, 0, true}, {false, false, 99, 1000, false},
        {false, true, 100, 0, true},  // the classic rule does not look for a place
        {true, false, 0, 100, true},  {true, false, 1000, 99, false},
        {true, true, 0, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inEvent << c.placesFull << c.money << c.diamonds);
        // The places are filled through the preferences because the board loads them at startup.
        // The loop condition includes placesFull, so nothing is written for a board with room. The
        // keys belong to map 1, the map this Game starts on, also for the event cases.
        Game game(1, 0, true, [&] {
            for (int i = 0; c.placesFull && i < 3; ++i)
                Engine::Runtime::Get().Prefs().SetInt(
                    ScoreManager::PerMapKey(1, "gearLevelsPerPlace", i), 1);
        });
        ScoreManager& s = Game::Score();
        Rotamint::LevelHelper& board = Game::Board();
        board.gearCostStartValue = 0;
        board.gearCostMultiplierPerLevel = 1;
        s.boughtGearLevel = s.boughtGearLevelLiveEvent = 2;
        s.currentCostDifference = s.currentCostDifferenceLiveEvent = 100;
        // The event is switched on after startup, so the board stays that of map 1 and only the
        // choice of wallet and rule changes.
        s.isInEvent = c.inEvent;
        s.money = c.money;
        s.blueDiamond = c.diamonds;
        Game::Ui().ChangeButtonsActivities();
        EXPECT_EQ(Game::Ui().gearButton->interactable, c.pressable);
    }
}

TEST(UIManagerHud, MapButtonsArePressableWhenTheMoneyReachesTheLockedMapsPrice) {
    Game game;
    UIManager& ui = Game::Ui();
    ScoreManager& s = Game::Score();
    Rotamint::LevelHelper& board = Game::Board();
    // Stops the test before the indexing below if the board has fewer than four prices.
    ASSERT_GE(board.nextLevelCosts.size(), 4u);
    ui.nextLevelButton->SetActive(true);
    // The list counts from 0, so map n is entry n - 1. With everything else unlocked, the
    // neighbours of map 3 are the only locked maps that matter.
    s.isIndexedLevelUnlocked.assign(16, 1);
    s.isIndexedLevelUnlocked[1] = 0;  // map 2 locked
    s.isIndexedLevelUnlocked[3] = 0;  // map 4 locked
    const double map2 = static_cast<double>(board.nextLevelCosts[1]);
    const double map4 = static_cast<double>(board.nextLevelCosts[3]);

    // From map 3 the previous button concerns map 2 and the next button map 4. Each is compared
    // with its own map's price, so the middle amount separates the two.
    s.currentLevel = 3;
    for (double money : {map2 - 1, map2, map4}) {
        SCOPED_TRACE(money);
        s.money = money;
        ui.ChangeActivityOfNextLevelButton(false);
        EXPECT_EQ(ui.prevLevelButtonComponent->interactable, money >= map2);
        EXPECT_EQ(ui.nextLevelButtonComponent->interactable, money >= map4);
    }
    // On map 2 the previous-map button is never touched.
    s.currentLevel = 2;
    s.money = 0;
    ui.prevLevelButtonComponent->interactable = true;
    ui.ChangeActivityOfNextLevelButton(false);
    EXPECT_TRUE(ui.prevLevelButtonComponent->interactable);

    ui.fakeNextLevelButton->SetActive(true);
    // With this much money no price can be the reason for hiding the buttons; the argument true
    // alone does it, for the real and the placeholder button.
    s.money = 1e30;
    ui.ChangeActivityOfNextLevelButton(true);
    EXPECT_FALSE(ui.nextLevelButton->ActiveSelf());
    EXPECT_FALSE(ui.fakeNextLevelButton->ActiveSelf());
}

// Two figures come from the same gears. The saved one uses the idle speeds and has the doubling
// taken out, so it is 3.5 in both runs. The shown one uses the current speeds and keeps the
// doubling: 10 x 180 / 360 + 10 x 90 / 360 = 7.5, or 15 while doubled.
TEST(UIManagerHud, IncomePerSecondAddsEveryMapAtItsMainGearsSpeedAndSavesTheFigures) {
    for (bool doubled : {false, true}) {
        SCOPED_TRACE(doubled);
        Game game;
        UIManager& ui = Game::Ui();
        ScoreManager& s = Game::Score();
        Engine::PreferenceStore& prefs = game.prefs;
        TestGears gears(game.Rt());
        MainGear& map1 = gears.Main(90, 180);
        MainGear& map2 = gears.Main(36, 90);
        // Entry n - 1 is the main gear of map n, so each map's income is multiplied by the speed
        // of its own gear.
        ui.gearsToCalculateIncome = {&map1, &map2};
        // Live gear incomes include a running doubling; stored figures never do.
        const double pay = doubled ? 10 : 5;
        // The turning gear names map 1's main gear twice, which gives 2 x 5 = 10 a turn, or 20
        // while doubled. The null entry has to be skipped.
        s.rotatingGears = {&gears.Turning(pay, {&map1, &map1}), nullptr};
        // Map 2 is not on the board, so its income a turn comes from this saved figure, which is
        // stored without doubling.
        prefs.SetString("incomeLastSecLv2", "10");
        Game::Levels().isIncomeOfferGained = doubled;
        int earned = 0;
        Rotamint::Managers::AchievementManager::Instance()->earnPerSecondEvent.Subscribe(
            [&] { ++earned; });

        // Called twice with nothing changed in between: the figures must not build up, and the
        // achievement event must not be raised again.
        ui.AssignIncomeTextValue();
        ui.AssignIncomeTextValue();

        // Map 1 turns 2 x pay a turn, map 2 the stored 10 (20 while doubled).
        const double factor = doubled ? 2 : 1;
        // Undoubled this is 10 x 0.25 + 10 x 0.1 = 3.5. While doubled it is (5 + 2) / 2, again
        // 3.5.
        const double base = (10 * factor * 90 / 360 + 10 * factor * 36 / 360) / factor;
        EXPECT_DOUBLE_EQ(s.incomeLastSec, base);
        EXPECT_EQ(prefs.GetString("incomeLastSec"), "3.5");
        EXPECT_EQ(prefs.GetString("incomeLastSecLv1"), "10");
        EXPECT_EQ(prefs.GetString("incomeLastSecLv2"), "10");
        EXPECT_EQ(earned, 1);  // told once, when the figure changed
        // The other maps' share is taken at the current speed and keeps the doubling: map 2 turns
        // at 90 / 360 = 0.25, so 2.5 or 5.
        EXPECT_DOUBLE_EQ(s.incomeForOtherLevels, 10 * factor * 0.25);
        EXPECT_EQ(ui.incomeText->text, doubled ? "$15.0/s" : "$7.5/s");
    }
}

TEST(UIManagerHud, SomeMapsCountTheirTurningGearsByTheirFirstMainGear) {
    struct Case {
        int32_t map;
        double perTurn;
    };
    // Gears: A (income 2, two unlocked mains of tip 3), B (income 5, a locked main of tip 4),
    // C (income 7, no main gear).
    const Case cases[] = {
        {1, 2 * 2 + 5 * 1 + 7 * 0},
        {12, 2 * 3 + 5 * 4},  // income x tip, gears with a main gear
        {5, 2},               // income, unlocked first main gear
        {4, 2 * 2 * 3},       // income x mains x tip, unlocked first main gear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        Game game;
        UIManager& ui = Game::Ui();
        ScoreManager& s = Game::Score();
        TestGears gears(game.Rt());
        MainGear& open = gears.Main(360, 360, 3);
        MainGear& locked = gears.Main(360, 360, 4, true);
        // Sixteen entries cover each map number used in the cases, the highest being 12. All of
        // them share one gear at 360 degrees a second, which is one turn a second.
        ui.gearsToCalculateIncome.assign(16, &open);
        s.rotatingGears = {&gears.Turning(2, {&open, &open}), &gears.Turning(5, {&locked}),
                           &gears.Turning(7, {})};
        // Changing the index without reloading the board selects both the counting rule and the
        // key under which the figure is saved.
        Game::Board().levelIndex = c.map;
        ui.AssignIncomeTextValue();
        EXPECT_EQ(game.prefs.GetString("incomeLastSecLv" + std::to_string(c.map)),
                  Rotamint::NumberText::FormatDouble(c.perTurn));
    }
}

TEST(UIManagerHud, TheLiveEventCountsItsOwnMapAndReportsTheShownFigure) {
    Game game;
    UIManager& ui = Game::Ui();
    ScoreManager& s = Game::Score();
    TestGears gears(game.Rt());
    MainGear& main = gears.Main(90, 180);
    ui.gearsToCalculateIncome = {&main};
    // The gear without a main gear counts here, unlike on map 1: 8 + 4 = 12 a turn.
    s.rotatingGears = {&gears.Turning(8, {&main}), &gears.Turning(4, {})};
    s.isInEvent = true;
    Game::Levels().isIncomeOfferGained = true;

    // The saved figure is 12 x 90 / 360 = 3, halved to 1.5 because the doubling is running. The
    // shown one is 12 x 180 / 360 = 6 and stays doubled.
    ui.AssignIncomeTextValue();
    // 12 a turn at idle 90 degrees a second, the doubling taken out of the saved figure.
    EXPECT_EQ(game.prefs.GetString("incomeLastSecLiveEventLv"), "1.5");
    EXPECT_DOUBLE_EQ(s.incomeLastSec, 6);  // at the current 180 degrees a second
    EXPECT_EQ(ui.incomeText->text, "6.0/s");
}
