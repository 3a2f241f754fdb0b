/*
 * Loads the splash scene on chosen remote key and text pairs, then checks the values the kept
 * ABManager holds. Each test builds a Launched, whose constructor does the loading, and reads the
 * manager through AB(): directly, through a lambda, or by registered field name through Field().
 * The tests move from no remote keys, to one launch with 166 distinct keys, to the rules for list
 * texts and the texts that are refused. None of them calls Frame(), so the values must be in place
 * as soon as the scene load returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "game/boot/ABManager.h"
#include "sdk/services/KestruneLog.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::PreferenceStore;
using nlohmann::json;
using Rotamint::Managers::ABManager;
using TestSupport::EconomyLaunch;

namespace {

// A described field of the kept instance, as its scene data would write it.
json Field(const ABManager& ab, std::string_view name) {
    // Goes through the type registry rather than the C++ member, so a lookup succeeds only for a
    // field that ABManager has registered under exactly this name. A member that exists in the
    // class but was never described cannot be read this way and needs a lambda instead.
    const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find("ABManager");
    const Engine::FieldInfo* field = info ? info->Field(name) : nullptr;
    // An unknown type or field gives a JSON string with the name in it instead of a null pointer
    // call. That string equals none of the expected values in the scalar table, so a misspelt or
    // unregistered field shows up as a failed comparison that names the field.
    if (!field)
        return json("no field " + std::string(name));
    return field->write(&ab);
}

// The splash scene woken on the given remote values, with the SDK's console on so that its
// error lines can be captured.
struct Launched {
    // Declared before launch on purpose: the launch is built on this store, and members are
    // destroyed in reverse order, so the store is still alive while the launch shuts down.
    // Swapping the two members would break that.
    PreferenceStore prefs;
    std::unique_ptr<EconomyLaunch> launch;
    // The default argument means no remote values at all, which is how the tests obtain a manager
    // that holds just its scene values.
    explicit Launched(const EconomyLaunch::Remote& remote = {}) {
        launch = std::make_unique<EconomyLaunch>(prefs, 7, remote);
        // Has to come before the scene load. The remote texts are read while the scene wakes, so
        // error lines about refused values would already be past if the console were turned on
        // afterwards.
        KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
        launch->Runtime().LoadSceneNow("Splash");
    }
    // Dereferences the instance pointer without a check, so it may be called only once the
    // constructor has loaded the splash scene. The reference points into the running launch; copy
    // whatever must outlive it.
    const ABManager& AB() const { return *ABManager::Instance(); }
};

}  // namespace

// Pins the scene's own values as literals, so a deliberate change to the scene data has to be
// repeated here. The float checks use exact equality: a value such as 1.8f has no exact binary
// form, but the same decimal text rounds to the same float on both sides.
TEST(ABManager, WithoutGameKeysEveryFieldKeepsItsSceneValue) {
    Launched run;
    const ABManager& ab = run.AB();
    EXPECT_TRUE(ab.isInterstitial);
    EXPECT_TRUE(ab.isShowStageCompletedPopUpBeforeInterstitial);
    EXPECT_EQ(ab.splashWaitTime, 3.0f);
    EXPECT_EQ(ab.totalMinutesToDowngradePlayerRank, 30);
    EXPECT_EQ(ab.noAdsProductID, "rotamint.noads");
    EXPECT_EQ(ab.maximumCostToBuyAnUpgrade, 1e60);
    EXPECT_EQ(ab.tokenGainAmountsArray, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 5}));
    EXPECT_EQ(ab.gearIncomeUpgradeMultipliers, (std::vector<float>{2, 1.8f, 1.6f, 1.45f, 1.4f}));
    EXPECT_EQ(ab.lv15PlacedGearAreaLevels, (std::vector<int32_t>{20, 22, 24}));
    EXPECT_EQ(ab.incomeUpgradeCostMultipliers.size(), 12u);
    EXPECT_EQ(ab.incomeUpgradeCostMultipliers[0], 1.3f);
    EXPECT_EQ(ab.challengeListGeneral.size(), 4u);
    // The general challenge list is a list of lists, and its entry 1 must hold the same numbers as
    // the separate challengeList2 member. Code that changes one of them has to keep the other in
    // step.
    EXPECT_EQ(ab.challengeListGeneral[1], ab.challengeList2);
    EXPECT_EQ(ab.biggerGearIncomes, (std::vector<int64_t>{60, 2500, 250000, 600000, 6000000}));
    EXPECT_EQ(ab.totalMinutesToRemoveLiveEventList, (std::vector<int32_t>{4320, 4320, 4320, 4320}));
    EXPECT_FALSE(ab.areaPrices.empty());
    EXPECT_EQ(ab.areaPrices[0], 400);
}

// Sends one text for each of 166 keys in a single launch and checks that it lands in the right
// field. Using one launch also shows that the keys do not overwrite each other: if two keys wrote
// to the same field, at least one of the rows with differing values would fail.
TEST(ABManager, EveryGameKeyReachesItsField) {
    // One key whose whole text becomes one value. The field is looked up by its registered name,
    // and expected is JSON, so a string needs its own quotes inside the raw literal while numbers
    // and booleans stand bare.
    struct Scalar {
        const char* key;
        const char* text;
        const char* field;
        const char* expected;
    };
    // Most keys share their field's name, but five do not: amountOfIncreasingFromFreeButton fills
    // upgradeScreenRwIncreaseAmount, isSkipItSubscriptionOfferOnV2 loses its V2, and the three
    // live event keys without a number fill the fields ending in 1. Fractions are quarters, halves
    // and three quarters because those are exact in binary: 4.25 stored as a float and 4.25 parsed
    // as a double compare equal, whereas 4.1 would not.
    const Scalar scalars[] = {
        {"splashWaitTime", "4.25", "splashWaitTime", R"(4.25)"},
        {"isInterstitial", "false", "isInterstitial", R"(false)"},
        {"interstitialCheckTime", "6.25", "interstitialCheckTime", R"(6.25)"},
        {"interstitialIntervalTime", "91.25", "interstitialIntervalTime", R"(91.25)"},
        {"firstInterstitialTime", "181.25", "firstInterstitialTime", R"(181.25)"},
        {"isRwResetInterstitalTime", "false", "isRwResetInterstitalTime", R"(false)"},
        {"rwIncrementInterstitalTime", "31.25", "rwIncrementInterstitalTime", R"(31.25)"},
        {"isShowStageCompletedPopUpBeforeInterstitial", "false",
         "isShowStageCompletedPopUpBeforeInterstitial", R"(false)"},
        {"stageCompletedPopUpMoneyMultiplier", "37", "stageCompletedPopUpMoneyMultiplier", R"(37)"},
        {"isBannerOff", "true", "isBannerOff", R"(true)"},
        {"isBannerCloseIconOn", "true", "isBannerCloseIconOn", R"(true)"},
        {"showRemoveAdsNoInterPopUpTime", "307", "showRemoveAdsNoInterPopUpTime", R"(307)"},
        {"noAdsProductID", "x-rotamint.noads", "noAdsProductID", R"("x-rotamint.noads")"},
        {"isRestoreAutomaticallyOn", "false", "isRestoreAutomaticallyOn", R"(false)"},
        {"isShowOverlayOnPurchasingV2", "false", "isShowOverlayOnPurchasingV2", R"(false)"},
        {"supportLink", "x-https://support.rotamint.example/", "supportLink",
         R"("x-https://support.rotamint.example/")"},
        {"discordInvitationLink", "x-https://community.rotamint.example/join",
         "discordInvitationLink", R"("x-https://community.rotamint.example/join")"},
        {"isShowDebugMenu", "true", "isShowDebugMenu", R"(true)"},
        {"isMoneyAddButton", "true", "isMoneyAddButton", R"(true)"},
        {"isTutorialOff", "true", "isTutorialOff", R"(true)"},
        {"isMoveButtonsToHomeMenuOn", "true", "isMoveButtonsToHomeMenuOn", R"(true)"},
        {"isShopReplacedByHomeButtonOn", "true", "isShopReplacedByHomeButtonOn", R"(true)"},
        {"isHomeMenuOn", "false", "isHomeMenuOn", R"(false)"},
        {"isNewUpgradeMenuOn", "false", "isNewUpgradeMenuOn", R"(false)"},
        {"isPreviousLevelButtonOn", "false", "isPreviousLevelButtonOn", R"(false)"},
        {"isPopUpNewSystemOn", "false", "isPopUpNewSystemOn", R"(false)"},
        {"isMiniGameTutorialOn", "false", "isMiniGameTutorialOn", R"(false)"},
        {"nextLevelUnlockWaitTime", "2.75", "nextLevelUnlockWaitTime", R"(2.75)"},
        {"miniGameButtonShowTimeNewUser", "607", "miniGameButtonShowTimeNewUser", R"(607)"},
        {"miniGameButtonShowTimeReturningUser", "67", "miniGameButtonShowTimeReturningUser",
         R"(67)"},
        {"isExtraSlotOn", "false", "isExtraSlotOn", R"(false)"},
        {"totalMinutesToDowngradePlayerRank", "37", "totalMinutesToDowngradePlayerRank", R"(37)"},
        {"isMachineOn", "true", "isMachineOn", R"(true)"},
        {"isCoverOnEveryMapOn", "true", "isCoverOnEveryMapOn", R"(true)"},
        {"isGlobalClickAB", "false", "isGlobalClickAB", R"(false)"},
        {"isLvl1AreaIndex1Block2Area", "true", "isLvl1AreaIndex1Block2Area", R"(true)"},
        {"isMinGearEqualToLevelNumber", "false", "isMinGearEqualToLevelNumber", R"(false)"},
        {"lvl3BigGearUnlockLevel", "15", "lvl3BigGearUnlockLevel", R"(15)"},
        {"lvl7BigGearUnlockLevel", "19", "lvl7BigGearUnlockLevel", R"(19)"},
        {"lvl13BigGearUnlockLevel", "25", "lvl13BigGearUnlockLevel", R"(25)"},
        {"lvl14BigGearUnlockLevel", "26", "lvl14BigGearUnlockLevel", R"(26)"},
        {"lvl21BigGearUnlockLevel", "32", "lvl21BigGearUnlockLevel", R"(32)"},
        {"lvl3BigGearIncome", "67", "lvl3BigGearIncome", R"(67)"},
        {"lvl7BigGearIncome", "2507", "lvl7BigGearIncome", R"(2507)"},
        {"lvl13BigGearIncome", "250007", "lvl13BigGearIncome", R"(250007)"},
        {"lvl14BigGearIncome", "600007", "lvl14BigGearIncome", R"(600007)"},
        {"lvl21BigGearIncome", "6000007", "lvl21BigGearIncome", R"(6000007)"},
        {"amountOfIncreasingFromFreeButton", "10", "upgradeScreenRwIncreaseAmount", R"(10)"},
        {"autoClickerStartValue", "31.25", "autoClickerStartValue", R"(31.25)"},
        {"autoClickerIncrementalValue", "16.25", "autoClickerIncrementalValue", R"(16.25)"},
        {"offlineEarningIncomeSecondHR", "1807", "offlineEarningIncomeSecondHR", R"(1807)"},
        {"offlineEarningLevelIncrease", "6.25", "offlineEarningLevelIncrease", R"(6.25)"},
        {"isNewOfflineEarningActive", "true", "isNewOfflineEarningActive", R"(true)"},
        {"offlineEarningMinShowUpTime", "3.25", "offlineEarningMinShowUpTime", R"(3.25)"},
        {"luckFactorForBuyGears", "17", "luckFactorForBuyGears", R"(17)"},
        {"min1LvlChanceForBuyGears", "47", "min1LvlChanceForBuyGears", R"(47)"},
        {"buyGearsIncreaseCountEveryXLevel", "11", "buyGearsIncreaseCountEveryXLevel", R"(11)"},
        {"luckFactorForRWGears", "22", "luckFactorForRWGears", R"(22)"},
        {"min1LvlChanceForRWGears", "37", "min1LvlChanceForRWGears", R"(37)"},
        {"changeFreeGearLevelInTime", "37", "changeFreeGearLevelInTime", R"(37)"},
        {"incomeOfferTime", "61.25", "incomeOfferTime", R"(61.25)"},
        {"x2IncomeOfferFirstWaitTime", "121.25", "x2IncomeOfferFirstWaitTime", R"(121.25)"},
        {"autoClickerOfferFirstWaitTime", "181.25", "autoClickerOfferFirstWaitTime", R"(181.25)"},
        {"x2IncomeAndAutoClickerOfferWaitTimeAfterInter", "31.25",
         "x2IncomeAndAutoClickerOfferWaitTimeAfterInter", R"(31.25)"},
        {"gearKeepItOfferStartLevel", "13", "gearKeepItOfferStartLevel", R"(13)"},
        {"newKeepItOfferStartLevel", "15", "newKeepItOfferStartLevel", R"(15)"},
        {"newKeepItOfferTimeInterval", "247", "newKeepItOfferTimeInterval", R"(247)"},
        {"newKeepItOfferOfferedGear", "9", "newKeepItOfferOfferedGear", R"(9)"},
        {"isRwSpinnerOfferActive", "false", "isRwSpinnerOfferActive", R"(false)"},
        {"rwSpinnerOfferStartLevel", "12", "rwSpinnerOfferStartLevel", R"(12)"},
        {"rwSpinnerOfferTimeInterval", "187", "rwSpinnerOfferTimeInterval", R"(187)"},
        {"rwSpinnerOfferDisappearTime", "37", "rwSpinnerOfferDisappearTime", R"(37)"},
        {"rwSpinnerChangeSpeed", "2.75", "rwSpinnerChangeSpeed", R"(2.75)"},
        {"isSpecialChestOfferOn", "false", "isSpecialChestOfferOn", R"(false)"},
        {"totalSecondsToShowSpecialChestOffer", "907", "totalSecondsToShowSpecialChestOffer",
         R"(907)"},
        {"isOneTimeOffer1On", "false", "isOneTimeOffer1On", R"(false)"},
        {"totalSecondsToShowOneTimeOffer1", "1207", "totalSecondsToShowOneTimeOffer1", R"(1207)"},
        {"isOneTimeOffer2On", "false", "isOneTimeOffer2On", R"(false)"},
        {"totalSecondsToShowOneTimeOffer2", "1807", "totalSecondsToShowOneTimeOffer2", R"(1807)"},
        {"oneTimeOffer2GiveTicketAmount", "22", "oneTimeOffer2GiveTicketAmount", R"(22)"},
        {"isOneTimeOffer3On", "false", "isOneTimeOffer3On", R"(false)"},
        {"totalSecondsToShowOneTimeOffer3", "2407", "totalSecondsToShowOneTimeOffer3", R"(2407)"},
        {"oneTimeOffer3GiveMoneyAmount", "50000007", "oneTimeOffer3GiveMoneyAmount", R"(50000007)"},
        {"isBundleOfferOn", "false", "isBundleOfferOn", R"(false)"},
        {"isShowBundleOfferOnStart", "true", "isShowBundleOfferOnStart", R"(true)"},
        {"totalMinutesToShowBundleOffer", "17", "totalMinutesToShowBundleOffer", R"(17)"},
        {"totalMinutesToRemoveBundleOffer", "1447", "totalMinutesToRemoveBundleOffer", R"(1447)"},
        {"bundle1OfferGiveGearAmount", "10", "bundle1OfferGiveGearAmount", R"(10)"},
        {"bundle1OfferGiveTicketAmount", "17", "bundle1OfferGiveTicketAmount", R"(17)"},
        {"isBundleOffer2On", "false", "isBundleOffer2On", R"(false)"},
        {"isShowBundleOffer2OnStart", "true", "isShowBundleOffer2OnStart", R"(true)"},
        {"totalMinutesToShowBundleOffer2", "37", "totalMinutesToShowBundleOffer2", R"(37)"},
        {"totalMinutesToRemoveBundleOffer2", "1447", "totalMinutesToRemoveBundleOffer2", R"(1447)"},
        {"bundle2OfferGiveGearAmount", "12", "bundle2OfferGiveGearAmount", R"(12)"},
        {"bundle2OfferGiveTicketAmount", "32", "bundle2OfferGiveTicketAmount", R"(32)"},
        {"isSkipItSubscriptionOfferOnV2", "false", "isSkipItSubscriptionOfferOn", R"(false)"},
        {"isShowSkipItSubscriptionOfferOnStart", "true", "isShowSkipItSubscriptionOfferOnStart",
         R"(true)"},
        {"totalSecondsToShowSkipItSubscriptionOffer", "1507",
         "totalSecondsToShowSkipItSubscriptionOffer", R"(1507)"},
        {"isSubscriptionAOn", "false", "isSubscriptionAOn", R"(false)"},
        {"isSubscriptionBOn", "true", "isSubscriptionBOn", R"(true)"},
        {"isSubscriptionCOn", "true", "isSubscriptionCOn", R"(true)"},
        {"weeklySubscriptionGiveTicketAmount", "37", "weeklySubscriptionGiveTicketAmount", R"(37)"},
        {"weeklySubscription2GiveTicketAmount", "67", "weeklySubscription2GiveTicketAmount",
         R"(67)"},
        {"weeklySubscription3GiveTicketAmount", "107", "weeklySubscription3GiveTicketAmount",
         R"(107)"},
        {"isMiniGameOn", "false", "isMiniGameOn", R"(false)"},
        {"totalMinutesToResetDailyTokenStreak", "2887", "totalMinutesToResetDailyTokenStreak",
         R"(2887)"},
        {"totalMinutesToGiveFreeMiniGamesToken", "247", "totalMinutesToGiveFreeMiniGamesToken",
         R"(247)"},
        {"isLiveEventOn", "false", "isLiveEventOn", R"(false)"},
        {"isShowPopUpOnEventStart", "false", "isShowPopUpOnEventStart", R"(false)"},
        {"totalNeededAdsToReturnAnEvent", "10", "totalNeededAdsToReturnAnEvent", R"(10)"},
        {"totalSecondsToOpenLiveEvent", "1807", "totalSecondsToOpenLiveEvent1", R"(1807)"},
        {"totalSecondsToOpenLiveEvent2", "3607", "totalSecondsToOpenLiveEvent2", R"(3607)"},
        {"totalSecondsToOpenLiveEvent3", "3607", "totalSecondsToOpenLiveEvent3", R"(3607)"},
        {"totalSecondsToOpenLiveEvent4", "3607", "totalSecondsToOpenLiveEvent4", R"(3607)"},
        {"totalMinutesToRemoveLiveEvent", "4327", "totalMinutesToRemoveLiveEvent1", R"(4327)"},
        {"totalMinutesToRemoveLiveEvent2", "4327", "totalMinutesToRemoveLiveEvent2", R"(4327)"},
        {"totalMinutesToRemoveLiveEvent3", "4327", "totalMinutesToRemoveLiveEvent3", R"(4327)"},
        {"totalMinutesToRemoveLiveEvent4", "4327", "totalMinutesToRemoveLiveEvent4", R"(4327)"},
        {"totalSecondsToShowLiveEvent", "607", "totalSecondsToShowLiveEvent1", R"(607)"},
        {"totalSecondsToShowLiveEvent2", "607", "totalSecondsToShowLiveEvent2", R"(607)"},
        {"totalSecondsToShowLiveEvent3", "607", "totalSecondsToShowLiveEvent3", R"(607)"},
        {"totalSecondsToShowLiveEvent4", "607", "totalSecondsToShowLiveEvent4", R"(607)"},
        {"isShopSell60and70GearsOn", "true", "isShopSell60and70GearsOn", R"(true)"},
        {"isKeepItDifferentForEveryLevel", "true", "isKeepItDifferentForEveryLevel", R"(true)"},
        {"rateUsTime", "301.5", "rateUsTime", R"(301.5)"},
        {"rewardedWaitTextTime", "4.5", "rewardedWaitTextTime", R"(4.5)"},
        {"noAdsWaitTextTime", "5.5", "noAdsWaitTextTime", R"(5.5)"},
    };
    // One key whose result is read through a lambda, for values that need more than a registered
    // name, such as a single entry of an array or one list inside challengeListGeneral. The lambda
    // turns what it reads into JSON so that results of different types fit the same comparison.
    struct List {
        const char* key;
        const char* text;
        std::function<json(const ABManager&)> read;
        const char* expected;
    };
    // Three ways of storing a list appear here. Some texts replace the list whole: "9" leaves the
    // seven daily token amounts as [9]. Others overwrite from the front and keep the tail: "1,2"
    // for lvl4PowerSourceUnlockLevels gives [1,2,10], and "9,8" for gearCostMultipliers leaves 12
    // entries. The single amounts are not lists at all: in "1,000,000" the commas only group
    // digits and the result is 1000000. Fractions in whole-number lists are cut, not rounded, so
    // "7.9,8" gives [7,8], and 9000000000 shows that the weekly amount holds more than 32 bits.
    const List lists[] = {
        {"nextLevelCostsV2", "1, 2,3", [](auto& a) { return json(a.nextLevelCosts); }, "[1,2,3]"},
        {"areaLvlRequirements", "5,6", [](auto& a) { return json(a.areaLvlRequirements); },
         "[5,6]"},
        {"lv15PlacedGearAreaLevels", "30,31,32",
         [](auto& a) { return json(a.lv15PlacedGearAreaLevels); }, "[30,31,32]"},
        {"lvl15PlacedGearAreaPrices", "10,20,30,40",
         [](auto& a) { return json(a.placedGearAreaPrices); }, "[10,20,30,40]"},
        {"lvl4PowerSourceUnlockLevels", "1,2",
         [](auto& a) { return json(a.lvl4PowerSourceUnlockLevels); }, "[1,2,10]"},
        {"lvl5PowerSourceUnlockLevels", "3.7",
         [](auto& a) { return json(a.lvl5PowerSourceUnlockLevels); }, "[3,9,11]"},
        {"gearIncomeMultipliersV2", "3,3,3,3,3,3",
         [](auto& a) { return json(a.gearIncomeUpgradeMultipliers); }, "[3,3,3,3,3,3]"},
        {"incomeUpgradeCostMultipliers", "1.5,2",
         [](auto& a) {
             // Only the two overwritten entries are compared, because the rest of the array keeps
             // its scene values. A braced pair of numbers becomes a JSON array; it would turn into
             // an object only if each item were itself a pair starting with a string.
             return json({a.incomeUpgradeCostMultipliers[0], a.incomeUpgradeCostMultipliers[1]});
         },
         "[1.5,2.0]"},
        {"gearSpeedUpgradeCostMultipliers", "2.5",
         [](auto& a) { return json(a.gearSpeedUpgradeCostMultipliers[0]); }, "2.5"},
        {"offlineEarningUpgradeCostMultipliers", "3.5",
         [](auto& a) { return json(a.offlineEarningUpgradeCostMultipliers[0]); }, "3.5"},
        {"luckUpgradeCostMultipliers", "4.5",
         [](auto& a) { return json(a.luckUpgradeCostMultipliers[0]); }, "4.5"},
        {"autoClickerUpgradeCostMultipliers", "5.5",
         [](auto& a) { return json(a.autoClickerUpgradeCostMultipliers[0]); }, "5.5"},
        {"x2IncomeUpgradeCostMultipliers", "6.5",
         [](auto& a) { return json(a.x2IncomeUpgradeCostMultipliers[0]); }, "6.5"},
        {"gearCostMultipliers", "9,8", [](auto& a) { return json(a.gearCostUpgradeMultipliers); },
         "[9,8,12,18,25,35,0,0,0,0,0,0]"},
        {"maximumCostToBuyAnUpgrade", "1,000,000",
         [](auto& a) { return json(a.maximumCostToBuyAnUpgrade); }, "1000000.0"},
        {"bundle1OfferGiveMoneyAmount", "123",
         [](auto& a) { return json(a.bundle1OfferGiveMoneyAmount); }, "123"},
        {"bundle2OfferGiveMoneyAmount", "-124",
         [](auto& a) { return json(a.bundle2OfferGiveMoneyAmount); }, "-124"},
        {"weeklySubscriptionGiveMoneyAmount", "125",
         [](auto& a) { return json(a.weeklySubscriptionGiveMoneyAmount); }, "125"},
        {"weeklySubscription2GiveMoneyAmount", "9000000000",
         [](auto& a) { return json(a.weeklySubscription2GiveMoneyAmount); }, "9000000000"},
        {"weeklySubscription3GiveMoneyAmount", " 127 ",
         [](auto& a) { return json(a.weeklySubscription3GiveMoneyAmount); }, "127"},
        {"oneTimeOffer1GearLevels", "20,21,22",
         [](auto& a) { return json(a.oneTimeOffer1GearLevelsArray); }, "[20,21,22]"},
        {"storeMoneyOfferAmountsV3", "7.9,8",
         [](auto& a) { return json(a.storeMoneyOfferAmountArray); }, "[7,8]"},
        {"storeGearOfferAmountsV3", "2.9,10",
         [](auto& a) { return json(a.storeGearOfferAmountArray); }, "[2,10]"},
        {"storeTicketOfferAmountsV3", "1,2",
         [](auto& a) { return json(a.storeTicketOfferAmountArray); }, "[1,2]"},
        {"storeTokenOfferAmountsV2", "3",
         [](auto& a) { return json(a.storeTokenOfferAmountArray); }, "[3]"},
        {"miniGamesPlayCosts", "4,4,4,4", [](auto& a) { return json(a.miniGamesPlayCostsArray); },
         "[4,4,4,4]"},
        {"dailyTokenClaimAmounts", "9", [](auto& a) { return json(a.tokenGainAmountsArray); },
         "[9]"},
        {"challengeList", "7", [](auto& a) { return json(a.challengeListGeneral[0]); }, "[7]"},
        {"challengeList2", " 5, -3", [](auto& a) { return json(a.challengeList2); }, "[5,-3]"},
        {"challengeList3", "8,9", [](auto& a) { return json(a.challengeList3Array); }, "[8,9]"},
        {"challengeList4", "10", [](auto& a) { return json(a.challengeListGeneral[3]); }, "[10]"},
        {"challengeListClassicGame", "11,12",
         [](auto& a) { return json(a.challengeListClassicGame); }, "[11,12]"},
    };
    // Holds the pairs in table order, followed by the seven area texts. It is filled completely
    // before the launch under test is created, since the values are read during that launch's
    // scene load.
    EconomyLaunch::Remote remote;
    std::set<std::string> keys;
    for (const Scalar& s : scalars)
        remote.emplace_back(s.key, s.text);
    for (const List& l : lists)
        remote.emplace_back(l.key, l.text);
    // The seven area texts: the first price of each raised by one (their join keeps its length).
    const char* areaKeys[] = {"areaPricesLv1",  "areaPricesLv2",  "areaPricesLv3", "areaPricesLv6",
                              "areaPricesLv12", "areaPricesLv14", "areaPricesLv16"};
    // Copies that outlive the first launch. scenePrices is the joined price list before any remote
    // text, and firstOfGroup[g] is the position in it where the prices of area text g begin.
    std::vector<int64_t> scenePrices;
    std::vector<size_t> firstOfGroup;
    {
        // A launch without remote values, used only to read the scene's area texts. It lives in
        // its own block so that it is gone before the launch under test starts; anything needed
        // later must be copied out here, as references into this manager would dangle.
        Launched scene;
        const ABManager& ab = scene.AB();
        const std::string* texts[] = {&ab.areaPricesStrLv1,  &ab.areaPricesStrLv2,
                                      &ab.areaPricesStrLv3,  &ab.areaPricesStrLv6,
                                      &ab.areaPricesStrLv12, &ab.areaPricesStrLv14,
                                      &ab.areaPricesStrLv16};
        scenePrices = ab.areaPrices;
        // Running count of the prices in the texts already visited. It is right only because the
        // texts array follows the order in which the manager joins them, and areaKeys must follow
        // that same order for key i to match text i.
        size_t offset = 0;
        for (size_t i = 0; i < 7; ++i) {
            firstOfGroup.push_back(offset);
            std::string text = *texts[i];
            size_t comma = text.find(',');
            // Reads the first price as a 64-bit number. The text needs at least two prices:
            // without a comma, find() returns npos, and the substr(comma) below would throw.
            int64_t first = std::stoll(text.substr(0, comma));
            // The second part starts at the comma itself, so only the first number changes. A text
            // beginning "400,500" would be sent as "401,500", with the same number of items as
            // before.
            remote.emplace_back(areaKeys[i], std::to_string(first + 1) + text.substr(comma));
            // A text with n commas holds n + 1 prices. With three commas in the first text, for
            // example, the second group would start at index 4.
            offset += static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
        }
    }
    for (const auto& [k, v] : remote)
        keys.insert(k);
    // A set drops repeats, so a key entered twice in the tables makes this fail. The sum is 127
    // scalar rows, 32 list rows and 7 area texts; adding a row means raising the number.
    EXPECT_EQ(keys.size(), 166u);

    Launched run(remote);
    const ABManager& ab = run.AB();
    for (const Scalar& s : scalars) {
        // Puts the key into the failure message; without it, a mismatch inside the loop would not
        // tell which row it came from.
        SCOPED_TRACE(s.key);
        EXPECT_EQ(Field(ab, s.field), json::parse(s.expected));
    }
    for (const List& l : lists) {
        SCOPED_TRACE(l.key);
        EXPECT_EQ(l.read(ab), json::parse(l.expected));
    }
    // Must stop the test when it fails, because the loop below indexes both lists with positions
    // taken from the scene's list.
    ASSERT_EQ(ab.areaPrices.size(), scenePrices.size());
    // Each group's first price has to be exactly one higher at its own position. If two texts of
    // different content were joined in the wrong order, the raised prices would turn up at other
    // indexes. The remaining prices of a group are not compared.
    for (size_t g = 0; g < 7; ++g)
        EXPECT_EQ(ab.areaPrices[firstOfGroup[g]], scenePrices[firstOfGroup[g]] + 1) << g;
}

// Sends texts whose effect depends on their length, their spacing or another key, which the
// one-row-per-key test above does not single out.
TEST(ABManager, ListRulesOfTheRemoteValues) {
    // The two price texts are short on purpose. "1,2" replaces the text of one area, so the joined
    // list of all seven comes out shorter than the scene's, and "5" offers a single placed-gear
    // price.
    Launched run({{"isMiniGameTutorialOn", "true"},
                  {"isMoveButtonsToHomeMenuOn", "true"},
                  {"x2IncomeUpgradeCostMultipliers", "1.5,2"},
                  {"areaPricesLv3", "1,2"},
                  {"lvl15PlacedGearAreaPrices", "5"},
                  {"challengeList2", " 5, -3"},
                  {"storeGearOfferAmountsV3", "2.9,10"},
                  {"splashWaitTime", "2.5"}});
    const ABManager& ab = run.AB();
    // The text for this key is "true", yet the field ends up false because
    // isMoveButtonsToHomeMenuOn is on as well. The outcome therefore depends on both keys, and the
    // manager has to settle it after it has read the two of them.
    EXPECT_FALSE(ab.isMiniGameTutorialOn);
    // In place: the two items replace entries 0 and 1; the rest keep their scene values.
    EXPECT_EQ(ab.x2IncomeUpgradeCostMultipliers[0], 1.5f);
    EXPECT_EQ(ab.x2IncomeUpgradeCostMultipliers[1], 2.0f);
    EXPECT_EQ(ab.x2IncomeUpgradeCostMultipliers[2], 1.3f);
    // Index 11 is the last of the twelve entries, so this shows that the tail is kept to its end
    // and not just next to the replaced items.
    EXPECT_EQ(ab.x2IncomeUpgradeCostMultipliers[11], 1.12f);
    // A shorter joined list of area prices, or of placed-gear prices, is ignored.
    Launched scene;
    EXPECT_EQ(ab.areaPrices, scene.AB().areaPrices);
    EXPECT_EQ(ab.placedGearAreaPrices, scene.AB().placedGearAreaPrices);
    // Spaces around an item are dropped, and a negative number is allowed in a challenge list,
    // unlike in the prices and price factors.
    EXPECT_EQ(ab.challengeList2, (std::vector<int32_t>{5, -3}));
    // In this list 2.9 is cut to 2. That is not a general rule for whole numbers: the next test
    // expects "100,2.5" for nextLevelCostsV2 and "3.5" for the spinner interval to be refused.
    EXPECT_EQ(ab.storeGearOfferAmountArray, (std::vector<int32_t>{2, 10}));
    EXPECT_EQ(ab.splashWaitTime, 2.5f);
}

// A text is taken or refused as a whole. In "1.5,-2" the first factor would be fine by itself, but
// the comparison covers the complete array, so storing 1.5 before noticing the -2 would fail.
// Parsing therefore has to finish before anything is written to the field.
TEST(ABManager, AnUnusableValueKeepsTheSceneValueOfThatKeyAlone) {
    struct Case {
        const char* key;
        const char* text;
        std::function<json(const ABManager&)> read;
    };
    // The rows cover an empty item ("1,,2"), a trailing comma, too few items ("1,2,3" where four
    // are needed), too many (13 for 12 slots), numbers that are too large, signs or zero where a
    // positive number is needed, and texts of the wrong form. A boolean must be spelled out, so
    // "1" is refused, and "5e6" is not accepted as a money amount although it is a valid number
    // elsewhere. A key may appear in several rows, because each row gets its own launch.
    const Case cases[] = {
        {"dailyTokenClaimAmounts", "1,,2", [](auto& a) { return json(a.tokenGainAmountsArray); }},
        {"miniGamesPlayCosts", "1,2,3,4,", [](auto& a) { return json(a.miniGamesPlayCostsArray); }},
        {"miniGamesPlayCosts", "1,2,3", [](auto& a) { return json(a.miniGamesPlayCostsArray); }},
        {"challengeList", "5,40000", [](auto& a) { return json(a.challengeListArray); }},
        {"storeTokenOfferAmountsV2", "5,9999999999",
         [](auto& a) { return json(a.storeTokenOfferAmountArray); }},
        {"gearIncomeMultipliersV2", "2,2",
         [](auto& a) { return json(a.gearIncomeUpgradeMultipliers); }},
        {"gearCostMultipliers", "1,2,3,4,5,6,7,8,9,10,11,12,13",
         [](auto& a) { return json(a.gearCostUpgradeMultipliers); }},
        {"nextLevelCostsV2", "100,2.5", [](auto& a) { return json(a.nextLevelCosts); }},
        // A negative price or price factor would pay the player for a purchase.
        {"incomeUpgradeCostMultipliers", "1.5,-2",
         [](auto& a) { return json(a.incomeUpgradeCostMultipliers); }},
        {"luckUpgradeCostMultipliers", "-0.5",
         [](auto& a) { return json(a.luckUpgradeCostMultipliers); }},
        {"gearCostMultipliers", "4,-1", [](auto& a) { return json(a.gearCostUpgradeMultipliers); }},
        {"areaPricesLv1", "-400", [](auto& a) { return json(a.areaPrices); }},
        {"lv15PlacedGearAreaLevels", "20,22",
         [](auto& a) { return json(a.lv15PlacedGearAreaLevels); }},
        {"totalMinutesToDowngradePlayerRank", "0",
         [](auto& a) { return json(a.totalMinutesToDowngradePlayerRank); }},
        {"buyGearsIncreaseCountEveryXLevel", "-4",
         [](auto& a) { return json(a.buyGearsIncreaseCountEveryXLevel); }},
        {"rwSpinnerOfferTimeInterval", "3.5",
         [](auto& a) { return json(a.rwSpinnerOfferTimeInterval); }},
        {"splashWaitTime", "soon", [](auto& a) { return json(a.splashWaitTime); }},
        {"isBundleOfferOn", "1", [](auto& a) { return json(a.isBundleOfferOn); }},
        {"bundle1OfferGiveMoneyAmount", "5e6",
         [](auto& a) { return json(a.bundle1OfferGiveMoneyAmount); }},
        {"maximumCostToBuyAnUpgrade", "lots",
         [](auto& a) { return json(a.maximumCostToBuyAnUpgrade); }},
    };
    Launched scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        // Must exist before the launch on the next line, since the error is written while that
        // launch loads its scene. A fresh capture in each round keeps a message from an earlier
        // row from satisfying a later one.
        Engine::LogCapture log;
        // The second pair is a usable value sent next to the refused one, which makes it visible
        // if reading stopped at the first bad key.
        Launched run({{c.key, c.text}, {"incomeOfferTime", "77"}});
        EXPECT_EQ(c.read(run.AB()), c.read(scene.AB()));
        EXPECT_EQ(run.AB().incomeOfferTime, 77.0f);  // the other keys are still read
        // The quotes are part of the searched text. They keep a short key from matching a longer
        // one: "challengeList" in quotes is not found inside a message about "challengeList2".
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "\"" + std::string(c.key) + "\""))
            << c.key;
    }
}
