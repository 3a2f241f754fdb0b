// The HUD's counters, prices, button states and income per second.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Routine.h"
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
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::ScoreManager;

namespace {

constexpr std::string_view DiamondIcon = "<sprite=0>";
// The currency icon drawn turned by 60 degrees before an upgrade price.
constexpr std::string_view UpgradePricePrefix = "<rotate=60> <sprite=0> <rotate=0> ";
constexpr std::string_view MaxText = "MAX";
// Prices from exactly 1000 up go through MoneyFormat. Below that they are written as plain digits,
// so 999.9 in a whole-number row reads "999".
constexpr double Shortened = 1000;
constexpr int32_t OfflineEarningLevelCap = 60;
constexpr int64_t LuckLevelCap = 400;
// The gear speed at upgrade level 0; each level adds gearSpeedIncreasePerLevel.
constexpr float BaseGearSpeed = 135;
constexpr float DegreesPerTurn = 360;

// An empty handle is skipped, so callers can pass text fields that are not present without
// checking them first.
void Write(const Engine::Ref<Engine::UI::Text>& text, const std::string& value) {
    if (Engine::UI::Text* t = text.Get())
        t->text = value;
}

// The whole part, truncated toward zero.
std::string Whole(double value) {
    return std::to_string(static_cast<int64_t>(std::trunc(value)));
}

// How an upgrade price below 1000 is written: the whole part, or the general form.
enum class SmallPrice { Whole, General };

// One upgrade row as pointers to UIManager members. They are bound with this->* at the point of
// use, which lets a single loop serve all the rows from a constant table.
struct UpgradeRow {
    Engine::Ref<Engine::UI::Button> UIManager::*button;
    Engine::Ref<Engine::UI::Text> UIManager::*cost;
    Engine::Ref<Engine::Object> UIManager::*free;
    Engine::Ref<Engine::UI::Image> UIManager::*image;
    Engine::Ref<Engine::Object> UIManager::*reflection;
    // Matters only below the Shortened limit; larger prices are formatted the same way in all
    // rows.
    SmallPrice smallPrice;
};

// The order carries meaning twice: a value is the row's index in Rows, and RowsShown returns Luck
// as a count. Moving an entry means moving its line in Rows too, and whatever stands before Luck
// is what the short menu handles.
enum Row { Income, GearSpeed, OfflineEarning, Luck, AutoClicker, X2Income, RowCount };

constexpr UpgradeRow Rows[RowCount] = {
    {&UIManager::incomeButton, &UIManager::incomeCost, &UIManager::incomeButtonFree,
     &UIManager::incomeButtonImage, &UIManager::incomeButtonReflection, SmallPrice::Whole},
    {&UIManager::gearSpeedButton, &UIManager::gearSpeedCost, &UIManager::gearSpeedButtonFree,
     &UIManager::gearSpeedButtonImage, &UIManager::gearSpeedButtonReflection, SmallPrice::Whole},
    {&UIManager::offlineEarningButton, &UIManager::offlineEarningCost,
     &UIManager::offlineEarningButtonFree, &UIManager::offlineEarningButtonImage,
     &UIManager::offlineEarningButtonReflection, SmallPrice::General},
    {&UIManager::luckButton, &UIManager::luckCost, &UIManager::luckButtonFree,
     &UIManager::luckButtonImage, &UIManager::luckButtonReflection, SmallPrice::General},
    {&UIManager::autoClickerButton, &UIManager::autoClickerCost,
     &UIManager::autoClickerUpgradeButtonFree, &UIManager::autoClickerUpgradeButtonImage,
     &UIManager::autoClickerUpgradeButtonReflection, SmallPrice::General},
    {&UIManager::x2IncomeButton, &UIManager::x2IncomeCost, &UIManager::x2IncomeUpgradeButtonFree,
     &UIManager::x2IncomeUpgradeButtonImage, &UIManager::x2IncomeUpgradeButtonReflection,
     SmallPrice::General},
};

double Price(ScoreManager& score, Row row) {
    switch (row) {
        case Income:
            return score.GetIncomeCost();
        case GearSpeed:
            return score.GetGearSpeedCost();
        case OfflineEarning:
            return score.GetOfflineEarningCost();
        case Luck:
            return score.GetLuckCost();
        case AutoClicker:
            return score.GetAutoClickerCost();
        // Stands for X2Income. A row added to the enum without its own case would be priced as
        // X2Income.
        default:
            return score.Getx2IncomeCost();
    }
}

// Whether the row has reached its last level (or a price the player can never pay).
bool IsMaxed(const UIManager& ui, const ScoreManager& score, Row row, double price) {
    const ABManager* ab = ABManager::Instance();
    switch (row) {
        case GearSpeed: {
            const BackupManager* backup = BackupManager::Instance();
            // The speed is rebuilt from the upgrade level, not read from a gear. With an increase
            // of 5 per level, level 10 gives 5 * 10 + 135 = 185.
            const float speed =
                score.gearSpeedIncreasePerLevel * static_cast<float>(score.gearSpeedLevel) +
                BaseGearSpeed;
            // Without a LevelHelper or BackupManager the row counts as not maxed, so it keeps its
            // ordinary price and state. The price itself plays no part in this case.
            return LevelHelper::Instance() && backup &&
                   speed >= static_cast<float>(backup->maxGearSpeed);
        }
        // The level cap holds while the new offline earning flag is off or there is no ABManager.
        // A price at or above maxMoney closes the row whatever the flag says.
        case OfflineEarning:
            return (score.offlineEarningLevel >= OfflineEarningLevelCap &&
                    !(ab && ab->isNewOfflineEarningActive)) ||
                   price >= ui.maxMoney;
        // Only the level decides here; the price is ignored.
        case Luck:
            return score.luckLevel >= LuckLevelCap;
        default:
            return price >= ui.maxMoney;
    }
}

// Gives the number of rows to handle, counted from the start of Rows. Luck is used as the number
// 3, so the short menu covers Income, GearSpeed and OfflineEarning, which is also the result when
// there is no ABManager.
int RowsShown() {
    const ABManager* ab = ABManager::Instance();
    return ab && ab->isNewUpgradeMenuOn ? RowCount : Luck;
}

// An index past the list or an empty handle gives speed 0, so that map adds nothing to the income
// sums. The flag picks the gear's present speed or its idle one.
double Speed(const std::vector<Engine::Ref<MainGear>>& gears, size_t i, bool current) {
    const MainGear* gear = i < gears.size() ? gears[i].Get() : nullptr;
    if (!gear)
        return 0;
    return current ? gear->currentSpeed : gear->notClickingSpeed;
}

// The saved income key of map `map` (from 1), built once: every main-gear hit reads them all.
const std::string& IncomeKeyOfMap(size_t map) {
    // Entry 0 is only a filler so that the map number can be used directly as the index. The
    // returned reference lasts until a call with a higher map number grows the vector.
    static std::vector<std::string> keys;
    while (keys.size() <= map)
        keys.push_back(std::string(UIManager::Keys::IncomeLastSecLv) + std::to_string(keys.size()));
    return keys[map];
}

// Gives null when the list is empty, when its first handle is empty, or when that object has no
// MainGear component. Callers must tell these cases apart themselves if it matters.
const MainGear* FirstMainGear(const OutsideGear& gear) {
    const Engine::Object* first = gear.mainGears.empty() ? nullptr : gear.mainGears[0].Get();
    return first ? first->GetComponent<MainGear>() : nullptr;
}

}  // namespace

// ---- Counters --------------------------------------------------------------------------------

void UIManager::UpdateMoneyText() {
    const ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    const std::string text = MoneyFormat(score->money);
    for (const auto* field : {&moneyText, &homeTabStoreTabMoneyText,
                              &homeTabStoreTabMoneyTextHeader, &homeTabMapTabMoneyText})
        Write(*field, text);
}

void UIManager::UpdateBlueDiamondMoneyText() {
    if (const ScoreManager* score = ScoreManager::Instance())
        Write(blueDiamondText, MoneyFormat(score->blueDiamond));
}

void UIManager::UpdateTicketText() {
    const ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    const std::string text = "x" + std::to_string(score->ticket);
    for (const auto* field :
         {&ticketCountText, &homeTabStoreTabSkipItText, &homeTabStoreTabSkipItTextHeader})
        Write(*field, text);
}

void UIManager::UpdateTokenText() {
    const ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    const std::string count = MoneyNoDecimal(score->token);
    // This field takes the bare count; the four below show the same count with an "x" in front.
    Write(miniGamesTabTokenText, count);
    for (const auto* field : {&storeTabTokenText, &homeTabStoreTabTokenText,
                              &homeTabStoreTabTokenTextHeader, &homeTabMiniGamesTabTokenText})
        Write(*field, "x" + count);
}

// ---- Prices and button states ------------------------------------------------------------------

void UIManager::UpdateIncrementals() {
    // Writes price texts only; ChangeButtonsActivities sets colours and button states. Maxed rows
    // are skipped here so that the MAX text written there is not replaced by a price.
    ScoreManager* score = scoreManager.Get();
    if (!score)
        return;
    if (tutorialPhase > 0) {
        const double price = score->GetCurrentGearCost();
        // The live event's gears are paid in blue diamonds.
        const std::string prefix = score->isInEvent ? std::string(DiamondIcon) : "$";
        Write(gearCostText, prefix + (price < Shortened ? Whole(price) : MoneyFormat(price)));
    }
    for (int r = 0; r < RowsShown(); ++r) {
        const Row row = static_cast<Row>(r);
        const double price = Price(*score, row);
        if (IsMaxed(*this, *score, row, price))
            continue;
        std::string number;
        if (price >= Shortened)
            number = MoneyFormat(price);
        else if (Rows[r].smallPrice == SmallPrice::Whole)
            number = Whole(price);
        else
            number = MoneyNoDecimal(price);
        Write(this->*Rows[r].cost, std::string(UpgradePricePrefix) + number);
    }
}

// Works from the money and levels of the moment and keeps nothing between calls, so it has to run
// again after either changes. Both passes use the same IsMaxed test, which keeps a row's text and
// its button in agreement.
void UIManager::ChangeButtonsActivities() {
    ScoreManager* score = scoreManager.Get();
    if (!LevelHelper::Instance() || !score)
        return;
    if (Engine::UI::Button* button = gearButton.Get()) {
        const double price = score->GetCurrentGearCost();
        // The classic rule does not look for a free place; the live event's does.
        button->interactable = score->isInEvent ? score->blueDiamond >= price &&
                                                      score->CheckIsThereAPlaceInGearPlaces()
                                                : score->money >= price;
    }
    for (int r = 0; r < RowsShown(); ++r) {
        const Row row = static_cast<Row>(r);
        const UpgradeRow& fields = Rows[r];
        const double price = Price(*score, row);
        Engine::UI::Button* button = (this->*fields.button).Get();
        Engine::UI::Text* cost = (this->*fields.cost).Get();
        // Only the click state and the price colour are set for a row still on sale. The sprite,
        // position and enabled flag of the maxed look are not reset here.
        if (!IsMaxed(*this, *score, row, price)) {
            const bool affordable = score->money >= price;
            if (button)
                button->interactable = affordable;
            if (cost)
                cost->color = affordable ? menuMoneyPurchasableColor : menuMoneyDisabledColor;
            continue;
        }
        // The steps for a maxed row set fixed values, so repeating them on later calls gives the
        // same look.
        if (cost) {
            cost->text = MaxText;
            cost->color = menuMoneyDisabledColor;
        }
        SetActive(this->*fields.free, false);
        if (Engine::UI::Image* image = (this->*fields.image).Get())
            image->sprite = maxSprite;
        SetActive(this->*fields.reflection, false);
        if (button) {
            button->interactable = false;
            button->SetEnabled(false);
            // The maxed button drops into the row's middle.
            if (Engine::Object* parent = button->GetObject().Parent()) {
                // The parent is moved, not the button itself. Its x is kept while y and z become
                // 0.
                Engine::Transform& t = parent->GetTransform();
                t.localPosition = {t.localPosition.x, 0, 0};
            }
        }
    }
}

// In a live event both next-level buttons are hidden and nothing else is touched. Otherwise
// visibility is left alone and only the click state of the next and previous buttons is updated.
void UIManager::ChangeActivityOfNextLevelButton(bool isLiveEvent) {
    if (isLiveEvent) {
        SetActive(nextLevelButton, false);
        SetActive(fakeNextLevelButton, false);
        return;
    }
    const LevelHelper* board = LevelHelper::Instance();
    const ScoreManager* score = scoreManager.Get();
    if (!board || !score)
        return;
    const std::vector<int32_t>& unlocked = score->isIndexedLevelUnlocked;
    const std::vector<int64_t>& prices = board->nextLevelCosts;
    // A map by its index (map number - 1): locked, and the price it would cost.
    auto lockedPrice = [&](int32_t index, double& price) {
        // An index outside either list, or a map already unlocked, gives false and leaves price
        // unwritten. The callers therefore read price only after a true result.
        if (index < 0 || static_cast<size_t>(index) >= unlocked.size() ||
            static_cast<size_t>(index) >= prices.size() || unlocked[static_cast<size_t>(index)])
            return false;
        price = static_cast<double>(prices[static_cast<size_t>(index)]);
        return true;
    };
    double price = 0;
    Engine::UI::Button* next = nextLevelButtonComponent.Get();
    // currentLevel counts maps from 1, so used as an index it points at the following map: on map
    // 3, index 3 is map 4. If that map is unlocked or does not exist, the button keeps its state.
    if (next && ActiveSelf(nextLevelButton) && lockedPrice(score->currentLevel, price))
        next->interactable = score->money >= price;
    Engine::UI::Button* previous = prevLevelButtonComponent.Get();
    // The preceding map has index currentLevel - 2: on map 3 that is index 1, map 2. The limit of
    // 3 means map 1 is never checked for a price.
    if (previous && score->currentLevel >= 3 && lockedPrice(score->currentLevel - 2, price))
        previous->interactable = score->money >= price;
}

void UIManager::ChangeVisibilityOfAutoClicker(bool value) {
    SetActive(autoClickerButtonGO, value);
    // The label is refreshed only when the button is being shown, after it has been activated. The
    // widget's method is given by name as a string, so renaming it means changing this text too.
    if (value)
        CallWidget(autoClickerButtonGO, "UpdateText");
}

void UIManager::ChangeVisibilityOfx2Income(bool value) {
    SetActive(x2IncomeButtonGO, value);
}

// ---- Income per second ------------------------------------------------------------------------

Engine::Routine UIManager::AssignIncomeTextValueFirst() {
    // Hosted by the board: this manager is reached through its handle after the wait.
    Engine::Ref<UIManager> self = this;
    co_await Engine::WaitSeconds(0.3f);
    // CheckRotatingGears comes before the income is worked out, because both income methods sum
    // over score.rotatingGears.
    if (ScoreManager* score = ScoreManager::Instance())
        score->CheckRotatingGears();
    if (UIManager* ui = self.Get())
        ui->AssignIncomeTextValue();
}

// The entry point for both income methods. They use scoreManager and LevelManager without checking
// them, so they rely on the guards here and should be reached through this method.
void UIManager::AssignIncomeTextValue() {
    const ScoreManager* score = scoreManager.Get();
    const MainGear* first =
        gearsToCalculateIncome.empty() ? nullptr : gearsToCalculateIncome[0].Get();
    const LevelHelper* board = LevelHelper::Instance();
    if (!score || !first || !LevelManager::Instance() || !board)
        return;
    if (score->isInEvent)
        IncomeOnLiveEvent(*first);
    else
        IncomeOnClassicMap(board->levelIndex);
}

void UIManager::IncomeOnLiveEvent(const MainGear& first) {
    ScoreManager& score = *scoreManager.Get();
    const bool doubled = LevelManager::Instance()->isIncomeOfferGained;
    double sum = 0;
    for (const Engine::Ref<OutsideGear>& ref : score.rotatingGears) {
        if (const OutsideGear* gear = ref.Get())
            sum += gear->income;
    }
    // The saved figure is the idle speed's and never includes the doubling.
    double base = sum * first.notClickingSpeed / DegreesPerTurn;
    if (doubled)
        base /= 2;
    Prefs().SetString(Keys::IncomeLastSecLiveEventLv, NumberText::FormatDouble(base));
    // The shown figure uses the present speed and keeps the doubling. With a sum of 720, idle
    // speed 90 and present speed 180, it is 720 * 0.5 = 360, while the saved figure is 720 * 90 /
    // 360 = 180, or 90 when doubled.
    const double shown = sum * static_cast<double>(first.currentSpeed / DegreesPerTurn);
    if (score.incomeLastSec != shown)
        score.AssignLastIncome(shown);
    Write(incomeText, MoneyFormat(shown) + "/s");
}

// Maps are numbered from 1 and their count is taken from levelGearLengths. A number out of range,
// or no BackupManager, ends the method before any text or saved value changes.
void UIManager::IncomeOnClassicMap(int32_t map) {
    ScoreManager& score = *scoreManager.Get();
    const BackupManager* backup = BackupManager::Instance();
    const size_t maps = backup ? backup->levelGearLengths.size() : 0;
    if (map < 1 || static_cast<size_t>(map) > maps)
        return;
    const size_t current = static_cast<size_t>(map - 1);
    const bool doubled = LevelManager::Instance()->isIncomeOfferGained;
    Engine::PreferenceStore& prefs = Prefs();

    // Each map's income per turn of its main gear; the stored figures exclude the doubling.
    std::vector<double> perTurn(maps, 0);
    for (size_t i = 0; i < maps; ++i) {
        // A map with no saved figure, or one whose text does not parse, counts as 0.
        perTurn[i] =
            NumberText::ParseDouble(prefs.GetString(IncomeKeyOfMap(i + 1), "0")).value_or(0);
        if (doubled)
            perTurn[i] *= 2;
    }

    // The open map's figure from the gears that turn now.
    double live = 0;
    for (const Engine::Ref<OutsideGear>& ref : score.rotatingGears) {
        const OutsideGear* gear = ref.Get();
        if (!gear)
            continue;
        const double mains = static_cast<double>(gear->mainGears.size());
        // On these other maps a gear adds its income once per main gear driving it: income 10 with
        // three drivers adds 30. A gear with no drivers adds 0.
        if (map != 12 && map != 5 && map != 4) {
            // Most maps count the drivers only: their component is not looked up for each gear.
            live += gear->income * mains;
            continue;
        }
        const MainGear* driver = FirstMainGear(*gear);
        // A missing driver component makes the tip 0, so on maps 12 and 4 the gear adds nothing.
        const double tip = driver ? driver->tip : 0;
        const bool driven = !gear->mainGears.empty();
        // True also when the list has an entry but no MainGear component was found. Map 5 then
        // still counts the gear, while map 4 gets 0 through the tip.
        const bool unlockedDriver = driven && !(driver && driver->isLocked);
        switch (map) {
            // For a gear with income 10, three drivers and a first driver with tip 2 that is not
            // locked, map 12 adds 20, map 5 adds 10 and map 4 adds 60. Map 12 does not look at the
            // lock.
            case 12:
                if (driven)
                    live += gear->income * tip;
                break;
            case 5:
                if (unlockedDriver)
                    live += gear->income;
                break;
            default:  // map 4
                if (unlockedDriver)
                    live += gear->income * mains * tip;
        }
    }
    // Replaces the saved figure of the open map with the one just counted. It is not multiplied by
    // 2 like the others, since the gears' income is taken as already doubled; that is why it is
    // halved again when saved.
    perTurn[current] = live;

    // Income of all maps together at idle speed, without the doubling. Figures of 720 and 360 per
    // turn at idle speeds 90 and 180 give 180 + 180 = 360, or 180 after halving.
    double base = 0;
    for (size_t i = 0; i < maps; ++i)
        base += perTurn[i] * Speed(gearsToCalculateIncome, i, false) / DegreesPerTurn;
    if (doubled)
        base /= 2;
    if (score.incomeLastSec != base) {
        // Set before the achievement event is triggered, so anything that reads incomeLastSec
        // during it gets the new figure.
        score.incomeLastSec = base;
        if (Managers::AchievementManager* missions = Managers::AchievementManager::Instance())
            missions->TriggerEarnPerSecondEvent();
        prefs.SetString(Keys::IncomeLastSec, NumberText::FormatDouble(base));
    }
    // Saved outside the comparison above because the map's own figure can change while the total
    // does not, for example when its idle speed is 0. Later calls made on another map read it back
    // from here.
    prefs.SetString(IncomeKeyOfMap(static_cast<size_t>(map)),
                    NumberText::FormatDouble(doubled ? live / 2 : live));

    // A second pass at present speeds, with the doubling kept. With 720 and 360 per turn and both
    // gears at 180, the maps give 360 and 180: shown is 540, and with map 1 open, others is 180.
    double others = 0, shown = 0;
    for (size_t i = 0; i < maps; ++i) {
        const float turns =
            static_cast<float>(Speed(gearsToCalculateIncome, i, true)) / DegreesPerTurn;
        const double perSecond = perTurn[i] * static_cast<double>(turns);
        shown += perSecond;
        if (i != current)
            others += perSecond;
    }
    score.incomeForOtherLevels = others;
    Write(incomeText, "$" + MoneyFormat(shown) + "/s");
}

}  // namespace Rotamint::UI
