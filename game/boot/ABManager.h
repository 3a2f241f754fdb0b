/*
 * Carries configuration as plain public fields, so readers take values directly with no getter
 * between. Numbers and switches start at zero or false, texts and lists start empty, and many
 * texts sit beside a typed number or vector. Consumers go through Instance(), which can be null:
 * BackupManager::OnStart tests for that before it reads isx2ClickBarOn and isTutorialOff. The
 * fields carry no lock and no change signal, so code that reads one before the wake has filled it
 * sees the earlier value and is not told of the new one.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint::Managers {

// The holder of the game's remote-configuration values: every switch, timer, amount and table
// that the game reads comes from its public fields. The kept instance reads every game key
// once, when it wakes in the splash scene, each with the field's scene value as the default, and
// parses the list keys from comma-separated text. A value that cannot be used keeps the scene
// value of that key alone (and is logged); the other keys are still read. Main thread only.
class ABManager final : public Engine::Component {
public:
    ABManager();

    // The kept instance, or null.
    static ABManager* Instance();
    // Works on a bare pointer, and Instance() hands one back, so callers test for null before they
    // touch a field.
    static void SetInstance(ABManager* manager);

    // ---- Start-up, advertising, purchases and test aids ---------------------------------
    float splashWaitTime = 0;
    // The initialisers in this class are what a field holds until scene data or the remote read
    // replaces it; a new field without one would start with an indeterminate number or switch.
    bool isInterstitial = false;
    float interstitialCheckTime = 0;
    float interstitialIntervalTime = 0;
    float firstInterstitialTime = 0;
    bool isRwResetInterstitalTime = false;
    float rwIncrementInterstitalTime = 0;
    bool isShowStageCompletedPopUpBeforeInterstitial = false;
    int32_t stageCompletedPopUpMoneyMultiplier = 0;
    bool isBannerOff = false;
    bool isBannerCloseIconOn = false;
    int32_t showRemoveAdsNoInterPopUpTime = 0;
    std::string noAdsProductID;
    bool isRestoreAutomaticallyOn = false;
    bool isShowOverlayOnPurchasingV2 = false;
    std::string supportLink;
    std::string discordInvitationLink;
    bool isShowDebugMenu = false;
    bool isMoneyAddButton = false;
    // When set, BackupManager::OnStart writes 7 to the saved "tutorialPhase", whatever was stored.
    // The write goes to the preferences, so clearing this switch in a later run does not bring the
    // old phase back.
    bool isTutorialOff = false;

    // ---- Screens and buttons ------------------------------------------------------------
    bool isMoveButtonsToHomeMenuOn = false;
    bool isShopReplacedByHomeButtonOn = false;
    bool isHomeMenuOn = false;
    bool isNewUpgradeMenuOn = false;
    bool isPreviousLevelButtonOn = false;
    bool isPopUpNewSystemOn = false;
    bool isMiniGameTutorialOn = false;
    float nextLevelUnlockWaitTime = 0;
    int32_t miniGameButtonShowTimeNewUser = 0;
    int32_t miniGameButtonShowTimeReturningUser = 0;
    bool isExtraSlotOn = false;
    std::string maximumCostToBuyAnUpgradeStr;
    // A double holds whole numbers exactly only up to 2^53, about 9.007 quadrillion; above that,
    // neighbouring costs can compare as equal.
    double maximumCostToBuyAnUpgrade = 0;
    int32_t totalMinutesToDowngradePlayerRank = 0;

    // ---- Board, maps and machine --------------------------------------------------------
    bool isMachineOn = false;
    bool isCoverOnEveryMapOn = false;
    bool isGlobalClickAB = false;
    bool isLvl1AreaIndex1Block2Area = false;
    bool isMinGearEqualToLevelNumber = false;
    // Decides maxGearSpeed in BackupManager::OnStart: 400 when set, 500 when clear or when there
    // is no ABManager instance. It is read once there, so a later change does not reach that
    // limit.
    bool isx2ClickBarOn = false;  // scene data only; no remote key
    std::string nextLevelCostsStr;
    // 64-bit entries, because a 32-bit one ends at 2,147,483,647: a cost of 5000000000 fits here
    // but would not fit in the int32_t lists of this class.
    std::vector<int64_t> nextLevelCosts;
    std::string areaPricesStrLv1, areaPricesStrLv2, areaPricesStrLv3, areaPricesStrLv6,
        areaPricesStrLv12, areaPricesStrLv14, areaPricesStrLv16;
    std::string areaPricesStr;  // not used
    std::vector<int64_t> areaPrices;
    std::string areaLvlRequirementsStr;
    // A separate vector from areaPrices, with its own length, so an index that is valid in one has
    // to be checked against the other before use.
    std::vector<int32_t> areaLvlRequirements;
    std::string lv15PlacedGearAreaLevelsStr;
    std::vector<int32_t> lv15PlacedGearAreaLevels;
    std::string placedGearAreaPricesStrLv15;
    std::string placedGearAreaPricesStr;  // not used
    std::vector<int64_t> placedGearAreaPrices;
    std::string lvl4PowerSourceUnlockLevelsStr;
    std::vector<int32_t> lvl4PowerSourceUnlockLevels;
    std::string lvl5PowerSourceUnlockLevelStr;
    std::vector<int32_t> lvl5PowerSourceUnlockLevels;
    // The five unlock levels and the five incomes below carry the same level numbers in the same
    // order: 3, 7, 13, 14, 21. A new one needs a field in both groups.
    int32_t lvl3BigGearUnlockLevel = 0, lvl7BigGearUnlockLevel = 0, lvl13BigGearUnlockLevel = 0,
            lvl14BigGearUnlockLevel = 0, lvl21BigGearUnlockLevel = 0;
    int32_t lvl3BigGearIncome = 0, lvl7BigGearIncome = 0, lvl13BigGearIncome = 0,
            lvl14BigGearIncome = 0, lvl21BigGearIncome = 0;
    // Entries here are 64-bit although the single income fields above are 32-bit, so a value taken
    // from one of those fields cannot exceed 2,147,483,647, whatever this list could hold.
    std::vector<int64_t> biggerGearIncomes;
    std::vector<int32_t> biggerGearUnlockLevels;
    std::string gearIncomeMultipliers;
    // Floats keep about seven significant digits, so a multiplier such as 1.1 is stored as a near
    // value; compare products with a tolerance or round them, not with ==.
    std::vector<float> gearIncomeUpgradeMultipliers;

    // ---- Economy: upgrades, gear buying, boosts and offline earnings --------------------
    std::string incomeCostMultipliers, gearSpeedCostMultipliers, offlineEarningCostMultipliers,
        luckCostMultipliers, autoClickerCostMultipliers, x2IncomeCostMultipliers;
    // Six independent vectors, one for each text above. Nothing in their types ties their lengths
    // together, so test an upgrade level against the size of the very list being indexed.
    std::vector<float> incomeUpgradeCostMultipliers;
    std::vector<float> gearSpeedUpgradeCostMultipliers;
    std::vector<float> offlineEarningUpgradeCostMultipliers;
    std::vector<float> luckUpgradeCostMultipliers;
    std::vector<float> autoClickerUpgradeCostMultipliers;
    std::vector<float> x2IncomeUpgradeCostMultipliers;
    std::string gearCostMultipliers;
    // Whole numbers, unlike the float multiplier lists above: a multiplier of 1.5 has no exact
    // form here.
    std::vector<int32_t> gearCostUpgradeMultipliers;
    int32_t upgradeScreenRwIncreaseAmount = 0;
    float autoClickerStartValue = 0;
    float autoClickerIncrementalValue = 0;
    int32_t offlineEarningIncomeSecondHR = 0;
    float offlineEarningLevelIncrease = 0;
    bool isNewOfflineEarningActive = false;
    float offlineEarningMinShowUpTime = 0;
    int32_t luckFactorForBuyGears = 0;
    int32_t min1LvlChanceForBuyGears = 0;
    int32_t buyGearsIncreaseCountEveryXLevel = 0;
    int32_t luckFactorForRWGears = 0;
    int32_t min1LvlChanceForRWGears = 0;
    int32_t changeFreeGearLevelInTime = 0;

    // ---- In-game offers -----------------------------------------------------------------
    float incomeOfferTime = 0;
    float x2IncomeOfferFirstWaitTime = 0;
    float autoClickerOfferFirstWaitTime = 0;
    float x2IncomeAndAutoClickerOfferWaitTimeAfterInter = 0;
    int32_t gearKeepItOfferStartLevel = 0;
    int32_t newKeepItOfferStartLevel = 0;
    int32_t newKeepItOfferTimeInterval = 0;
    int32_t newKeepItOfferOfferedGear = 0;
    bool isRwSpinnerOfferActive = false;
    int32_t rwSpinnerOfferStartLevel = 0;
    int32_t rwSpinnerOfferTimeInterval = 0;
    int32_t rwSpinnerOfferDisappearTime = 0;
    float rwSpinnerChangeSpeed = 0;
    bool isSpecialChestOfferOn = false;
    int32_t totalSecondsToShowSpecialChestOffer = 0;
    bool isOneTimeOffer1On = false;
    int32_t totalSecondsToShowOneTimeOffer1 = 0;
    std::string oneTimeOffer1GearLevelsStr;
    std::vector<int32_t> oneTimeOffer1GearLevelsArray;
    bool isOneTimeOffer2On = false;
    int32_t totalSecondsToShowOneTimeOffer2 = 0;
    int32_t oneTimeOffer2GiveTicketAmount = 0;
    bool isOneTimeOffer3On = false;
    int32_t totalSecondsToShowOneTimeOffer3 = 0;
    // A 32-bit amount, while the bundle and weekly subscription money amounts are 64-bit; it tops
    // out at 2,147,483,647.
    int32_t oneTimeOffer3GiveMoneyAmount = 0;

    // ---- Store: bundles, subscriptions and store amounts --------------------------------
    bool isBundleOfferOn = false;
    bool isShowBundleOfferOnStart = false;
    int32_t totalMinutesToShowBundleOffer = 0;
    int32_t totalMinutesToRemoveBundleOffer = 0;
    int32_t bundle1OfferGiveGearAmount = 0;
    std::string bundle1OfferGiveMoneyAmountStr;
    // The 64-bit number beside its text form. They are two separate members, so assigning a new
    // text does not change this amount until it is parsed again.
    int64_t bundle1OfferGiveMoneyAmount = 0;
    int32_t bundle1OfferGiveTicketAmount = 0;
    bool isBundleOffer2On = false;
    bool isShowBundleOffer2OnStart = false;
    int32_t totalMinutesToShowBundleOffer2 = 0;
    int32_t totalMinutesToRemoveBundleOffer2 = 0;
    int32_t bundle2OfferGiveGearAmount = 0;
    std::string bundle2OfferGiveMoneyAmountStr;
    int64_t bundle2OfferGiveMoneyAmount = 0;
    int32_t bundle2OfferGiveTicketAmount = 0;
    bool isSkipItSubscriptionOfferOn = false;
    bool isShowSkipItSubscriptionOfferOnStart = false;
    int32_t totalSecondsToShowSkipItSubscriptionOffer = 0;
    bool isSubscriptionAOn = false;
    bool isSubscriptionBOn = false;
    bool isSubscriptionCOn = false;
    std::string weeklySubscriptionGiveMoneyAmountStr;
    int64_t weeklySubscriptionGiveMoneyAmount = 0;
    int32_t weeklySubscriptionGiveTicketAmount = 0;
    std::string weeklySubscription2GiveMoneyAmountStr;
    int64_t weeklySubscription2GiveMoneyAmount = 0;
    int32_t weeklySubscription2GiveTicketAmount = 0;
    std::string weeklySubscription3GiveMoneyAmountStr;
    int64_t weeklySubscription3GiveMoneyAmount = 0;
    int32_t weeklySubscription3GiveTicketAmount = 0;
    std::string storeMoneyOfferAmounts;
    std::vector<int64_t> storeMoneyOfferAmountArray;
    std::string storeGearOfferAmounts;
    std::vector<int32_t> storeGearOfferAmountArray;
    std::string storeTicketOfferAmounts;
    std::vector<int32_t> storeTicketOfferAmountArray;
    std::string storeTokenOfferAmounts;
    std::vector<int32_t> storeTokenOfferAmountArray;

    // ---- Mini-games, live events and missions -------------------------------------------
    bool isMiniGameOn = false;
    std::string miniGamesPlayCosts;
    std::vector<int32_t> miniGamesPlayCostsArray;
    std::string dailyTokenClaimAmounts;
    std::vector<int32_t> tokenGainAmountsArray;
    int32_t totalMinutesToResetDailyTokenStreak = 0;
    int32_t totalMinutesToGiveFreeMiniGamesToken = 0;
    bool isLiveEventOn = false;
    bool isShowPopUpOnEventStart = false;
    int32_t totalNeededAdsToReturnAnEvent = 0;
    // Each group has four numbered fields, the same number as BackupManager::MaxLiveEvents.
    // BackupManager::CheckConfiguration stops the boot when there are more event templates than
    // that, so raising the limit means extending these groups too.
    int32_t totalSecondsToOpenLiveEvent1 = 0, totalSecondsToOpenLiveEvent2 = 0,
            totalSecondsToOpenLiveEvent3 = 0, totalSecondsToOpenLiveEvent4 = 0;
    int32_t totalMinutesToRemoveLiveEvent1 = 0, totalMinutesToRemoveLiveEvent2 = 0,
            totalMinutesToRemoveLiveEvent3 = 0, totalMinutesToRemoveLiveEvent4 = 0;
    int32_t totalSecondsToShowLiveEvent1 = 0, totalSecondsToShowLiveEvent2 = 0,
            totalSecondsToShowLiveEvent3 = 0, totalSecondsToShowLiveEvent4 = 0;
    // Vectors own their elements, so these three lists cannot follow the numbered fields above:
    // writing totalSecondsToOpenLiveEvent2 later leaves the list entry as it was.
    std::vector<int32_t> totalSecondsToOpenLiveEventList;
    std::vector<int32_t> totalMinutesToRemoveLiveEventList;
    std::vector<int32_t> totalSecondsToShowLiveEventList;
    std::string challengeListStr, challengeList2Str, challengeList3Str, challengeList4Str,
        challengeListClassicGameStr;
    std::vector<int32_t> challengeListArray, challengeList2Array, challengeList3Array,
        challengeList4Array, challengeListClassicGameArray;
    std::vector<int32_t> challengeList, challengeList2, challengeList3, challengeList4,
        challengeListClassicGame;
    // Holds its own inner vectors rather than references to the lists above, so an edit to
    // challengeList2 does not show up here.
    std::vector<std::vector<int32_t>> challengeListGeneral;

    // ---- Read and kept without a consumer -----------------------------------------------
    bool isShopSell60and70GearsOn = false;
    bool isKeepItDifferentForEveryLevel = false;
    float rateUsTime = 0;
    float rewardedWaitTextTime = 0;
    float noAdsWaitTextTime = 0;

    // Reads every game key into this instance's fields (the wake does this once).
    void ReadRemoteValues();

    // Static, because it works with the class's members and not with one object's values;
    // BackupManager::Describe shows the pattern of pairing a name with a member pointer.
    static void Describe(Engine::Fields<ABManager>& f);

protected:
    // BackupManager reads this component in its OnStart and not in its OnWake, so it relies on
    // this wake having come first.
    void OnWake() override;
};

}  // namespace Rotamint::Managers
