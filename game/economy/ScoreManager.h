#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/PreferenceStore.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/WallClock.h"

namespace Rotamint {
class GearPlace;
class LevelHelper;
class LoadingReward;
class LockedArea;
class MultiplierParent;
class OutsideGear;
class TriggerBox;
class UpgradeObjectCosts;
}  // namespace Rotamint

namespace Rotamint::Managers {

class AchievementManager;

// The scene singleton of the economy: the four currencies, the upgrade levels, gear buying,
// the board's flat per-slot and per-map arrays and the progress counters. Everything is read
// from the preference store when the object wakes (and, for the map arrays, when the board
// starts), and every operation writes its key in the same call, so a scene reload (every map
// switch) rebuilds the same state. Main thread only.
class ScoreManager final : public Engine::Component {
public:
    // ---- Saved keys ---------------------------------------------------------------------
    struct Keys {
        static constexpr std::string_view Money = "money";
        static constexpr std::string_view Wealth = "wealth";
        static constexpr std::string_view BlueDiamond = "blueDiamond";
        static constexpr std::string_view BlueDiamondWealth = "blueDiamondWealth";
        static constexpr std::string_view Ticket = "ticket";
        static constexpr std::string_view Token = "token";
        static constexpr std::string_view TokenGainStreak = "tokenGainStreak";
        static constexpr std::string_view TotalMerge = "totalMerge";
        static constexpr std::string_view TotalMergeLiveEvent = "totalMergeLiveEvent";
        static constexpr std::string_view TotalTapCounter = "totalTapCounter";
        static constexpr std::string_view TotalTapCounterOnLiveEvent = "totalTapCounterOnLiveEvent";
        static constexpr std::string_view TotalGainedAutoClicker = "totalGainedAutoClicker";
        static constexpr std::string_view TotalGainedAutoClickerOnLiveEvent =
            "totalGainedAutoClickerOnLiveEvent";
        static constexpr std::string_view TotalGainedx2Income = "totalGainedx2Income";
        static constexpr std::string_view TotalGainedx2IncomeOnLiveEvent =
            "totalGainedx2IncomeOnLiveEvent";
        static constexpr std::string_view TotalGainedGearByWatchingAd =
            "totalGainedGearByWatchingAd";
        static constexpr std::string_view TotalGainedGearByWatchingAdLiveEvent =
            "totalGainedGearByWatchingAdLiveEvent";
        static constexpr std::string_view PlayerPos = "playerPos";
        static constexpr std::string_view PlayerPosLiveEvent = "playerPosLiveEvent";
        static constexpr std::string_view LastTargetWealth = "lastTargetWealth";
        static constexpr std::string_view KestruneLevel = "kestruneLevel";
        static constexpr std::string_view IncomeLevel2 = "incomeLevel2";
        static constexpr std::string_view IncomeLevel = "incomeLevel";
        static constexpr std::string_view GearSpeedLevel = "gearSpeedLevel";
        static constexpr std::string_view OfflineEarningLevel = "offlineEarningLevel";
        static constexpr std::string_view NewOfflineEarningSystem = "newOfflineEarningSystem";
        static constexpr std::string_view LuckLevelV2 = "luckLevelV2";
        static constexpr std::string_view AutoClickerUpgradeLevelV2 = "autoClickerUpgradeLevelV2";
        static constexpr std::string_view X2IncomeLevelV2 = "x2IncomeLevelV2";
        static constexpr std::string_view LastIncomeCost = "lastIncomeCost";
        static constexpr std::string_view LastGearSpeedCost = "lastGearSpeedCost";
        static constexpr std::string_view LastOfflineEarningCost = "lastOfflineEarningCost";
        static constexpr std::string_view LastLuckCostV2 = "lastLuckCostV2";
        static constexpr std::string_view LastAutoClickerCostV2 = "lastAutoClickerCostV2";
        static constexpr std::string_view Lastx2IncomeCostV2 = "lastx2IncomeCostV2";
        static constexpr std::string_view AutoClickerLevel = "autoClickerLevel";
        static constexpr std::string_view IncomeTimer = "incomeTimer";
        static constexpr std::string_view AutoClickerTimer = "autoClickerTimer";
        static constexpr std::string_view GearLevel = "gearLevel";
        static constexpr std::string_view BoughtGearLevelV2 = "boughtGearLevelV2";
        static constexpr std::string_view BoughtGearLevel = "boughtGearLevel";
        static constexpr std::string_view BoughtGearLevelLiveEvent = "boughtGearLevelLiveEvent";
        static constexpr std::string_view CurrentCostDifferenceV2 = "currentCostDifferenceV2";
        static constexpr std::string_view CurrentCostDifference = "currentCostDifference";
        static constexpr std::string_view CurrentCostDifferenceLiveEvent =
            "currentCostDifferenceLiveEvent";
        static constexpr std::string_view LastBoughtGearCost = "lastBoughtGearCost";
        static constexpr std::string_view LastBoughtGearCostLiveEvent =
            "lastBoughtGearCostLiveEvent";
        static constexpr std::string_view BoughtGearsOnStore = "boughtGearsOnStore";
        static constexpr std::string_view BoughtGearIndex = "boughtGearIndex";
        static constexpr std::string_view GearLevelsPerParent = "gearLevelsPerParent";
        static constexpr std::string_view GearLevelsPerParentLiveEvent =
            "gearLevelsPerParentLiveEvent";
        static constexpr std::string_view GearLevelsPerPlace = "gearLevelsPerPlace";
        static constexpr std::string_view GearLevelsPerPlaceLiveEvent =
            "gearLevelsPerPlaceLiveEvent";
        static constexpr std::string_view GearsPerLevelCount = "gearsPerLevel_count";
        static constexpr std::string_view GearsPerLevelLiveEventCount =
            "gearsPerLevelLiveEvent_count";
        static constexpr std::string_view MaxGearLevel = "maxGearLevel";
        static constexpr std::string_view MaxGearLevelLv2 = "maxGearLevelLv2";
        static constexpr std::string_view MaxGearLevelLiveEvent = "maxGearLevelLiveEvent";
        static constexpr std::string_view MaxGearLevelAmongAllLevels = "maxGearLevelAmongAllLevels";
        static constexpr std::string_view IsLockedAreaUnlocked = "isLockedAreaUnlocked";
        static constexpr std::string_view IsLockedAreaUnlockedLiveEvent =
            "isLockedAreaUnlockedLiveEvent";
        static constexpr std::string_view IsMultiplierAreaUnlocked = "isMultiplierAreaUnlocked";
        static constexpr std::string_view IsMultiplierAreaUnlockedLiveEvent =
            "isMultiplierAreaUnlockedLiveEvent";
        static constexpr std::string_view IsTriggerBoxUnlocked = "isTriggerBoxUnlocked";
        static constexpr std::string_view IsTriggerBoxUnlockedLiveEvent =
            "isTriggerBoxUnlockedLiveEvent";
        static constexpr std::string_view IsIndexedLevelUnlocked = "isIndexedLevelUnlocked";
        static constexpr std::string_view IsNextLevelUnlocked = "isNextLevelUnlocked";
        static constexpr std::string_view IncomeLastSec = "incomeLastSec";
        static constexpr std::string_view IncomeLastSecLiveEventLv = "incomeLastSecLiveEventLv";
        static constexpr std::string_view OpenLevel = "openLevel";
        static constexpr std::string_view IsExpandAB = "isExpandAB";
        static constexpr std::string_view IsExpandCompletelyRemoved = "isExpandCompletelyRemoved";
        static constexpr std::string_view IsSceneUpdate = "isSceneUpdate";
        static constexpr std::string_view IsLevel4NewMultipliers = "isLevel4NewMultipliers";
        static constexpr std::string_view KestruneLevelLiveEvent = "kestruneLevelLiveEvent";
        static constexpr std::string_view LastTargetBlueDiamondWealth =
            "lastTargetBlueDiamondWealth";
        // Keys of earlier versions, read once by the migrations.
        static constexpr std::string_view OldMaxGearLevels = "maxGearLevels";
        static constexpr std::string_view OldGearLevelsPerPlaceLv = "gearLevelsPerPlaceLv";
    };

    // "level" + map + name + index, the per-map key form.
    static std::string PerMapKey(int map, std::string_view name, int index);
    static std::string IndexedKey(std::string_view name, int64_t index);

    static ScoreManager* Instance();

    // ---- Scene data ---------------------------------------------------------------------
    UpgradeObjectCosts* incomeUpgradeObjectCosts = nullptr;
    UpgradeObjectCosts* gearSpeedUpgradeObjectCosts = nullptr;
    UpgradeObjectCosts* offlineEarningUpgradeObjectCosts = nullptr;
    UpgradeObjectCosts* luckUpgradeObjectCosts = nullptr;
    UpgradeObjectCosts* autoClickerUpgradeObjectCosts = nullptr;
    UpgradeObjectCosts* x2IncomeUpgradeObjectCosts = nullptr;
    float incomeMultiplierPerLevel = 0;
    float gearSpeedIncreasePerLevel = 0;
    float offlineEarningIncreasePerLevel = 0;
    float luckMultiplierPerLevel = 0;
    float autoClickerMultiplierPerLevel = 0;
    float x2IncomeMultiplierPerLevel = 0;
    int32_t maxGearLevelLimit = 0;
    float updateUIWaitTime = 0.15f;
    float giveCurrencyWaitTime = 1.0f;
    float checkUpgradeHapticTime = 0.1f;

    // ---- Currencies ---------------------------------------------------------------------
    double money = 0, wealth = 0;
    double blueDiamond = 0, blueDiamondWealth = 0;
    int32_t ticket = 0;
    int32_t token = 0, tokenGainStreak = 0;
    bool isPlayingMiniGame = false;
    int32_t lastMiniGameCost = 0;

    // ---- Upgrades -----------------------------------------------------------------------
    int64_t incomeLevel = 0, luckLevel = 0, autoClickerUpgradeLevel = 0, x2IncomeLevel = 0;
    int32_t gearSpeedLevel = 0, offlineEarningLevel = 0;
    double lastIncomeCost = 0, lastGearSpeedCost = 0, lastOfflineEarningCost = 0, lastLuckCost = 0,
           lastAutoClickerCost = 0, lastx2IncomeCost = 0;
    std::vector<int64_t> incomeCosts, gearSpeedCosts, offlineEarningCosts, luckCosts,
        autoClickerCosts, x2IncomeCosts;
    float skewnessFactor = 1;

    // ---- Boosts -------------------------------------------------------------------------
    bool isAutoClicker = false, isx2Income = false;
    int32_t autoClickerLevel = 0;
    float x2IncomeStartTime = 0, x2IncomeTotalTime = 0, x2Remained = 0;
    bool x2IncomeStartCounting = false;

    // ---- Gear buying --------------------------------------------------------------------
    int32_t gearLevel = 1;
    int64_t boughtGearLevel = 1, boughtGearLevelLiveEvent = 1;
    double currentCostDifference = 0, currentCostDifferenceLiveEvent = 0;
    double lastBoughtGearCost = 0, lastBoughtGearCostLiveEvent = 0;
    int32_t boughtGearsOnStore = 0;

    // ---- Board bookkeeping --------------------------------------------------------------
    std::vector<int32_t> gearLevelsPerParent;
    std::vector<int32_t>
        gearLevelsPerPlace;  // length from scene data; 6 once extra places are bought
    std::vector<int32_t> gearsPerLevel, gearsPerLevelLiveEvent;  // lengths from scene data
    std::vector<int32_t> isLockedAreaUnlocked, isMultiplierAreaUnlocked, isTriggerBoxUnlocked;
    std::vector<int32_t> isIndexedLevelUnlocked;
    int32_t unlockedLastLevel = 1;
    int32_t maxGearLevel = 1, maxGearLevelAmongAllLevels = 1;
    std::vector<Engine::Ref<OutsideGear>> gears, rotatingGears;
    std::vector<Engine::Ref<LoadingReward>> loadingRewards;
    double incomeLastSec = 0, incomeForOtherLevels = 0;

    // ---- Progress counters --------------------------------------------------------------
    int32_t totalMerge = 0, totalTapCounter = 0, totalGainedAutoClicker = 0,
            totalGainedx2Income = 0, totalGainedGearByWatchingAd = 0;
    int32_t totalMergeLiveEvent = 0, totalTapCounterOnLiveEvent = 0,
            totalGainedAutoClickerOnLiveEvent = 0, totalGainedx2IncomeOnLiveEvent = 0,
            totalGainedGearByWatchingAdLiveEvent = 0;
    int32_t playerPos = 0, playerPosLiveEvent = 98;

    // ---- Map and run state --------------------------------------------------------------
    int32_t currentLevel = 1;
    bool isInEvent = false;
    bool isExpandAB = false, isExpandCompletelyRemoved = false, isSceneUpdate = false;
    Engine::Ref<AchievementManager> achievementManager;
    bool isPlayedUpgradeHapticRecently = false;

    // ---- Currencies and the leaderboard row ----------------------------------------------
    // Adds a signed amount; a change that would leave a negative (or non-finite) balance is
    // refused silently. Refused or not, the HUD refresh is (re)scheduled.
    void ChangeMoneyValue(double amount);
    void ChangeBlueDiamondValue(double amount);
    // Whether a price can be charged: a negative one would pay the player and a non-finite
    // one cannot be saved, so either refuses the purchase (logged, naming `what`).
    static bool IsChargeablePrice(double price, std::string_view what);
    void AddTicket(int32_t amount);
    void TicketUsed();
    void AddToken(int32_t amount);
    void SetToken(int32_t amount);
    void DailyTokenGained();
    void ResetTokenStreak();
    int32_t GetCurrentDailyTokenAmount() const;
    bool IncreasePlayerPos(bool isLiveEvent);
    // `difference`: the span the player was away, in date ticks.
    void DowngradePlayer(Engine::DateTicks difference);
    void UpdateSkewnessFactor();
    bool IsHudRefreshPending() const { return static_cast<bool>(pendingHudRefresh); }

    // ---- Upgrades (ScoreManagerUpgrades.cpp) ---------------------------------------------
    // The price of the current level: the table entry below level 10, then the cached price,
    // computed from the remote cost multipliers and saved when there is none yet.
    double GetIncomeCost();
    double GetGearSpeedCost();       // 0 without a board
    double GetOfflineEarningCost();  // 0 without a board
    double GetLuckCost();
    double GetAutoClickerCost();
    double Getx2IncomeCost();
    // One upgrade step: paid (charges the price) or free (after a reward: the remote number of
    // levels at once). A refused step changes, writes and reports nothing.
    void IncreaseIncome(bool isFree);
    void SpeedButtonClick(bool isFree);
    void OfflineEarningButtonClick(bool isFree);
    void IncreaseLuck(bool isFree);
    void IncreaseAutoClicker(bool isFree);
    void Increasex2Income(bool isFree);

    // ---- Background income and boosts (ScoreManagerIncome.cpp) ---------------------------
    // The income text's figure of money per second; in the live event it also tells the
    // missions.
    void AssignLastIncome(double amount);
    // Doubles every gear's income for `time` whole seconds and shows the timer over the machine.
    // A grant while one runs starts the boost again with the new length.
    void X2IncomeOfferGained(int64_t time);
    // Starts the auto-clicker hand for the boost's length; a grant while one runs gives the
    // hand the new grant's whole length.
    void AutoClickerButton();
    // The auto-clicker's end, hosted by the caller: after the boost and the hand's walk-in the
    // main gears stop auto-clicking and the hand leaves; 3 s later the HUD button is back.
    // Nothing happens when another grant came meanwhile: its own end follows.
    Engine::Routine CloseAutoClicker(float waitSeconds);

    // ---- Board bookkeeping ----------------------------------------------------------------
    // Records the level on every slot and inventory place of the open map and writes the
    // whole flat arrays; after every placement, merge, removal and new gear.
    void AssignGearLevelsPerParent();
    // Lists every gear reachable from the start slots through occupied slots, each once, in
    // depth-first order.
    void CheckRotatingGears();
    void AddRotatingGear(OutsideGear* targetGear);
    void CheckLineMultipliers();
    void CheckMaxLevel(int32_t level, bool isPopUp);
    void IncreaseMergeCounter(int32_t mergedGearLevel);
    void UnlockArea(LockedArea* lockedArea);
    void UnlockMultiplierArea(MultiplierParent* multiplierArea);
    void UnlockTriggerBox(TriggerBox* triggerBox);
    // Every locked area of the open map recolours its frame by whether it can be opened now.
    void CheckLockedAreasAreUnlockable();
    // Buys map `index` + 1 (0-based index) when money allows; true when it is bought. A map
    // already bought costs nothing and sends nothing.
    bool UnlockSpecifiedLevel(int32_t index);
    bool UnlockNextLevel();
    void Tapped();

    // The per-level gear counts of the open board (the live event keeps its own), entry
    // level - 1. Raising or lowering writes every entry, so the saved counts follow the board;
    // a count never goes below 0 and a level outside the array changes nothing.
    std::vector<int32_t>& CurrentGearsPerLevel();
    void RaiseGearsPerLevel(int32_t level);
    void LowerGearsPerLevel(int32_t level);
    void WriteGearsPerLevel();

    // ---- Gear buying ------------------------------------------------------------------------
    // `level` 0 draws the level. Refusals (no place, too little money, a tutorial step that
    // forbids buying, nothing weaker to replace) are silent.
    void AddNewGear(bool isFree, int32_t level, bool updateMaxGear, bool isAchievement);
    // True when the gear was placed on this board. A purchase that finds no place here stays
    // owed to this map and is delivered when the map next opens.
    bool AddNewGearStore(int32_t level, bool isBought);
    void AddNewGearFromOffer(int32_t level);
    double GetCurrentGearCost();
    int32_t GetLevelInProbabilities();
    bool CheckIsThereAPlaceInGearPlaces() const;
    // Whether a free gear of `level` would be placed (AddNewGear's rule: a free place, or a
    // level of 2 or more and a weaker waiting gear to replace), so that a reward is not spent
    // on a gear that cannot be given.
    bool CanPlaceFreeGear(int32_t level) const;
    void BoughtExtraSlots();
    // False (logged) when no gear could be made there.
    bool InstantiateNewGear(int32_t parentIndex, int32_t level, bool isInGame, bool isFromRwGear,
                            bool updateMaxGear);
    void IncreaseGearCost();
    void IncreaseGearCostLiveEvent();

    // The draws of the level and place choice, [min, max) and [min, max]; the run's random
    // source unless a test scripts them.
    std::function<int(int, int)> drawInt;
    std::function<float(float, float)> drawFloat;

    // ---- Map arrays (called by the board when it starts, in this order) ------------------
    void GetGearsPerLevelAwake(int32_t levelIndex);
    void GetLevelLockedAreas();
    void GetLevelSavedValues();
    void SetPlacedGearLockedAreaLevel();
    void ExpandABGearReplacements();
    void ResetNewEventValues();

    static void Describe(Engine::Fields<ScoreManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    // Start-up of the background income (ScoreManagerIncome.cpp): the offline-earnings popup
    // before the currency texts, then the resumed boost and the income loops.
    void OfferOfflineEarnings();
    void StartBackgroundIncome();
    Engine::Routine GiveMoneyForOtherLevels();
    Engine::Routine GiveMoneyOnEvent();
    Engine::Routine CloseX2IncomeOffer(int64_t remainedTime);
    Engine::Routine UpgradeHapticGuard();
    void AfterUpgradeStep();
    Engine::Routine RefreshHudAfterMoneyChange();
    int DrawInt(int minInclusive, int maxExclusive);
    float DrawFloat(float minInclusive, float maxInclusive);
    // The inventory places that count: the first gearLevelsPerPlace.size() of the board's.
    size_t UsablePlaceCount() const;
    // A free place index, or the place of the weakest waiting gear below `level` (which is
    // returned to the pool); -1 when neither exists.
    int32_t ChoosePlace(int32_t level, bool tutorialPlaceZero, bool& replaced);
    int32_t PlayerLevel() const;
    void LoadSavedState();
    void ReadBoughtMaps();
    // `keys`, rebuilt as prefix + 0 .. prefix + (count - 1) unless they are those already.
    static Engine::PreferenceStore::IndexedKeys& KeptKeys(
        Engine::PreferenceStore::IndexedKeys& keys, std::string_view prefix, size_t count);
    int32_t ClassicMapCount() const;

    // The last walk of the turning gears and what it set out from. While no record changed
    // (RotateParent::Revision), the open board and its start slots' gears are the same and the
    // list is as the walk left it, a walk would list the same gears again.
    struct RotatingWalk {
        bool valid = false;
        uint64_t revision = 0;
        uint64_t map = 0;  // instance id of the open board
        bool isInEvent = false;
        int32_t levelIndex = 0;
        std::vector<uint64_t> starts;  // instance ids of the start slots' gears, 0: none
        std::vector<uint64_t> listed;  // instance ids of rotatingGears
    };
    bool RotatingWalkStands(const LevelHelper* map, const std::vector<OutsideGear*>& starts) const;
    RotatingWalk rotatingWalk;
    std::vector<OutsideGear*> walkStarts;

    // The keys of the flat arrays the board rewrites after every move (its slots, the open map's
    // places, the per-level counts), built once and kept while their name and length stay: a
    // save of a whole map then costs no key building and no hashing.
    Engine::PreferenceStore::IndexedKeys slotKeys, placeKeys, gearsPerLevelKeys,
        gearsPerLevelLiveEventKeys;

    // The first of the weakest waiting gears below `level`, or -1.
    int32_t WeakestPlaceBelow(int32_t level) const;

    Engine::RoutineHandle pendingHudRefresh;
    Engine::Ticks hudRefreshDue = 0;  // scaled time of the pending refresh
    Engine::RoutineHandle x2IncomeEnd;
    uint64_t x2IncomeRingTween = 0;
    // Counts auto-clicker grants: an end whose grant was followed by another leaves the hand
    // to the later one's end.
    uint64_t autoClickerGrants = 0;
};

}  // namespace Rotamint::Managers
