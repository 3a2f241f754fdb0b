// The six upgrades: the price of each level and one upgrade step, paid or free.

#include <cmath>
#include <limits>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::Managers {
namespace {

using K = ScoreManager::Keys;

constexpr int64_t TablePriceLevels = 10;  // levels 0-9 take their price from the table
constexpr int32_t OldOfflineEarningMaxLevel = 60;
constexpr int64_t LuckMaxLevel = 400;
constexpr int32_t GearSpeedLevelsBelowMax = 135;
constexpr double DefaultMaxMoney = 1e60;

// Powers in single precision, as the price curve was tuned: the base and the exponent are
// floats, the result is rounded to a float.
double Pow(float base, int64_t exponent) {
    return static_cast<float>(
        std::pow(static_cast<double>(base), static_cast<double>(static_cast<float>(exponent))));
}

float Multiplier(const std::vector<float>& multipliers, size_t band) {
    if (multipliers.empty())
        return 1;
    return multipliers[std::min(band, multipliers.size() - 1)];
}

// The level bands of the price curve: where each band starts and how many levels it holds.
// Band b holds levels firstLevel[b] .. firstLevel[b + 1] - 1 and grows by multiplier b.
constexpr int64_t SixBandStarts[] = {10, 20, 100, 150, 200, 250};
constexpr int64_t TwoBandStarts[] = {10, 20};

size_t BandOf(int64_t level, bool twoBands) {
    const int64_t* starts = twoBands ? TwoBandStarts : SixBandStarts;
    const size_t bands = twoBands ? std::size(TwoBandStarts) : std::size(SixBandStarts);
    size_t band = 0;
    while (band + 1 < bands && level >= starts[band + 1])
        ++band;
    return band;
}

// F(L): the full bands below L's band, then L's band up to L.
double PriceFactor(const std::vector<float>& m, int64_t level, bool twoBands) {
    const int64_t* starts = twoBands ? TwoBandStarts : SixBandStarts;
    const size_t band = BandOf(level, twoBands);
    double factor = 1;
    for (size_t b = 0; b < band; ++b)
        factor *= Pow(Multiplier(m, b), starts[b + 1] - starts[b]);
    return factor * Pow(Multiplier(m, band), level - starts[band] + 1);
}

double TableEntry(const std::vector<int64_t>& table, int64_t level) {
    if (table.empty() || level < 0)
        return 0;
    return static_cast<double>(
        table[std::min<size_t>(static_cast<size_t>(level), table.size() - 1)]);
}

// One upgrade as the price and the step see it.
struct Upgrade {
    std::string_view name;  // "upgrade_name"
    std::string_view levelKey;
    bool levelIsText = true;  // 64-bit levels are saved as text, 32-bit ones as integers
    std::string_view costKey;
    double& cachedCost;
    const std::vector<int64_t>& table;
    const std::vector<float>& multipliers;
    bool twoBands = false;
    bool needsBoard = false;
    bool capped = true;  // refused above UIManager.maxMoney
    bool integerButtonLevel = false;
    int64_t maxLevel = std::numeric_limits<int64_t>::max();  // the type's largest value
    void (UI::UIManager::*menuCall)() = nullptr;
    Engine::Event<> AchievementManager::*missionEvent = nullptr;
};

const std::vector<float>& MultipliersOf(std::vector<float> ABManager::*field) {
    static const std::vector<float> none;
    const ABManager* ab = ABManager::Instance();
    return ab ? ab->*field : none;
}

double Cost(Engine::PreferenceStore& prefs, const Upgrade& u, int64_t level) {
    if (u.needsBoard && !LevelHelper::Instance())
        return 0;
    if (level < TablePriceLevels)
        return TableEntry(u.table, level);
    // A negative saved price would pay the player for the upgrade: it counts as none cached.
    if (u.cachedCost < 0)
        u.cachedCost = 0;
    if (u.cachedCost != 0)
        return u.cachedCost;
    u.cachedCost =
        PriceFactor(u.multipliers, level, u.twoBands) * TableEntry(u.table, TablePriceLevels - 1);
    prefs.SetString(u.costKey, NumberText::FormatDouble(u.cachedCost));
    return u.cachedCost;
}

double MaxMoney() {
    const UI::UIManager* ui = UI::UIManager::Instance();
    return ui ? ui->maxMoney : DefaultMaxMoney;
}

}  // namespace

// ---- The six upgrades ------------------------------------------------------------------------

namespace {

Upgrade IncomeUpgrade(ScoreManager& s) {
    return {.name = "income",
            .levelKey = K::IncomeLevel2,
            .costKey = K::LastIncomeCost,
            .cachedCost = s.lastIncomeCost,
            .table = s.incomeCosts,
            .multipliers = MultipliersOf(&ABManager::incomeUpgradeCostMultipliers),
            .menuCall = &UI::UIManager::BoughtIncome,
            .missionEvent = &AchievementManager::upgradeIncomeXTimesEvent};
}

Upgrade GearSpeedUpgrade(ScoreManager& s) {
    const BackupManager* backup = BackupManager::Instance();
    return {.name = "gear_speed",
            .levelKey = K::GearSpeedLevel,
            .levelIsText = false,
            .costKey = K::LastGearSpeedCost,
            .cachedCost = s.lastGearSpeedCost,
            .table = s.gearSpeedCosts,
            .multipliers = MultipliersOf(&ABManager::gearSpeedUpgradeCostMultipliers),
            .needsBoard = true,
            .capped = false,
            .integerButtonLevel = true,
            .maxLevel = backup ? int64_t{backup->maxGearSpeed} - GearSpeedLevelsBelowMax : 0,
            .menuCall = &UI::UIManager::BoughtGearSpeed,
            .missionEvent = &AchievementManager::upgradeGearSpeedXTimesEvent};
}

Upgrade OfflineEarningUpgrade(ScoreManager& s) {
    const ABManager* ab = ABManager::Instance();
    bool newSystem = ab && ab->isNewOfflineEarningActive;
    return {.name = "offline_earning",
            .levelKey = K::OfflineEarningLevel,
            .levelIsText = false,
            .costKey = K::LastOfflineEarningCost,
            .cachedCost = s.lastOfflineEarningCost,
            .table = s.offlineEarningCosts,
            .multipliers = MultipliersOf(&ABManager::offlineEarningUpgradeCostMultipliers),
            .twoBands = true,
            .needsBoard = true,
            .integerButtonLevel = true,
            .maxLevel = newSystem ? std::numeric_limits<int32_t>::max() : OldOfflineEarningMaxLevel,
            .menuCall = &UI::UIManager::BoughtOfflineEarning};
}

Upgrade LuckUpgrade(ScoreManager& s) {
    return {.name = "luck",
            .levelKey = K::LuckLevelV2,
            .costKey = K::LastLuckCostV2,
            .cachedCost = s.lastLuckCost,
            .table = s.luckCosts,
            .multipliers = MultipliersOf(&ABManager::luckUpgradeCostMultipliers),
            .capped = false,
            .maxLevel = LuckMaxLevel,
            .menuCall = &UI::UIManager::BoughtLuck};
}

Upgrade AutoClickerUpgrade(ScoreManager& s) {
    return {.name = "auto_clicker",
            .levelKey = K::AutoClickerUpgradeLevelV2,
            .costKey = K::LastAutoClickerCostV2,
            .cachedCost = s.lastAutoClickerCost,
            .table = s.autoClickerCosts,
            .multipliers = MultipliersOf(&ABManager::autoClickerUpgradeCostMultipliers),
            .menuCall = &UI::UIManager::BoughtAutoClicker};
}

Upgrade X2IncomeUpgrade(ScoreManager& s) {
    return {.name = "x2_Income",
            .levelKey = K::X2IncomeLevelV2,
            .costKey = K::Lastx2IncomeCostV2,
            .cachedCost = s.lastx2IncomeCost,
            .table = s.x2IncomeCosts,
            .multipliers = MultipliersOf(&ABManager::x2IncomeUpgradeCostMultipliers),
            .menuCall = &UI::UIManager::Boughtx2Income};
}

// Steps the level and the cached price; false when the step is refused. `level` is the
// upgrade's level field widened to 64 bits.
bool Step(ScoreManager& s, Upgrade& u, int64_t& level, bool isFree, int32_t playerLevel) {
    Engine::PreferenceStore& prefs = s.Prefs();
    const double price = Cost(prefs, u, level);
    if (!isFree && !(price <= s.money && ScoreManager::IsChargeablePrice(price, u.name)))
        return false;
    if (level >= u.maxLevel)
        return false;
    if (u.capped && price > MaxMoney())
        return false;

    // 32-bit levels saturate at their own type's largest value.
    const int64_t typeMax =
        u.levelIsText ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int32_t>::max();
    if (isFree) {
        const ABManager* ab = ABManager::Instance();
        const int64_t n = ab ? ab->upgradeScreenRwIncreaseAmount : 0;
        // A reward of no levels (or a negative count) raises nothing.
        if (n < 1)
            return false;
        level = level > typeMax - n ? typeMax : level + n;
        if (level < TablePriceLevels) {
            u.cachedCost = TableEntry(u.table, level);
        } else {
            // The next price grows from this one (below level 10 the table's, which a save
            // may never have cached).
            const double m = Multiplier(u.multipliers, BandOf(level, u.twoBands));
            u.cachedCost = price;
            // Once the price no longer changes (0, or beyond any double) the rest is the same.
            for (int64_t i = 0; i < n && std::isfinite(u.cachedCost) && u.cachedCost != 0; ++i)
                u.cachedCost *= m;
        }
    } else {
        s.ChangeMoneyValue(-price);
        KestruneSDK::Params params;
        params.Set("upgrade_name", u.name).Set("value", price);
        if (u.integerButtonLevel)
            params.Set("button_level", static_cast<int32_t>(level + 1));
        else
            params.Set("button_level", static_cast<double>(level) + 1);
        params.Set("current_map", s.currentLevel);
        KestruneSDK::Kestrune::Event("upgrade", playerLevel, params);
        level += 1;
        if (level < TablePriceLevels)
            u.cachedCost = TableEntry(u.table, level);
        else
            u.cachedCost = price * Multiplier(u.multipliers, BandOf(level, u.twoBands));
    }

    prefs.SetString(u.costKey, NumberText::FormatDouble(u.cachedCost));
    if (u.levelIsText)
        prefs.SetString(u.levelKey, NumberText::FormatInt64(level));
    else
        prefs.SetInt(u.levelKey, static_cast<int32_t>(level));
    return true;
}

void AfterStep(ScoreManager& s, const Upgrade& u) {
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        (ui->*u.menuCall)();
        ui->UpdateIncrementals();
        ui->ChangeMenuLevels();
        ui->ChangeButtonsActivities();
    }
    if (!u.missionEvent)
        return;
    AchievementManager* missions = s.achievementManager.Get();
    if (!missions)
        missions = AchievementManager::Instance();
    if (missions)
        (missions->*u.missionEvent).Invoke();
}

}  // namespace

double ScoreManager::GetIncomeCost() {
    return Cost(Prefs(), IncomeUpgrade(*this), incomeLevel);
}
double ScoreManager::GetGearSpeedCost() {
    return Cost(Prefs(), GearSpeedUpgrade(*this), gearSpeedLevel);
}
double ScoreManager::GetOfflineEarningCost() {
    return Cost(Prefs(), OfflineEarningUpgrade(*this), offlineEarningLevel);
}
double ScoreManager::GetLuckCost() {
    return Cost(Prefs(), LuckUpgrade(*this), luckLevel);
}
double ScoreManager::GetAutoClickerCost() {
    return Cost(Prefs(), AutoClickerUpgrade(*this), autoClickerUpgradeLevel);
}
double ScoreManager::Getx2IncomeCost() {
    return Cost(Prefs(), X2IncomeUpgrade(*this), x2IncomeLevel);
}

void ScoreManager::IncreaseIncome(bool isFree) {
    Upgrade u = IncomeUpgrade(*this);
    if (!Step(*this, u, incomeLevel, isFree, PlayerLevel()))
        return;
    AfterUpgradeStep();
    AfterStep(*this, u);
}

void ScoreManager::SpeedButtonClick(bool isFree) {
    Upgrade u = GearSpeedUpgrade(*this);
    int64_t level = gearSpeedLevel;
    if (!Step(*this, u, level, isFree, PlayerLevel()))
        return;
    gearSpeedLevel = static_cast<int32_t>(level);
    AfterUpgradeStep();
    AfterStep(*this, u);
}

void ScoreManager::OfflineEarningButtonClick(bool isFree) {
    Upgrade u = OfflineEarningUpgrade(*this);
    int64_t level = offlineEarningLevel;
    if (!Step(*this, u, level, isFree, PlayerLevel()))
        return;
    offlineEarningLevel = static_cast<int32_t>(level);
    AfterUpgradeStep();
    AfterStep(*this, u);
}

void ScoreManager::IncreaseLuck(bool isFree) {
    Upgrade u = LuckUpgrade(*this);
    if (!Step(*this, u, luckLevel, isFree, PlayerLevel()))
        return;
    // The gear draw reads the factor at once, whatever the menu does with the step.
    UpdateSkewnessFactor();
    AfterUpgradeStep();
    AfterStep(*this, u);
}

void ScoreManager::IncreaseAutoClicker(bool isFree) {
    Upgrade u = AutoClickerUpgrade(*this);
    if (!Step(*this, u, autoClickerUpgradeLevel, isFree, PlayerLevel()))
        return;
    AfterUpgradeStep();
    AfterStep(*this, u);
}

void ScoreManager::Increasex2Income(bool isFree) {
    Upgrade u = X2IncomeUpgrade(*this);
    if (!Step(*this, u, x2IncomeLevel, isFree, PlayerLevel()))
        return;
    AfterUpgradeStep();
    AfterStep(*this, u);
}

// At most one haptic pulse per guard time, however fast the steps come (a held button).
void ScoreManager::AfterUpgradeStep() {
    if (isPlayedUpgradeHapticRecently)
        return;
    StartRoutine(UpgradeHapticGuard());
    HapticManager::PlayHaptic(HapticType::Soft);
}

Engine::Routine ScoreManager::UpgradeHapticGuard() {
    isPlayedUpgradeHapticRecently = true;
    co_await Engine::WaitSeconds(checkUpgradeHapticTime);
    isPlayedUpgradeHapticRecently = false;
}

}  // namespace Rotamint::Managers
