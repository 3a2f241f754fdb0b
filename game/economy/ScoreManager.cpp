/*
 * Holds the player's currencies, upgrade levels and leaderboard rows in memory and mirrors them in
 * the preference store. OnWake loads everything once, moving values from older keys to newer ones
 * on the way; after that each change updates the member and writes its key at once, so the store
 * is not read again for it. Amounts are doubles saved as decimal text and pass through the checked
 * readers below. Money changes share one delayed HUD refresh, while blue diamond, ticket and token
 * changes update the HUD directly. The main map and the live event keep separate values side by
 * side.
 */
#include "game/economy/ScoreManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/UpgradeObjectCosts.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/LoadingReward.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint::Managers {
namespace {

constexpr std::string_view Tag = "ScoreManager";
using K = ScoreManager::Keys;

// The smallest 64-bit value has no positive counterpart and negating it would overflow, so it
// gives the largest value instead.
int64_t Abs64(int64_t v) {
    if (v == std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::max();
    return v < 0 ? -v : v;
}

}  // namespace

// ---- Keys and the saved-value codecs --------------------------------------------------------

std::string ScoreManager::PerMapKey(int map, std::string_view name, int index) {
    return "level" + std::to_string(map) + std::string(name) + std::to_string(index);
}

std::string ScoreManager::IndexedKey(std::string_view name, int64_t index) {
    return std::string(name) + std::to_string(index);
}

Engine::PreferenceStore::IndexedKeys& ScoreManager::KeptKeys(
    Engine::PreferenceStore::IndexedKeys& keys, std::string_view prefix, size_t count) {
    // The key list is rebuilt only when the prefix or the count differs from what it was made for.
    // Otherwise the caller's own list comes back untouched, which spares building the key texts on
    // every save.
    if (keys.Size() != count || keys.Prefix() != prefix)
        keys = Engine::PreferenceStore::IndexedKeys(prefix, count);
    return keys;
}

namespace {

// The rule of every saved amount: the decimal text of a finite number from 0 up to MaxAmount
// (the cost-difference terms may be negative: they are read as their absolute value). Above
// the limit, sums and price steps would leave the numbers a double holds. Text outside the
// rule reads as the key's default and is kept under the key + RejectedSuffix, with a log line,
// so the first write of the key loses nothing. Whole numbers saved as text follow the same
// rule for text that does not parse.
constexpr double MaxAmount = 1e300;
constexpr std::string_view RejectedSuffix = "_rejected";

// Only the copy is written here; the text under the original key stays until that key's next
// write. There is one copy per key, so a later rejected text replaces an earlier one.
void SetAside(Engine::PreferenceStore& prefs, std::string_view key, const std::string& text,
              std::string_view why, std::string_view def) {
    const std::string aside = std::string(key) + std::string(RejectedSuffix);
    prefs.SetString(aside, text);
    KestruneSDK::KestruneLog::LogError(
        Tag, "saved \"" + std::string(key) + "\" (\"" + text + "\") is " + std::string(why) +
                 "; using " + std::string(def) + ", the text is kept as \"" + aside + "\"");
}

// An absent key gives the default silently, and only a present but unusable text is set aside and
// logged. With negativeAllowed the sign is returned as saved, and the caller takes the absolute
// value.
double ReadAmount(Engine::PreferenceStore& prefs, std::string_view key, std::string_view def,
                  bool negativeAllowed = false) {
    const double fallback = NumberText::ParseDouble(def).value_or(0);
    if (!prefs.HasKey(key))
        return fallback;
    std::string text = prefs.GetString(key, def);
    const std::optional<double> v = NumberText::ParseDouble(text);
    if (!v) {
        SetAside(prefs, key, text, "not a number", def);
        return fallback;
    }
    // The finite test is needed beside the limits because every comparison with a NaN is false, so
    // a NaN would pass both of them. "-5" is refused unless negatives are allowed, "1e301" is
    // refused either way, and 1e300 itself is accepted.
    if (!std::isfinite(*v) || std::fabs(*v) > MaxAmount || (*v < 0 && !negativeAllowed)) {
        SetAside(prefs, key, text, "outside 0 to 1e300", def);
        return fallback;
    }
    return *v;
}

// Only the parse is checked, not the range: a negative number is returned as it is, and callers
// that need a magnitude apply Abs64.
int64_t ReadLong(Engine::PreferenceStore& prefs, std::string_view key, std::string_view def) {
    const int64_t fallback = NumberText::ParseInt64(def).value_or(0);
    if (!prefs.HasKey(key))
        return fallback;
    std::string text = prefs.GetString(key, def);
    if (auto v = NumberText::ParseInt64(text))
        return *v;
    SetAside(prefs, key, text, "not a whole number", def);
    return fallback;
}

// A leaderboard row runs from 0 (the top) to LastRow; a saved row outside is clamped and
// written back, so moving up never runs past the top and a row never falls below the last.
constexpr int32_t LastRow = 98;

int32_t ReadRow(Engine::PreferenceStore& prefs, std::string_view key, int32_t def) {
    const int32_t row = prefs.GetInt(key, def);
    const int32_t clamped = std::clamp(row, 0, LastRow);
    if (clamped != row) {
        KestruneSDK::KestruneLog::LogError(Tag, "saved \"" + std::string(key) + "\" (" +
                                                    std::to_string(row) + ") is outside 0 to " +
                                                    std::to_string(LastRow) + "; using " +
                                                    std::to_string(clamped));
        prefs.SetInt(key, clamped);
    }
    return clamped;
}

void WriteAmount(Engine::PreferenceStore& prefs, std::string_view key, double value) {
    // Formatted on the stack: every paying turn writes the money and the wealth.
    std::array<char, 64> text;
    prefs.SetString(key, NumberText::FormatDouble(value, text));
}

void WriteLong(Engine::PreferenceStore& prefs, std::string_view key, int64_t value) {
    prefs.SetString(key, NumberText::FormatInt64(value));
}

// Gives a copy of the list, so later changes to the record do not reach the manager. A record not
// assigned in the scene gives an empty list.
std::vector<int64_t> CostsOf(const UpgradeObjectCosts* record) {
    return record ? record->costs : std::vector<int64_t>{};
}

}  // namespace

ScoreManager* ScoreManager::Instance() {
    return Engine::InstanceOf<ScoreManager>().Get();
}

// ---- Loading --------------------------------------------------------------------------------

void ScoreManager::OnWake() {
    Engine::Ref<ScoreManager>& instance = Engine::InstanceOf<ScoreManager>();
    // A duplicate returns before LoadSavedState, so it neither reads the saved values nor runs any
    // of the migrations that write to the store.
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
    LoadSavedState();
}

// Fills the members from the store. The order matters where one value is derived from another:
// gearLevel is read before boughtGearLevel, and luckLevel before the skewness factor. Several
// steps also write, either to copy an old key into its newer one or to correct a value, so loading
// is not a pure read.
void ScoreManager::LoadSavedState() {
    Engine::PreferenceStore& prefs = Prefs();

    // A saved openLevel of 0 means the live event is open; an absent key counts as 1, the main
    // map. The reset is called ahead of the live-event reads further down, so those reads see
    // whatever it leaves in the store.
    isInEvent = prefs.GetInt(K::OpenLevel, 1) == 0;
    if (isInEvent)
        ResetNewEventValues();

    // The markers of these two migrations are written by the migrations themselves, together
    // with the data they move, so that a launch killed in between runs them again.
    if (prefs.GetInt(K::IsExpandAB, 0) == 0)
        isExpandAB = true;
    if (prefs.GetInt(K::IsExpandCompletelyRemoved, 0) == 0)
        isExpandCompletelyRemoved = true;

    ticket = prefs.GetInt(K::Ticket, 0);
    totalMerge = prefs.GetInt(K::TotalMerge, 0);
    totalMergeLiveEvent = prefs.GetInt(K::TotalMergeLiveEvent, 0);

    if (prefs.HasKey(K::PlayerPos)) {
        playerPos = ReadRow(prefs, K::PlayerPos, 0);
    } else {
        // A save without a row gets one from its level, once, since the key exists afterwards.
        // Level 1 gives row 98, the last; level 40 gives 59; level 99 gives 0, the top. Any level
        // above 99 gives row 2.
        int32_t kestruneLevel = prefs.GetInt(K::KestruneLevel, 1);
        if (kestruneLevel >= 198) {
            // The wealth is read straight from the store because the wealth member is loaded only
            // further down. A saved wealth of 1000 makes the target 1100.
            WriteAmount(prefs, K::LastTargetWealth, ReadAmount(prefs, K::Wealth, "0") * 1.1);
        }
        playerPos = kestruneLevel <= 99 ? 99 - kestruneLevel : 2;
        prefs.SetInt(K::PlayerPos, playerPos);
    }

    gearLevel = prefs.GetInt(K::GearLevel, 1);
    incomeCosts = CostsOf(incomeUpgradeObjectCosts);
    gearSpeedCosts = CostsOf(gearSpeedUpgradeObjectCosts);
    offlineEarningCosts = CostsOf(offlineEarningUpgradeObjectCosts);

    // A value of 1 under the newer key counts as not yet moved, so the older integer key is
    // consulted and copied. With 7 under the old key the first load writes 7, and later loads take
    // the other branch.
    int64_t bought = ReadLong(prefs, K::BoughtGearLevelV2, "1");
    if (bought == 1) {
        bought = Abs64(prefs.GetInt(K::BoughtGearLevel, 1));
        WriteLong(prefs, K::BoughtGearLevelV2, bought);
    } else {
        bought = Abs64(bought);
    }
    // A count of 1 stands for nothing recorded, and gearLevel takes its place. That substitution
    // is made in memory only; the key keeps 1.
    boughtGearLevel = bought == 1 ? gearLevel : bought;
    boughtGearLevelLiveEvent = ReadLong(prefs, K::BoughtGearLevelLiveEvent, "1");

    // Absent and "0" are treated alike: the older integer key is copied over as text. A player
    // still at level 0 goes through this on each load, with the same result.
    if (prefs.GetString(K::IncomeLevel2, "0") == "0") {
        WriteLong(prefs, K::IncomeLevel2, Abs64(prefs.GetInt(K::IncomeLevel, 0)));
    }
    incomeLevel = ReadLong(prefs, K::IncomeLevel2, "0");
    gearSpeedLevel = prefs.GetInt(K::GearSpeedLevel, 0);
    offlineEarningLevel = prefs.GetInt(K::OfflineEarningLevel, 1);

    // The two offline-earnings systems cap the level differently; the saved level is kept
    // until the next purchase writes it.
    const ABManager* ab = ABManager::Instance();
    // Without an ABManager the older system counts as the active one.
    bool newSystem = ab && ab->isNewOfflineEarningActive;
    int32_t savedSystem = prefs.GetInt(K::NewOfflineEarningSystem, 0);
    if ((newSystem && savedSystem == 0) || (!newSystem && savedSystem == 1)) {
        prefs.SetInt(K::NewOfflineEarningSystem, newSystem ? 1 : 0);
        offlineEarningLevel = std::min(offlineEarningLevel, 60);
    }

    lastIncomeCost = ReadAmount(prefs, K::LastIncomeCost, "0");
    lastGearSpeedCost = ReadAmount(prefs, K::LastGearSpeedCost, "0");
    lastOfflineEarningCost = ReadAmount(prefs, K::LastOfflineEarningCost, "0");

    // Read with its sign, then made positive: "-250" loads as 250. Zero means the newer key holds
    // nothing yet, so the older integer key is converted and written under it.
    double difference = ReadAmount(prefs, K::CurrentCostDifferenceV2, "0", true);
    if (difference != 0) {
        currentCostDifference = std::fabs(difference);
    } else {
        currentCostDifference =
            static_cast<double>(Abs64(prefs.GetInt(K::CurrentCostDifference, 0)));
        WriteAmount(prefs, K::CurrentCostDifferenceV2, currentCostDifference);
    }
    currentCostDifferenceLiveEvent =
        std::fabs(ReadAmount(prefs, K::CurrentCostDifferenceLiveEvent, "0", true));

    autoClickerLevel = prefs.GetInt(K::AutoClickerLevel, 0);
    totalGainedAutoClicker = prefs.GetInt(K::TotalGainedAutoClicker, 0);
    totalGainedx2Income = prefs.GetInt(K::TotalGainedx2Income, 0);
    totalTapCounter = prefs.GetInt(K::TotalTapCounter, 0);
    totalGainedGearByWatchingAd = prefs.GetInt(K::TotalGainedGearByWatchingAd, 0);
    lastBoughtGearCost = ReadAmount(prefs, K::LastBoughtGearCost, "0");
    totalTapCounterOnLiveEvent = prefs.GetInt(K::TotalTapCounterOnLiveEvent, 0);
    totalGainedAutoClickerOnLiveEvent = prefs.GetInt(K::TotalGainedAutoClickerOnLiveEvent, 0);
    totalGainedx2IncomeOnLiveEvent = prefs.GetInt(K::TotalGainedx2IncomeOnLiveEvent, 0);
    totalGainedGearByWatchingAdLiveEvent = prefs.GetInt(K::TotalGainedGearByWatchingAdLiveEvent, 0);
    lastBoughtGearCostLiveEvent = ReadAmount(prefs, K::LastBoughtGearCostLiveEvent, "0");
    // With no saved row the player starts the live event at the bottom of its leaderboard. The row
    // runs independently of playerPos.
    playerPosLiveEvent = ReadRow(prefs, K::PlayerPosLiveEvent, LastRow);

    money = ReadAmount(prefs, K::Money, "4");
    wealth = ReadAmount(prefs, K::Wealth, "0");
    blueDiamond = ReadAmount(prefs, K::BlueDiamond, "4");
    blueDiamondWealth = ReadAmount(prefs, K::BlueDiamondWealth, "0");

    // Through the kept keys: every move of the board writes these counts again.
    prefs.GetInts(KeptKeys(gearsPerLevelKeys, K::GearsPerLevelCount, gearsPerLevel.size()),
                  gearsPerLevel);
    prefs.GetInts(KeptKeys(gearsPerLevelLiveEventKeys, K::GearsPerLevelLiveEventCount,
                           gearsPerLevelLiveEvent.size()),
                  gearsPerLevelLiveEvent);

    boughtGearsOnStore = prefs.GetInt(K::BoughtGearsOnStore, 0);
    if (prefs.GetInt(K::IsSceneUpdate, 0) == 0)
        isSceneUpdate = true;

    luckCosts = CostsOf(luckUpgradeObjectCosts);
    autoClickerCosts = CostsOf(autoClickerUpgradeObjectCosts);
    x2IncomeCosts = CostsOf(x2IncomeUpgradeObjectCosts);
    luckLevel = ReadLong(prefs, K::LuckLevelV2, "0");
    autoClickerUpgradeLevel = ReadLong(prefs, K::AutoClickerUpgradeLevelV2, "0");
    x2IncomeLevel = ReadLong(prefs, K::X2IncomeLevelV2, "0");
    lastLuckCost = ReadAmount(prefs, K::LastLuckCostV2, "0");
    lastAutoClickerCost = ReadAmount(prefs, K::LastAutoClickerCostV2, "0");
    lastx2IncomeCost = ReadAmount(prefs, K::Lastx2IncomeCostV2, "0");

    token = prefs.GetInt(K::Token, 1);
    tokenGainStreak = prefs.GetInt(K::TokenGainStreak, 0);
    // Derived from luckLevel and not saved, so it has to be computed again after each load.
    UpdateSkewnessFactor();
}

void ScoreManager::OnStart() {
    // A duplicate turned away in OnWake must not go on to offer offline earnings or start a second
    // background income.
    if (Instance() != this)
        return;
    achievementManager = AchievementManager::Instance();
    OfferOfflineEarnings();
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        if (isInEvent) {
            ui->UpdateBlueDiamondMoneyText();
        } else {
            ui->UpdateMoneyText();
        }
        const ABManager* ab = ABManager::Instance();
        if (ab && ab->isMiniGameOn)
            ui->UpdateTokenText();
    }
    StartBackgroundIncome();
}

void ScoreManager::UpdateSkewnessFactor() {
    // Luck is a percentage on top of 1: level 0 gives 1.0 and level 25 gives 1.25. It must be
    // called again whenever luckLevel changes, or the factor goes stale.
    skewnessFactor = static_cast<float>(luckLevel) / 100.0f + 1.0f;
}

// ---- Currencies -----------------------------------------------------------------------------

void ScoreManager::ChangeMoneyValue(double amount) {
    // A negative amount spends. With a balance of 10, an amount of -15 makes the sum -5, so
    // balance and store stay as they were. No result is returned, so a caller that must know
    // whether a payment went through has to compare the balance beforehand. The HUD refresh below
    // is scheduled in either case.
    double sum = money + amount;
    // A balance that is negative, or not a number the store can read back, is never written.
    if (sum >= 0 && std::isfinite(sum)) {
        money = sum;
        WriteAmount(Prefs(), K::Money, money);
        // Wealth counts income only; spending leaves it alone, so it never falls here. The level
        // is assigned from the new total, before the missions listening to the event are told.
        if (amount > 0) {
            wealth += amount;
            WriteAmount(Prefs(), K::Wealth, wealth);
            StoreManager::AssignKestruneLevel(wealth);
            if (AchievementManager* missions = achievementManager.Get())
                missions->earnTotalEvent.Invoke();
        }
    }
    // The refresh comes once the money has stood still for the wait. Every gear's turn pays,
    // so a waiting refresh is moved on, not started anew: it wakes at the same frame.
    const Engine::Ticks wait = Engine::SecondsToTicks(updateUIWaitTime);
    // The due time is shared with the waiting routine, which reads it again when it wakes. Pushing
    // it forward is therefore enough to postpone a refresh already under way.
    hudRefreshDue = GetTime().ScaledNow() + wait;
    if (wait <= 0)
        StopRoutine(pendingHudRefresh);  // a wait of none is for the next frame after the last
    if (wait <= 0 || !pendingHudRefresh)
        pendingHudRefresh = StartRoutine(RefreshHudAfterMoneyChange());
}

// A NaN fails the comparison and an infinite price fails the finite test. Zero passes as a free
// purchase. A negative price is refused because subtracting it would add money. Whether the player
// can afford the price is not examined here.
bool ScoreManager::IsChargeablePrice(double price, std::string_view what) {
    if (price >= 0 && std::isfinite(price))
        return true;
    KestruneSDK::KestruneLog::LogError(Tag,
                                       "the price of " + std::string(what) + " is " +
                                           NumberText::FormatDouble(price) +
                                           ", which cannot be charged: the purchase is refused",
                                       false);
    return false;
}

Engine::Routine ScoreManager::RefreshHudAfterMoneyChange() {
    // Stopped while it waits (the manager disabled or destroyed), the refresh is no longer
    // pending: the next change starts another.
    struct Pending {
        ScoreManager& score;
        bool waiting = true;
        ~Pending() {
            if (waiting)
                score.pendingHudRefresh = {};
        }
    } pending{*this};
    co_await Engine::WaitSeconds(updateUIWaitTime);
    // Waits out whatever later changes have added. With a wait of 0.5 s and changes at 0 and 0.3
    // s, the first sleep ends at 0.5, finds the due time at 0.8 and sleeps 0.3 s more. The loop
    // repeats until no newer change has moved the due time.
    while (GetTime().ScaledNow() < hudRefreshDue) {
        co_await Engine::WaitAwaiter<Engine::WaitKind::ScaledTime>{hudRefreshDue -
                                                                   GetTime().ScaledNow()};
    }
    // The guard is disarmed and the handle cleared before the HUD calls. A money change made
    // during those calls then starts a refresh of its own, and the guard's destructor does not
    // wipe that newer handle.
    pending.waiting = false;
    pendingHudRefresh = {};
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        ui->UpdateMoneyText();
        ui->UpdateIncrementals();
        ui->ChangeButtonsActivities();
        ui->ChangeActivityOfNextLevelButton(false);
    }
    // Runs with or without a UIManager, since the areas depend on the balance and not on the HUD.
    CheckLockedAreasAreUnlockable();
}

// Follows the same balance rule as ChangeMoneyValue: a sum below 0 or not finite changes nothing,
// and only gains raise the blue diamond wealth. The HUD and the locked areas are updated within
// the call, without a delay, even when the amount was refused.
void ScoreManager::ChangeBlueDiamondValue(double amount) {
    double sum = blueDiamond + amount;
    if (sum >= 0 && std::isfinite(sum)) {
        blueDiamond = sum;
        WriteAmount(Prefs(), K::BlueDiamond, blueDiamond);
        if (amount > 0) {
            blueDiamondWealth += amount;
            WriteAmount(Prefs(), K::BlueDiamondWealth, blueDiamondWealth);
            StoreManager::AssignKestruneLevelLiveEvent(blueDiamondWealth);
            if (AchievementManager* missions = achievementManager.Get())
                missions->earnTotalEvent.Invoke();
        }
    }
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        ui->UpdateBlueDiamondMoneyText();
        ui->UpdateIncrementals();
        ui->ChangeButtonsActivities();
        ui->ChangeActivityOfNextLevelButton(false);
    }
    CheckLockedAreasAreUnlockable();
}

void ScoreManager::AddTicket(int32_t amount) {
    ticket += amount;
    Prefs().SetInt(K::Ticket, ticket);
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->UpdateTicketText();
}

void ScoreManager::TicketUsed() {
    ticket -= 1;
    Prefs().SetInt(K::Ticket, ticket);
    // Also tidies the list: an entry whose object is gone is erased and the index stays put,
    // because the next entry has moved into its place. Advancing there would skip that entry.
    // Inactive rewards stay in the list but get no icon update.
    for (size_t i = 0; i < loadingRewards.size();) {
        LoadingReward* reward = loadingRewards[i].Get();
        if (!reward) {
            loadingRewards.erase(loadingRewards.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (reward->GetObject().ActiveInHierarchy())
            reward->UpdateIconImmediately();
        ++i;
    }
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->UpdateTicketText();
}

void ScoreManager::AddToken(int32_t amount) {
    // The count stops at 0: taking 5 from 3 tokens leaves 0 and not -2.
    token = static_cast<int32_t>(std::max<int64_t>(0, int64_t{token} + amount));
    Prefs().SetInt(K::Token, token);
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->UpdateTokenText();
}

void ScoreManager::SetToken(int32_t amount) {
    token = amount;
    Prefs().SetInt(K::Token, token);
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->UpdateTokenText();
}

void ScoreManager::DailyTokenGained() {
    tokenGainStreak += 1;
    Prefs().SetInt(K::TokenGainStreak, tokenGainStreak);
}

void ScoreManager::ResetTokenStreak() {
    tokenGainStreak = 0;
    Prefs().SetInt(K::TokenGainStreak, tokenGainStreak);
}

int32_t ScoreManager::GetCurrentDailyTokenAmount() const {
    const ABManager* ab = ABManager::Instance();
    // The empty list has to be caught here, since size() - 1 below would wrap around to a huge
    // index.
    if (!ab || ab->tokenGainAmountsArray.empty())
        return 0;
    const std::vector<int32_t>& amounts = ab->tokenGainAmountsArray;
    size_t last = amounts.size() - 1;
    // The streak picks the entry and the last one repeats for longer streaks. With amounts 1, 2, 3
    // a streak of 0 gives 1, and a streak of 2 or 7 gives 3. A negative streak counts as 0.
    return amounts[std::min(static_cast<size_t>(std::max(tokenGainStreak, 0)), last)];
}

bool ScoreManager::IncreasePlayerPos(bool isLiveEvent) {
    int32_t& row = isLiveEvent ? playerPosLiveEvent : playerPos;
    // Row 0 is the top, so moving up means subtracting. At the top nothing is written and false
    // tells the caller that no move took place.
    if (row == 0)
        return false;
    row -= 1;
    Prefs().SetInt(isLiveEvent ? K::PlayerPosLiveEvent : K::PlayerPos, row);
    return true;
}

void ScoreManager::DowngradePlayer(Engine::DateTicks difference) {
    const ABManager* ab = ABManager::Instance();
    int64_t perRow = ab ? ab->totalMinutesToDowngradePlayerRank : 0;
    // Covers a missing ABManager and a setting of 0 or less, which turns the downgrade off and
    // would otherwise reach the division below.
    if (perRow <= 0)
        return;
    // Both divisions drop the remainder. At 30 minutes per row, 95 minutes away cost 3 rows: row
    // 10 becomes 13, while row 97 stops at 98. The sum is made in 64 bits and limited before the
    // cast, so a very long absence cannot overflow the row.
    int64_t minutes = difference / (60 * Engine::DateTicksPerSecond);
    // A clock set back gives a negative span: the player was not away, so no row is lost.
    int64_t rows = std::max<int64_t>(0, minutes / perRow);
    playerPos = static_cast<int32_t>(std::min<int64_t>(int64_t{playerPos} + rows, 98));
    playerPosLiveEvent =
        static_cast<int32_t>(std::min<int64_t>(int64_t{playerPosLiveEvent} + rows, 98));
    Prefs().SetInt(K::PlayerPos, playerPos);
    Prefs().SetInt(K::PlayerPosLiveEvent, playerPosLiveEvent);
}

// ---- Scene data -----------------------------------------------------------------------------

void ScoreManager::Describe(Engine::Fields<ScoreManager>& f) {
    using S = ScoreManager;
    // Ties the names used in the scene data to the members, so renaming a text here breaks the
    // link to values already stored under it. Balances and levels are absent because they come
    // from the preference store. The lengths of gearsPerLevel and gearsPerLevelLiveEvent also
    // decide how many saved counts LoadSavedState reads.
    f("incomeUpgradeObjectCosts", &S::incomeUpgradeObjectCosts)("gearSpeedUpgradeObjectCosts",
                                                                &S::gearSpeedUpgradeObjectCosts)(
        "offlineEarningUpgradeObjectCosts", &S::offlineEarningUpgradeObjectCosts)(
        "luckUpgradeObjectCosts", &S::luckUpgradeObjectCosts)("autoClickerUpgradeObjectCosts",
                                                              &S::autoClickerUpgradeObjectCosts)(
        "x2IncomeUpgradeObjectCosts", &S::x2IncomeUpgradeObjectCosts)(
        "incomeMultiplierPerLevel", &S::incomeMultiplierPerLevel)("gearSpeedIncreasePerLevel",
                                                                  &S::gearSpeedIncreasePerLevel)(
        "offlineEarningIncreasePerLevel", &S::offlineEarningIncreasePerLevel)(
        "luckMultiplierPerLevel", &S::luckMultiplierPerLevel)("autoClickerMultiplierPerLevel",
                                                              &S::autoClickerMultiplierPerLevel)(
        "x2IncomeMultiplierPerLevel", &S::x2IncomeMultiplierPerLevel)(
        "maxGearLevelLimit", &S::maxGearLevelLimit)("updateUIWaitTime", &S::updateUIWaitTime)(
        "giveCurrencyWaitTime", &S::giveCurrencyWaitTime)(
        "checkUpgradeHapticTime", &S::checkUpgradeHapticTime)("gearsPerLevel", &S::gearsPerLevel)(
        "gearsPerLevelLiveEvent", &S::gearsPerLevelLiveEvent)("gearLevelsPerPlace",
                                                              &S::gearLevelsPerPlace);
}

ENGINE_REGISTER_COMPONENT(ScoreManager, "ScoreManager");

}  // namespace Rotamint::Managers
