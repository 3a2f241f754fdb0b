/*
 * Fills the game's tuning values from the remote configuration, with the values set in the scene
 * as the fallback. Tables of keys drive both Describe, which binds the scene fields, and
 * ReadRemoteValues, which overwrites them when the manager wakes. Scalars are read straight into
 * their fields; lists and large numbers arrive as comma-separated or plain text, are parsed and
 * checked, and count as a whole or not at all. A value that fails is logged and the scene's is
 * used. Combined lists are built last, because they copy scalars read earlier.
 */
#include "game/boot/ABManager.h"

#include <functional>
#include <optional>

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/format/NumberText.h"
#include "platform/SocialNetworkSdk.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"

namespace Rotamint::Managers {
namespace {

using KestruneSDK::KestruneLog;
using KestruneSDK::RemoteConfig;

// The source name given with each log line of this manager.
constexpr std::string_view Tag = "ABManager";
// Length of the upgrade tables sized in the constructor. For the tables filled by ReadInPlace it
// is also the most items a list may hold: a thirteenth item makes the list unusable.
constexpr size_t FixedTableSize = 12;

// ---- Scalar keys ---------------------------------------------------------------------------

template <typename T>
struct ScalarKey {
    // The name asked of the remote configuration. It may differ from the field's, as with
    // "isSkipItSubscriptionOfferOnV2", which fills isSkipItSubscriptionOfferOn.
    std::string_view key;
    // The name Describe binds to scene data. Because it is separate, a remote key can be renamed
    // without losing the value saved in the scene.
    std::string_view field;
    // Where the value goes: the readers apply this pointer to the manager they are given, so one
    // loop can serve a whole table.
    T ABManager::*member;
    bool positive = false;  // used as a divisor or a period: zero or less is unusable
};

// A row here both binds the field to scene data and makes it remotely adjustable; a bool without a
// row gets neither from the loops. No row's read looks at another field, so a dependency between
// two flags has to be applied after the loop, as ReadRemoteValues does for the mini-game tutorial.
constexpr ScalarKey<bool> BoolKeys[] = {
    {"isInterstitial", "isInterstitial", &ABManager::isInterstitial},
    {"isRwResetInterstitalTime", "isRwResetInterstitalTime", &ABManager::isRwResetInterstitalTime},
    {"isShowStageCompletedPopUpBeforeInterstitial", "isShowStageCompletedPopUpBeforeInterstitial",
     &ABManager::isShowStageCompletedPopUpBeforeInterstitial},
    {"isBannerOff", "isBannerOff", &ABManager::isBannerOff},
    {"isBannerCloseIconOn", "isBannerCloseIconOn", &ABManager::isBannerCloseIconOn},
    {"isRestoreAutomaticallyOn", "isRestoreAutomaticallyOn", &ABManager::isRestoreAutomaticallyOn},
    {"isShowOverlayOnPurchasingV2", "isShowOverlayOnPurchasingV2",
     &ABManager::isShowOverlayOnPurchasingV2},
    {"isShowDebugMenu", "isShowDebugMenu", &ABManager::isShowDebugMenu},
    {"isMoneyAddButton", "isMoneyAddButton", &ABManager::isMoneyAddButton},
    {"isTutorialOff", "isTutorialOff", &ABManager::isTutorialOff},
    // Read before "isMiniGameTutorialOn", which depends on it.
    {"isMoveButtonsToHomeMenuOn", "isMoveButtonsToHomeMenuOn",
     &ABManager::isMoveButtonsToHomeMenuOn},
    {"isShopReplacedByHomeButtonOn", "isShopReplacedByHomeButtonOn",
     &ABManager::isShopReplacedByHomeButtonOn},
    {"isHomeMenuOn", "isHomeMenuOn", &ABManager::isHomeMenuOn},
    {"isNewUpgradeMenuOn", "isNewUpgradeMenuOn", &ABManager::isNewUpgradeMenuOn},
    {"isPreviousLevelButtonOn", "isPreviousLevelButtonOn", &ABManager::isPreviousLevelButtonOn},
    {"isPopUpNewSystemOn", "isPopUpNewSystemOn", &ABManager::isPopUpNewSystemOn},
    {"isMiniGameTutorialOn", "isMiniGameTutorialOn", &ABManager::isMiniGameTutorialOn},
    {"isExtraSlotOn", "isExtraSlotOn", &ABManager::isExtraSlotOn},
    {"isMachineOn", "isMachineOn", &ABManager::isMachineOn},
    {"isCoverOnEveryMapOn", "isCoverOnEveryMapOn", &ABManager::isCoverOnEveryMapOn},
    {"isGlobalClickAB", "isGlobalClickAB", &ABManager::isGlobalClickAB},
    {"isLvl1AreaIndex1Block2Area", "isLvl1AreaIndex1Block2Area",
     &ABManager::isLvl1AreaIndex1Block2Area},
    {"isMinGearEqualToLevelNumber", "isMinGearEqualToLevelNumber",
     &ABManager::isMinGearEqualToLevelNumber},
    {"isNewOfflineEarningActive", "isNewOfflineEarningActive",
     &ABManager::isNewOfflineEarningActive},
    {"isRwSpinnerOfferActive", "isRwSpinnerOfferActive", &ABManager::isRwSpinnerOfferActive},
    {"isSpecialChestOfferOn", "isSpecialChestOfferOn", &ABManager::isSpecialChestOfferOn},
    {"isOneTimeOffer1On", "isOneTimeOffer1On", &ABManager::isOneTimeOffer1On},
    {"isOneTimeOffer2On", "isOneTimeOffer2On", &ABManager::isOneTimeOffer2On},
    {"isOneTimeOffer3On", "isOneTimeOffer3On", &ABManager::isOneTimeOffer3On},
    {"isBundleOfferOn", "isBundleOfferOn", &ABManager::isBundleOfferOn},
    {"isShowBundleOfferOnStart", "isShowBundleOfferOnStart", &ABManager::isShowBundleOfferOnStart},
    {"isBundleOffer2On", "isBundleOffer2On", &ABManager::isBundleOffer2On},
    {"isShowBundleOffer2OnStart", "isShowBundleOffer2OnStart",
     &ABManager::isShowBundleOffer2OnStart},
    {"isSkipItSubscriptionOfferOnV2", "isSkipItSubscriptionOfferOn",
     &ABManager::isSkipItSubscriptionOfferOn},
    {"isShowSkipItSubscriptionOfferOnStart", "isShowSkipItSubscriptionOfferOnStart",
     &ABManager::isShowSkipItSubscriptionOfferOnStart},
    {"isSubscriptionAOn", "isSubscriptionAOn", &ABManager::isSubscriptionAOn},
    {"isSubscriptionBOn", "isSubscriptionBOn", &ABManager::isSubscriptionBOn},
    {"isSubscriptionCOn", "isSubscriptionCOn", &ABManager::isSubscriptionCOn},
    {"isMiniGameOn", "isMiniGameOn", &ABManager::isMiniGameOn},
    {"isLiveEventOn", "isLiveEventOn", &ABManager::isLiveEventOn},
    {"isShowPopUpOnEventStart", "isShowPopUpOnEventStart", &ABManager::isShowPopUpOnEventStart},
    {"isShopSell60and70GearsOn", "isShopSell60and70GearsOn", &ABManager::isShopSell60and70GearsOn},
    {"isKeepItDifferentForEveryLevel", "isKeepItDifferentForEveryLevel",
     &ABManager::isKeepItDifferentForEveryLevel},
};

// ReadFloat does not look at the positive mark, so a zero or negative number is stored as it
// comes. Setting the mark on a row here would change nothing.
constexpr ScalarKey<float> FloatKeys[] = {
    {"splashWaitTime", "splashWaitTime", &ABManager::splashWaitTime},
    {"interstitialCheckTime", "interstitialCheckTime", &ABManager::interstitialCheckTime},
    {"interstitialIntervalTime", "interstitialIntervalTime", &ABManager::interstitialIntervalTime},
    {"firstInterstitialTime", "firstInterstitialTime", &ABManager::firstInterstitialTime},
    {"rwIncrementInterstitalTime", "rwIncrementInterstitalTime",
     &ABManager::rwIncrementInterstitalTime},
    {"nextLevelUnlockWaitTime", "nextLevelUnlockWaitTime", &ABManager::nextLevelUnlockWaitTime},
    {"autoClickerStartValue", "autoClickerStartValue", &ABManager::autoClickerStartValue},
    {"autoClickerIncrementalValue", "autoClickerIncrementalValue",
     &ABManager::autoClickerIncrementalValue},
    {"offlineEarningLevelIncrease", "offlineEarningLevelIncrease",
     &ABManager::offlineEarningLevelIncrease},
    {"offlineEarningMinShowUpTime", "offlineEarningMinShowUpTime",
     &ABManager::offlineEarningMinShowUpTime},
    {"incomeOfferTime", "incomeOfferTime", &ABManager::incomeOfferTime},
    {"x2IncomeOfferFirstWaitTime", "x2IncomeOfferFirstWaitTime",
     &ABManager::x2IncomeOfferFirstWaitTime},
    {"autoClickerOfferFirstWaitTime", "autoClickerOfferFirstWaitTime",
     &ABManager::autoClickerOfferFirstWaitTime},
    {"x2IncomeAndAutoClickerOfferWaitTimeAfterInter",
     "x2IncomeAndAutoClickerOfferWaitTimeAfterInter",
     &ABManager::x2IncomeAndAutoClickerOfferWaitTimeAfterInter},
    {"rwSpinnerChangeSpeed", "rwSpinnerChangeSpeed", &ABManager::rwSpinnerChangeSpeed},
    {"rateUsTime", "rateUsTime", &ABManager::rateUsTime},
    {"rewardedWaitTextTime", "rewardedWaitTextTime", &ABManager::rewardedWaitTextTime},
    {"noAdsWaitTextTime", "noAdsWaitTextTime", &ABManager::noAdsWaitTextTime},
};

// Rows marked true at the end reject zero and negative values in ReadInt; the others take any
// 32-bit number. Several keys differ from their fields: "totalSecondsToOpenLiveEvent", without a
// number, fills totalSecondsToOpenLiveEvent1, and "amountOfIncreasingFromFreeButton" fills
// upgradeScreenRwIncreaseAmount. The big-gear and live-event values are later copied into lists,
// so these fields must be read before those lists are built.
constexpr ScalarKey<int32_t> IntKeys[] = {
    {"stageCompletedPopUpMoneyMultiplier", "stageCompletedPopUpMoneyMultiplier",
     &ABManager::stageCompletedPopUpMoneyMultiplier},
    {"showRemoveAdsNoInterPopUpTime", "showRemoveAdsNoInterPopUpTime",
     &ABManager::showRemoveAdsNoInterPopUpTime},
    {"miniGameButtonShowTimeNewUser", "miniGameButtonShowTimeNewUser",
     &ABManager::miniGameButtonShowTimeNewUser},
    {"miniGameButtonShowTimeReturningUser", "miniGameButtonShowTimeReturningUser",
     &ABManager::miniGameButtonShowTimeReturningUser},
    // Rows of the leaderboard lost per this many minutes away: a divisor.
    {"totalMinutesToDowngradePlayerRank", "totalMinutesToDowngradePlayerRank",
     &ABManager::totalMinutesToDowngradePlayerRank, true},
    {"lvl3BigGearUnlockLevel", "lvl3BigGearUnlockLevel", &ABManager::lvl3BigGearUnlockLevel},
    {"lvl7BigGearUnlockLevel", "lvl7BigGearUnlockLevel", &ABManager::lvl7BigGearUnlockLevel},
    {"lvl13BigGearUnlockLevel", "lvl13BigGearUnlockLevel", &ABManager::lvl13BigGearUnlockLevel},
    {"lvl14BigGearUnlockLevel", "lvl14BigGearUnlockLevel", &ABManager::lvl14BigGearUnlockLevel},
    {"lvl21BigGearUnlockLevel", "lvl21BigGearUnlockLevel", &ABManager::lvl21BigGearUnlockLevel},
    {"lvl3BigGearIncome", "lvl3BigGearIncome", &ABManager::lvl3BigGearIncome},
    {"lvl7BigGearIncome", "lvl7BigGearIncome", &ABManager::lvl7BigGearIncome},
    {"lvl13BigGearIncome", "lvl13BigGearIncome", &ABManager::lvl13BigGearIncome},
    {"lvl14BigGearIncome", "lvl14BigGearIncome", &ABManager::lvl14BigGearIncome},
    {"lvl21BigGearIncome", "lvl21BigGearIncome", &ABManager::lvl21BigGearIncome},
    {"amountOfIncreasingFromFreeButton", "upgradeScreenRwIncreaseAmount",
     &ABManager::upgradeScreenRwIncreaseAmount},
    {"offlineEarningIncomeSecondHR", "offlineEarningIncomeSecondHR",
     &ABManager::offlineEarningIncomeSecondHR},
    {"luckFactorForBuyGears", "luckFactorForBuyGears", &ABManager::luckFactorForBuyGears},
    {"min1LvlChanceForBuyGears", "min1LvlChanceForBuyGears", &ABManager::min1LvlChanceForBuyGears},
    // The level draw of bought gears divides the highest level by it.
    {"buyGearsIncreaseCountEveryXLevel", "buyGearsIncreaseCountEveryXLevel",
     &ABManager::buyGearsIncreaseCountEveryXLevel, true},
    {"luckFactorForRWGears", "luckFactorForRWGears", &ABManager::luckFactorForRWGears},
    {"min1LvlChanceForRWGears", "min1LvlChanceForRWGears", &ABManager::min1LvlChanceForRWGears},
    // The free gear button's bar shows the time left divided by it.
    {"changeFreeGearLevelInTime", "changeFreeGearLevelInTime",
     &ABManager::changeFreeGearLevelInTime, true},
    {"gearKeepItOfferStartLevel", "gearKeepItOfferStartLevel",
     &ABManager::gearKeepItOfferStartLevel},
    {"newKeepItOfferStartLevel", "newKeepItOfferStartLevel", &ABManager::newKeepItOfferStartLevel},
    {"newKeepItOfferTimeInterval", "newKeepItOfferTimeInterval",
     &ABManager::newKeepItOfferTimeInterval},
    {"newKeepItOfferOfferedGear", "newKeepItOfferOfferedGear",
     &ABManager::newKeepItOfferOfferedGear},
    {"rwSpinnerOfferStartLevel", "rwSpinnerOfferStartLevel", &ABManager::rwSpinnerOfferStartLevel},
    {"rwSpinnerOfferTimeInterval", "rwSpinnerOfferTimeInterval",
     &ABManager::rwSpinnerOfferTimeInterval},
    {"rwSpinnerOfferDisappearTime", "rwSpinnerOfferDisappearTime",
     &ABManager::rwSpinnerOfferDisappearTime},
    {"totalSecondsToShowSpecialChestOffer", "totalSecondsToShowSpecialChestOffer",
     &ABManager::totalSecondsToShowSpecialChestOffer},
    {"totalSecondsToShowOneTimeOffer1", "totalSecondsToShowOneTimeOffer1",
     &ABManager::totalSecondsToShowOneTimeOffer1},
    {"totalSecondsToShowOneTimeOffer2", "totalSecondsToShowOneTimeOffer2",
     &ABManager::totalSecondsToShowOneTimeOffer2},
    {"oneTimeOffer2GiveTicketAmount", "oneTimeOffer2GiveTicketAmount",
     &ABManager::oneTimeOffer2GiveTicketAmount},
    {"totalSecondsToShowOneTimeOffer3", "totalSecondsToShowOneTimeOffer3",
     &ABManager::totalSecondsToShowOneTimeOffer3},
    {"oneTimeOffer3GiveMoneyAmount", "oneTimeOffer3GiveMoneyAmount",
     &ABManager::oneTimeOffer3GiveMoneyAmount},
    {"totalMinutesToShowBundleOffer", "totalMinutesToShowBundleOffer",
     &ABManager::totalMinutesToShowBundleOffer},
    {"totalMinutesToRemoveBundleOffer", "totalMinutesToRemoveBundleOffer",
     &ABManager::totalMinutesToRemoveBundleOffer},
    {"bundle1OfferGiveGearAmount", "bundle1OfferGiveGearAmount",
     &ABManager::bundle1OfferGiveGearAmount},
    {"bundle1OfferGiveTicketAmount", "bundle1OfferGiveTicketAmount",
     &ABManager::bundle1OfferGiveTicketAmount},
    {"totalMinutesToShowBundleOffer2", "totalMinutesToShowBundleOffer2",
     &ABManager::totalMinutesToShowBundleOffer2},
    {"totalMinutesToRemoveBundleOffer2", "totalMinutesToRemoveBundleOffer2",
     &ABManager::totalMinutesToRemoveBundleOffer2},
    {"bundle2OfferGiveGearAmount", "bundle2OfferGiveGearAmount",
     &ABManager::bundle2OfferGiveGearAmount},
    {"bundle2OfferGiveTicketAmount", "bundle2OfferGiveTicketAmount",
     &ABManager::bundle2OfferGiveTicketAmount},
    {"totalSecondsToShowSkipItSubscriptionOffer", "totalSecondsToShowSkipItSubscriptionOffer",
     &ABManager::totalSecondsToShowSkipItSubscriptionOffer},
    {"weeklySubscriptionGiveTicketAmount", "weeklySubscriptionGiveTicketAmount",
     &ABManager::weeklySubscriptionGiveTicketAmount},
    {"weeklySubscription2GiveTicketAmount", "weeklySubscription2GiveTicketAmount",
     &ABManager::weeklySubscription2GiveTicketAmount},
    {"weeklySubscription3GiveTicketAmount", "weeklySubscription3GiveTicketAmount",
     &ABManager::weeklySubscription3GiveTicketAmount},
    {"totalMinutesToResetDailyTokenStreak", "totalMinutesToResetDailyTokenStreak",
     &ABManager::totalMinutesToResetDailyTokenStreak},
    {"totalMinutesToGiveFreeMiniGamesToken", "totalMinutesToGiveFreeMiniGamesToken",
     &ABManager::totalMinutesToGiveFreeMiniGamesToken},
    {"totalNeededAdsToReturnAnEvent", "totalNeededAdsToReturnAnEvent",
     &ABManager::totalNeededAdsToReturnAnEvent},
    {"totalSecondsToOpenLiveEvent", "totalSecondsToOpenLiveEvent1",
     &ABManager::totalSecondsToOpenLiveEvent1},
    {"totalSecondsToOpenLiveEvent2", "totalSecondsToOpenLiveEvent2",
     &ABManager::totalSecondsToOpenLiveEvent2},
    {"totalSecondsToOpenLiveEvent3", "totalSecondsToOpenLiveEvent3",
     &ABManager::totalSecondsToOpenLiveEvent3},
    {"totalSecondsToOpenLiveEvent4", "totalSecondsToOpenLiveEvent4",
     &ABManager::totalSecondsToOpenLiveEvent4},
    {"totalMinutesToRemoveLiveEvent", "totalMinutesToRemoveLiveEvent1",
     &ABManager::totalMinutesToRemoveLiveEvent1},
    {"totalMinutesToRemoveLiveEvent2", "totalMinutesToRemoveLiveEvent2",
     &ABManager::totalMinutesToRemoveLiveEvent2},
    {"totalMinutesToRemoveLiveEvent3", "totalMinutesToRemoveLiveEvent3",
     &ABManager::totalMinutesToRemoveLiveEvent3},
    {"totalMinutesToRemoveLiveEvent4", "totalMinutesToRemoveLiveEvent4",
     &ABManager::totalMinutesToRemoveLiveEvent4},
    {"totalSecondsToShowLiveEvent", "totalSecondsToShowLiveEvent1",
     &ABManager::totalSecondsToShowLiveEvent1},
    {"totalSecondsToShowLiveEvent2", "totalSecondsToShowLiveEvent2",
     &ABManager::totalSecondsToShowLiveEvent2},
    {"totalSecondsToShowLiveEvent3", "totalSecondsToShowLiveEvent3",
     &ABManager::totalSecondsToShowLiveEvent3},
    {"totalSecondsToShowLiveEvent4", "totalSecondsToShowLiveEvent4",
     &ABManager::totalSecondsToShowLiveEvent4},
};

// These take the remote text as it stands, since ReadText has no form to check it against.
constexpr ScalarKey<std::string> TextKeys[] = {
    {"noAdsProductID", "noAdsProductID", &ABManager::noAdsProductID},
    {"supportLink", "supportLink", &ABManager::supportLink},
    {"discordInvitationLink", "discordInvitationLink", &ABManager::discordInvitationLink},
};

// ---- Lists ---------------------------------------------------------------------------------

// What went wrong with a value, for the log line; empty when it was usable.
using Problem = std::string;

// The outcome of parsing one list. Callers must test problem, not whether values is empty: the
// length checks set a problem but leave the parsed values in place, while a bad item or a negative
// price clears them.
template <typename T>
struct Parsed {
    std::vector<T> values;
    // Checks run one after another on the same result and keep the first problem found, so the log
    // names the earliest cause.
    Problem problem;
};

// Cuts the text at each comma and keeps empty pieces: "5,10" gives "5" and "10", "5," gives "5"
// and an empty item, and an empty text gives one empty item. So the result has at least one entry,
// and a stray comma reaches the item parser instead of being dropped. The views point into the
// given text, which must outlive them. Spaces are not trimmed here.
std::vector<std::string_view> SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // Without another comma the piece runs to the end of the text, and the loop stops after
        // adding it.
        items.push_back(text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return items;
}

// Parses a list as a whole or not at all: the first item that fails empties the values and ends
// the work. For "5,x,7" the problem reads that item 2 ("x") is not the kind named by what, and the
// 5 is thrown away, so a caller cannot apply half a list.
template <typename T, typename ParseItem>
Parsed<T> ParseList(std::string_view text, ParseItem parseItem, std::string_view what) {
    Parsed<T> out;
    std::vector<std::string_view> items = SplitItems(text);
    out.values.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::optional<T> v = parseItem(items[i]);
        if (!v) {
            // Items are counted from 1 in messages, while i counts from 0.
            out.problem = "item " + std::to_string(i + 1) + " (\"" + std::string(items[i]) +
                          "\") is not " + std::string(what);
            out.values.clear();
            return out;
        }
        out.values.push_back(*v);
    }
    return out;
}

// Checks the 16-bit range but returns 32 bits, so short lists can share the int32_t tables and
// helpers. 40000 fits the result type and is still refused.
std::optional<int32_t> ShortItem(std::string_view s) {
    auto v = NumberText::ParseInt16(s);
    return v ? std::optional<int32_t>(*v) : std::nullopt;
}
// The decimal parsers accept text with a fraction, where IntItem and LongItem want whole numbers.
// The result here is a whole number within 32 bits.
std::optional<int32_t> DecimalToInt(std::string_view s) {
    return NumberText::ParseDecimalTruncated32(s);
}
std::optional<int64_t> DecimalToLong(std::string_view s) {
    return NumberText::ParseDecimalTruncated(s);
}
std::optional<float> DecimalToFloat(std::string_view s) {
    return NumberText::ParseDecimalFloat(s);
}
std::optional<int64_t> LongItem(std::string_view s) {
    return NumberText::ParseInt64(s);
}
std::optional<int32_t> IntItem(std::string_view s) {
    return NumberText::ParseInt32(s);
}

// These wrappers bind an item parser to the wording of its error. They are plain functions with
// one signature for each element type, because ReadList and ReadInPlace take the parser as a
// function pointer. Choosing a wrapper therefore chooses both the accepted form and the message in
// the log.
Parsed<int32_t> ShortList(std::string_view t) {
    return ParseList<int32_t>(t, ShortItem, "a whole number from -32768 to 32767");
}
Parsed<int32_t> DecimalIntList(std::string_view t) {
    return ParseList<int32_t>(t, DecimalToInt, "a decimal number within the 32-bit range");
}
// Used for the store's money amounts, which may pass the 32-bit range.
Parsed<int64_t> DecimalLongList(std::string_view t) {
    return ParseList<int64_t>(t, DecimalToLong, "a decimal number within the 64-bit range");
}
Parsed<float> DecimalFloatList(std::string_view t) {
    return ParseList<float>(t, DecimalToFloat, "a decimal number");
}
Parsed<int64_t> LongList(std::string_view t) {
    return ParseList<int64_t>(t, LongItem, "a 64-bit whole number");
}
Parsed<int32_t> IntList(std::string_view t) {
    return ParseList<int32_t>(t, IntItem, "a 32-bit whole number");
}

// Adds a least length to a list that parsed. With count 3, the text "4,8" yields the problem that
// it needs at least 3 items and has 2. A list that already failed keeps its own message, which
// would otherwise be hidden behind a misleading count of 0.
template <typename T>
void RequireAtLeast(Parsed<T>& p, size_t count) {
    if (p.problem.empty() && p.values.size() < count) {
        p.problem = "needs at least " + std::to_string(count) + " items, has " +
                    std::to_string(p.values.size());
    }
}

// The counterpart for tables of fixed length: 13 items for a table of 12 are refused as a whole
// instead of losing the last one. An exact fit passes.
template <typename T>
void RequireAtMost(Parsed<T>& p, size_t count) {
    if (p.problem.empty() && p.values.size() > count) {
        p.problem = "holds " + std::to_string(p.values.size()) + " items, more than the " +
                    std::to_string(count) + " of its table";
    }
}

// A price, or a factor of prices: below zero a purchase would pay the player.
template <typename T>
void RequireNotNegative(Parsed<T>& p) {
    // A list that failed earlier keeps its first problem.
    if (!p.problem.empty())
        return;
    for (size_t i = 0; i < p.values.size(); ++i) {
        // Zero is allowed. For "100,-5,300" the message names item 2, and the values are cleared
        // as after a failed parse.
        if (p.values[i] < 0) {
            p.problem = "item " + std::to_string(i + 1) + " is below 0, which no price may be";
            p.values.clear();
            return;
        }
    }
}

// For a remote value that is refused. The message says the scene value is kept, so a caller must
// really leave the field alone or fall back to the scene text.
void ReportUnusable(std::string_view key, std::string_view text, std::string_view problem) {
    KestruneLog::LogError(Tag,
                          "remote value of \"" + std::string(key) + "\" (\"" + std::string(text) +
                              "\") cannot be used: " + std::string(problem) +
                              "; the scene value is kept",
                          false);
}

// For a scene text that cannot be read. It names no replacement, because what the field then holds
// depends on the caller.
void ReportBadDefault(std::string_view key, std::string_view text, std::string_view problem) {
    KestruneLog::LogError(Tag,
                          "scene value of \"" + std::string(key) + "\" (\"" + std::string(text) +
                              "\") cannot be used: " + std::string(problem),
                          true);
}

// Reads a list key: the remote text when it parses and fits, else the scene text. `check` adds
// the needs of the list's use to a parse that succeeded.
template <typename T>
std::optional<std::vector<T>> ReadList(std::string_view key, const std::string& sceneText,
                                       Parsed<T> (*parse)(std::string_view),
                                       const std::function<void(Parsed<T>&)>& check = {}) {
    const RemoteConfig& rc = RemoteConfig::GetInstance();
    // The scene text is passed as the default, so a key without a remote value goes through the
    // same parse and check as one that has it.
    std::string text = rc.Get(std::string(key), sceneText);
    Parsed<T> remote = parse(text);
    if (check)
        check(remote);
    // The values are a member of a local object, so they need the explicit move; a plain return
    // would copy the list.
    if (remote.problem.empty())
        return std::move(remote.values);
    // Equal texts mean that the scene's own text failed. It is then reported once, as a bad
    // default, and not blamed on the remote side.
    if (text != sceneText)
        ReportUnusable(key, text, remote.problem);
    // The scene text has to meet the same check as the remote one. A scene list of two items fails
    // a need for three and is not used.
    Parsed<T> scene = parse(sceneText);
    if (check)
        check(scene);
    if (scene.problem.empty())
        return std::move(scene.values);
    ReportBadDefault(key, sceneText, scene.problem);
    // Neither text was usable. Callers assign only when a list comes back, so their field stays as
    // it was.
    return std::nullopt;
}

template <typename T>
void CopyInPlace(std::vector<T>& table, const std::vector<T>& values) {
    // Stops at the shorter of the two, so the table never changes length. Three values into a
    // table of 12 replace entries 0 to 2 and leave 3 to 11.
    for (size_t i = 0; i < values.size() && i < table.size(); ++i)
        table[i] = values[i];
}

// An in-place table holds the scene's list, over which a remote list writes from its first
// entry on: entries beyond a short remote list keep the scene's values, never zeros. A list
// with more items than the table is unusable.
template <typename T>
void ReadInPlace(std::string_view key, const std::string& sceneText, std::vector<T>& table,
                 Parsed<T> (*parse)(std::string_view), void (*check)(Parsed<T>&) = nullptr) {
    // The scene list goes in first so that a shorter remote list has something to lie over. With
    // the scene's "10,20,30" and a remote "15", the table begins 15, 20, 30. The table must
    // already have its final length: an empty one would refuse every list, since a parsed list has
    // at least one item.
    Parsed<T> scene = parse(sceneText);
    RequireAtMost(scene, table.size());
    if (check)
        check(scene);
    if (scene.problem.empty()) {
        CopyInPlace(table, scene.values);
    } else {
        // A bad scene list leaves the table untouched, and the remote list is still tried below.
        ReportBadDefault(key, sceneText, scene.problem);
    }
    // Find is used here, not Get with a default, so that a missing key can be told from one that
    // is set.
    std::optional<std::string> text = RemoteConfig::GetInstance().Find(key);
    // Nothing to add: either there is no remote list, or it equals the scene text that was handled
    // above.
    if (!text || *text == sceneText)
        return;
    Parsed<T> remote = parse(*text);
    RequireAtMost(remote, table.size());
    if (check)
        check(remote);
    if (remote.problem.empty()) {
        // Only the entries the remote list covers change; the rest still hold the scene's values.
        CopyInPlace(table, remote.values);
    } else {
        // The scene's values are already in the table, so reporting is enough to fall back to
        // them.
        ReportUnusable(key, *text, remote.problem);
    }
}

// ---- Scalars -------------------------------------------------------------------------------

// A key the remote configuration holds whose typed read still fell back to the default held
// text the type does not accept: two reads with different defaults tell.
bool Present(const RemoteConfig& rc, std::string_view key) {
    // Needed only after the two typed reads disagree, to tell a missing key from text of the wrong
    // type.
    return rc.Find(key).has_value();
}

void ReadBool(ABManager& ab, const ScalarKey<bool>& k) {
    const RemoteConfig& rc = RemoteConfig::GetInstance();
    std::string key(k.key);
    bool& field = ab.*k.member;
    // With "true" stored, both reads give true and agree. With no value, or with text such as
    // "maybe", each read returns its own default, false and true, and they differ.
    if (rc.GetBool(key, false) != rc.GetBool(key, true)) {
        if (Present(rc, k.key))
            ReportUnusable(k.key, rc.Get(key, ""), "not true or false");
        // The field keeps the scene value. A missing key is the normal case and is not logged.
        return;
    }
    // Reached when both reads agreed, so the value comes from the configuration and the default
    // passed here does not matter.
    field = rc.GetBool(key, field);
}

void ReadFloat(ABManager& ab, const ScalarKey<float>& k) {
    const RemoteConfig& rc = RemoteConfig::GetInstance();
    std::string key(k.key);
    float& field = ab.*k.member;
    // The same test as ReadBool with 0 and 1 as the two defaults: a stored 2.5 comes back twice, a
    // missing key as 0 and 1. A read that gave NaN would also land here, because NaN is unequal to
    // itself.
    if (rc.GetFloat(key, 0.0f) != rc.GetFloat(key, 1.0f)) {
        if (Present(rc, k.key))
            ReportUnusable(k.key, rc.Get(key, ""), "not a number");
        return;
    }
    field = rc.GetFloat(key, field);
}

void ReadInt(ABManager& ab, const ScalarKey<int32_t>& k) {
    const RemoteConfig& rc = RemoteConfig::GetInstance();
    std::string key(k.key);
    int32_t& field = ab.*k.member;
    // A stored 0 or 1 is still recognised, because both reads then return that same number
    // whatever their default.
    if (rc.GetInt(key, 0) != rc.GetInt(key, 1)) {
        if (Present(rc, k.key))
            ReportUnusable(k.key, rc.Get(key, ""), "not a 32-bit whole number");
        return;
    }
    int32_t value = rc.GetInt(key, field);
    // A number that reads well can still be unusable as a divisor. For "changeFreeGearLevelInTime"
    // a remote 0 is logged and the scene's value stays, while a 0 for an unmarked key is stored.
    if (k.positive && value <= 0) {
        ReportUnusable(k.key, rc.Get(key, ""), "must be above 0");
        return;
    }
    field = value;
}

void ReadText(ABManager& ab, const ScalarKey<std::string>& k) {
    std::string& field = ab.*k.member;
    // The field's present value is the default, so without a remote text it is written back
    // unchanged.
    field = RemoteConfig::GetInstance().Get(std::string(k.key), field);
}

// A single number given as text ("bundle1OfferGiveMoneyAmount", "maximumCostToBuyAnUpgrade"):
// the remote text, else the scene text.
template <typename T>
void ReadNumberText(std::string_view key, const std::string& sceneText, T& field,
                    std::optional<T> (*parse)(std::string_view), std::string_view what) {
    // The number has two fields: sceneText holds what the scene gives, and field receives the
    // parsed result. The text is kept as the fallback, so reading again does not depend on what
    // field held before.
    std::string text = RemoteConfig::GetInstance().Get(std::string(key), sceneText);
    if (auto v = parse(text)) {
        field = *v;
        return;
    }
    // As in ReadList, a failure of the scene's own text is left to the report at the end.
    if (text != sceneText)
        ReportUnusable(key, text, "not " + std::string(what));
    if (auto v = parse(sceneText)) {
        field = *v;
        return;
    }
    // Both texts failed, and field keeps the value it had before the call.
    ReportBadDefault(key, sceneText, "not " + std::string(what));
}

}  // namespace

// The tables get their length here because ReadInPlace overwrites existing entries and does not
// grow a table. gearIncomeUpgradeMultipliers and the two store arrays are different: ReadList
// replaces them whole, so their length here lasts only until a usable list arrives.
ABManager::ABManager()
    : gearIncomeUpgradeMultipliers(FixedTableSize),
      incomeUpgradeCostMultipliers(FixedTableSize),
      gearSpeedUpgradeCostMultipliers(FixedTableSize),
      offlineEarningUpgradeCostMultipliers(FixedTableSize),
      luckUpgradeCostMultipliers(FixedTableSize),
      autoClickerUpgradeCostMultipliers(FixedTableSize),
      x2IncomeUpgradeCostMultipliers(FixedTableSize),
      gearCostUpgradeMultipliers(FixedTableSize),
      storeTicketOfferAmountArray(4),
      storeTokenOfferAmountArray(8) {
    // Starting values that hold unless scene data or the remote configuration sets these flags.
    isInterstitial = true;
    isShowStageCompletedPopUpBeforeInterstitial = true;
}

// Null until a manager has woken, so callers have to check.
ABManager* ABManager::Instance() {
    return Engine::InstanceOf<ABManager>().Get();
}
void ABManager::SetInstance(ABManager* manager) {
    Engine::InstanceOf<ABManager>() = manager;
}

void ABManager::OnWake() {
    // Both the core and its network part may be missing; the game's own values are read either
    // way.
    if (KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance()) {
        if (Platform::SocialNetworkSdk* social = core->SocialNetwork())
            social->Initialize();
    }
    // Another manager already holds the slot, for example after the scene that contains one is
    // loaded again, so this object goes and the first stays. A manager that finds itself in the
    // slot takes the other branch.
    if (Instance() && Instance() != this) {
        Engine::Destroy(GetObject());
    } else {
        SetInstance(this);
        // Keeps the object through scene changes, so the values read here stay available to later
        // scenes.
        GetRuntime().KeepAcrossLoads(GetObject());
    }
    // Comes after scene data has filled the fields, which the readers use as their defaults.
    ReadRemoteValues();
}

// Runs in a fixed order: scalars, numbers given as text, lists, then the tables built from
// scalars. Moving the last step up would copy the scene's values into those tables and miss the
// remote ones.
void ABManager::ReadRemoteValues() {
    for (const auto& k : BoolKeys)
        ReadBool(*this, k);
    // Applied after the whole loop, when both flags have their final values. With both set to true
    // the tutorial ends up off.
    isMiniGameTutorialOn = isMiniGameTutorialOn && !isMoveButtonsToHomeMenuOn;
    for (const auto& k : FloatKeys)
        ReadFloat(*this, k);
    for (const auto& k : IntKeys)
        ReadInt(*this, k);
    for (const auto& k : TextKeys)
        ReadText(*this, k);

    // The parser must return the same type as the field. This limit is a double, while the money
    // amounts below are 64-bit whole numbers and refuse a fraction.
    ReadNumberText<double>("maximumCostToBuyAnUpgrade", maximumCostToBuyAnUpgradeStr,
                           maximumCostToBuyAnUpgrade, NumberText::ParseDouble, "a number");
    ReadNumberText<int64_t>("bundle1OfferGiveMoneyAmount", bundle1OfferGiveMoneyAmountStr,
                            bundle1OfferGiveMoneyAmount, NumberText::ParseInt64,
                            "a 64-bit whole number");
    ReadNumberText<int64_t>("bundle2OfferGiveMoneyAmount", bundle2OfferGiveMoneyAmountStr,
                            bundle2OfferGiveMoneyAmount, NumberText::ParseInt64,
                            "a 64-bit whole number");
    ReadNumberText<int64_t>("weeklySubscriptionGiveMoneyAmount",
                            weeklySubscriptionGiveMoneyAmountStr, weeklySubscriptionGiveMoneyAmount,
                            NumberText::ParseInt64, "a 64-bit whole number");
    ReadNumberText<int64_t>(
        "weeklySubscription2GiveMoneyAmount", weeklySubscription2GiveMoneyAmountStr,
        weeklySubscription2GiveMoneyAmount, NumberText::ParseInt64, "a 64-bit whole number");
    ReadNumberText<int64_t>(
        "weeklySubscription3GiveMoneyAmount", weeklySubscription3GiveMoneyAmountStr,
        weeklySubscription3GiveMoneyAmount, NumberText::ParseInt64, "a 64-bit whole number");

    // Challenge lists: each array is also kept as a list; the four event lists then make up
    // the general list, whose entry k belongs to live event k.
    struct Challenge {
        // The remote name, and the only part that is stored by value; the other three point at
        // members of this manager, so filling a row fills the manager's own lists.
        std::string_view key;
        const std::string* text;
        std::vector<int32_t>* array;
        std::vector<int32_t>* list;
    };
    // The order matters: the first four rows are live events 1 to 4, and the general list takes
    // them by position. The classic game's row must stay after them, or it would take an event's
    // place.
    const Challenge challenges[] = {
        {"challengeList", &challengeListStr, &challengeListArray, &challengeList},
        {"challengeList2", &challengeList2Str, &challengeList2Array, &challengeList2},
        {"challengeList3", &challengeList3Str, &challengeList3Array, &challengeList3},
        {"challengeList4", &challengeList4Str, &challengeList4Array, &challengeList4},
        {"challengeListClassicGame", &challengeListClassicGameStr, &challengeListClassicGameArray,
         &challengeListClassicGame},
    };
    for (size_t i = 0; i < std::size(challenges); ++i) {
        const Challenge& c = challenges[i];
        // If neither text is usable the array keeps its content, and the list is still made equal
        // to it below.
        if (auto v = ReadList<int32_t>(c.key, *c.text, ShortList))
            *c.array = *v;
        *c.list = *c.array;
        // At index 3 the four event lists have just been filled, so they can be gathered. The
        // classic game's list, at index 4, is read afterwards and stays out.
        if (i == 3) {
            // Entries count from 0: entry 0 comes from challengeList and entry 3 from
            // challengeList4.
            for (size_t e = 0; e < 4; ++e)
                challengeListGeneral.push_back(*challenges[e].list);
        }
    }

    // The one-time offer shows three gears.
    if (auto v = ReadList<int32_t>("oneTimeOffer1GearLevels", oneTimeOffer1GearLevelsStr, ShortList,
                                   [](auto& p) { RequireAtLeast(p, 3); })) {
        // The check asks for at least three, so a longer list is stored with its extra items. A
        // remote "12,15" is refused in favour of the scene's list.
        oneTimeOffer1GearLevelsArray = *v;
    }
    // One price per mini-game.
    if (auto v = ReadList<int32_t>("miniGamesPlayCosts", miniGamesPlayCosts, DecimalIntList,
                                   [](auto& p) { RequireAtLeast(p, 4); })) {
        // The check asks for at least four entries, and more are kept.
        miniGamesPlayCostsArray = *v;
    }
    // The daily claim repeats the last entry, so one is the least it can hold.
    if (auto v = ReadList<int32_t>("dailyTokenClaimAmounts", dailyTokenClaimAmounts, DecimalIntList,
                                   [](auto& p) { RequireAtLeast(p, 1); })) {
        // An empty text already fails to parse, because its single empty item is not a number, so
        // the check states the need rather than adding a new case.
        tokenGainAmountsArray = *v;
    }
    // The remote keys of the store lists carry a version suffix that the scene text's name lacks.
    // A mismatch between the two names is expected here. No least length is asked of these four
    // lists, and the array takes the length of the list that was used.
    if (auto v =
            ReadList<int32_t>("storeTokenOfferAmountsV2", storeTokenOfferAmounts, DecimalIntList)) {
        storeTokenOfferAmountArray = *v;
    }
    if (auto v =
            ReadList<int32_t>("storeGearOfferAmountsV3", storeGearOfferAmounts, DecimalIntList)) {
        storeGearOfferAmountArray = *v;
    }
    if (auto v = ReadList<int32_t>("storeTicketOfferAmountsV3", storeTicketOfferAmounts,
                                   DecimalIntList)) {
        storeTicketOfferAmountArray = *v;
    }
    if (auto v = ReadList<int64_t>("storeMoneyOfferAmountsV3", storeMoneyOfferAmounts,
                                   DecimalLongList)) {
        // Assigned as a whole, so nothing of an earlier, longer list remains behind the new one.
        storeMoneyOfferAmountArray = *v;
    }

    // A row pairs a remote key with the scene text and the table it writes. The loop below passes
    // no check, so a table that needs one is read by a call of its own, as the gear costs are.
    struct InPlaceInts {
        std::string_view key;
        const std::string* text;
        std::vector<int32_t>* table;
    };
    // These two tables are bound in Describe as well as their texts, so their length comes from
    // scene data and not from FixedTableSize. That length limits how many items either text may
    // hold.
    const InPlaceInts inPlaceInts[] = {
        {"lvl4PowerSourceUnlockLevels", &lvl4PowerSourceUnlockLevelsStr,
         &lvl4PowerSourceUnlockLevels},
        {"lvl5PowerSourceUnlockLevels", &lvl5PowerSourceUnlockLevelStr,
         &lvl5PowerSourceUnlockLevels},
    };
    // The element type is deduced from the table, and the decimal parser matches it.
    for (const InPlaceInts& t : inPlaceInts)
        ReadInPlace(t.key, *t.text, *t.table, DecimalIntList);
    // Read apart from the two tables above because these are factors of prices: one negative item
    // makes the whole list unusable. The scene list has to pass the same test.
    ReadInPlace<int32_t>("gearCostMultipliers", gearCostMultipliers, gearCostUpgradeMultipliers,
                         DecimalIntList, RequireNotNegative);
    // The same kind of row for factors with a fraction, whose tables are float.
    struct InPlaceFloats {
        std::string_view key;
        const std::string* text;
        std::vector<float>* table;
    };
    // Keys and scene texts have different names: the key "luckUpgradeCostMultipliers" falls back
    // to luckCostMultipliers and fills luckUpgradeCostMultipliers. Swapping text and table would
    // not compile, as one is a string and the other a vector, but two rows' texts could be
    // exchanged unnoticed.
    const InPlaceFloats inPlaceFloats[] = {
        {"incomeUpgradeCostMultipliers", &incomeCostMultipliers, &incomeUpgradeCostMultipliers},
        {"gearSpeedUpgradeCostMultipliers", &gearSpeedCostMultipliers,
         &gearSpeedUpgradeCostMultipliers},
        {"offlineEarningUpgradeCostMultipliers", &offlineEarningCostMultipliers,
         &offlineEarningUpgradeCostMultipliers},
        {"luckUpgradeCostMultipliers", &luckCostMultipliers, &luckUpgradeCostMultipliers},
        {"autoClickerUpgradeCostMultipliers", &autoClickerCostMultipliers,
         &autoClickerUpgradeCostMultipliers},
        {"x2IncomeUpgradeCostMultipliers", &x2IncomeCostMultipliers,
         &x2IncomeUpgradeCostMultipliers},
    };
    // Each of these tables holds cost factors, so all of them share the check against negative
    // items. A factor of 0 passes.
    for (const InPlaceFloats& t : inPlaceFloats)
        ReadInPlace<float>(t.key, *t.text, *t.table, DecimalFloatList, RequireNotNegative);
    // The income table grows in five stages, one multiplier each.
    if (auto v = ReadList<float>("gearIncomeMultipliersV2", gearIncomeMultipliers, DecimalFloatList,
                                 [](auto& p) { RequireAtLeast(p, 5); })) {
        // Replaces the 12-entry table, which then has the length of the list, five or more. Code
        // that indexes it must not count on FixedTableSize.
        gearIncomeUpgradeMultipliers = *v;
    }

    // Costs are whole 64-bit numbers; an item such as "1.5" makes the list unusable, unlike in the
    // decimal lists above.
    if (auto v = ReadList<int64_t>("nextLevelCostsV2", nextLevelCostsStr, LongList))
        nextLevelCosts = *v;
    if (auto v = ReadList<int32_t>("areaLvlRequirements", areaLvlRequirementsStr, IntList)) {
        areaLvlRequirements = *v;
    }
    // The pre-placed gears under map 15's last three areas.
    if (auto v = ReadList<int32_t>("lv15PlacedGearAreaLevels", lv15PlacedGearAreaLevelsStr, IntList,
                                   [](auto& p) { RequireAtLeast(p, 3); })) {
        // Three is the least; the values are stored in the order of the text.
        lv15PlacedGearAreaLevels = *v;
    }

    // Placed-gear area prices: a remote list shorter than the scene's is ignored.
    {
        // The scene text is parsed on its own first, because its length sets the least length for
        // the remote list.
        Parsed<int64_t> scene = LongList(placedGearAreaPricesStrLv15);
        if (!scene.problem.empty())
            ReportBadDefault("lvl15PlacedGearAreaPrices", placedGearAreaPricesStrLv15,
                             scene.problem);
        // If the scene text failed, its values were cleared and this is 0, so a remote list of any
        // length can still be used.
        size_t need = scene.values.size();
        if (auto v = ReadList<int64_t>("lvl15PlacedGearAreaPrices", placedGearAreaPricesStrLv15,
                                       LongList, [need](auto& p) {
                                           // The length is tested first, so a list that is both
                                           // short and negative is reported as short. With five
                                           // scene prices, four remote ones are refused and six
                                           // are stored with the extra one.
                                           RequireAtLeast(p, need);
                                           RequireNotNegative(p);
                                       })) {
            placedGearAreaPrices = *v;
        }
    }

    // Area prices: seven texts joined into one flat list; the remote join must be at least as
    // long as the scene's, and a text that does not parse keeps its own scene text.
    {
        // The remote name of one level's prices; an entry pairs it with the scene text that stands
        // in for it.
        struct Area {
            std::string_view key;
            const std::string* text;
        };
        // This order fixes the index of each price in areaPrices. If the first text holds 3
        // prices, the first price of the second has index 3, so moving or inserting a row shifts
        // every price after it.
        const Area areas[] = {
            {"areaPricesLv1", &areaPricesStrLv1},   {"areaPricesLv2", &areaPricesStrLv2},
            {"areaPricesLv3", &areaPricesStrLv3},   {"areaPricesLv6", &areaPricesStrLv6},
            {"areaPricesLv12", &areaPricesStrLv12}, {"areaPricesLv14", &areaPricesStrLv14},
            {"areaPricesLv16", &areaPricesStrLv16},
        };
        std::string sceneJoined, remoteJoined;
        const RemoteConfig& rc = RemoteConfig::GetInstance();
        for (size_t i = 0; i < std::size(areas); ++i) {
            // The key's own scene text is the default, so a level without a remote value
            // contributes its scene prices to the remote join.
            std::string remote = rc.Get(std::string(areas[i].key), *areas[i].text);
            Parsed<int64_t> p = LongList(remote);
            RequireNotNegative(p);
            // Checked level by level before joining, so one bad text costs only its own level: the
            // scene text takes its place and the other remote texts stay in play.
            if (!p.problem.empty()) {
                if (remote != *areas[i].text)
                    ReportUnusable(areas[i].key, remote, p.problem);
                remote = *areas[i].text;
            }
            // A comma goes between the texts but not before the first; without it the last price
            // of one level and the first of the next would merge into one number.
            if (i > 0) {
                sceneJoined += ',';
                remoteJoined += ',';
            }
            sceneJoined += *areas[i].text;
            remoteJoined += remote;
        }
        // Parsed again as one list, because the flat order and the total length are what counts
        // from here on. A bad text of any level fails the whole scene join.
        Parsed<int64_t> scene = LongList(sceneJoined);
        RequireNotNegative(scene);
        if (!scene.problem.empty())
            ReportBadDefault("areaPrices", sceneJoined, scene.problem);
        Parsed<int64_t> remote = LongList(remoteJoined);
        RequireNotNegative(remote);
        // If the scene gives 20 prices and the remote join 19, the whole remote join is dropped,
        // including the levels that parsed. A failed scene join has no values and asks for none.
        RequireAtLeast(remote, scene.values.size());
        if (remote.problem.empty()) {
            areaPrices = remote.values;
        } else {
            // Equal joins mean the scene's own text failed, which was reported above.
            if (remoteJoined != sceneJoined)
                ReportUnusable("areaPricesLv*", remoteJoined, remote.problem);
            // Empty when the scene join failed too, so readers of areaPrices must check its
            // length.
            areaPrices = scene.values;
        }
    }

    // Both big-gear tables list maps 3, 7, 13, 14 and 21 in this order, so one index serves for
    // income and unlock level: index 2 is map 13 in each. They are copies, and a later change to a
    // single field does not reach them.
    biggerGearIncomes = {lvl3BigGearIncome, lvl7BigGearIncome, lvl13BigGearIncome,
                         lvl14BigGearIncome, lvl21BigGearIncome};
    biggerGearUnlockLevels = {lvl3BigGearUnlockLevel, lvl7BigGearUnlockLevel,
                              lvl13BigGearUnlockLevel, lvl14BigGearUnlockLevel,
                              lvl21BigGearUnlockLevel};
    // Live events count from 1 and entries from 0, so event 3 is at index 2, here and in the two
    // lists below. Assigning the whole list keeps its length at four.
    totalMinutesToRemoveLiveEventList = {
        totalMinutesToRemoveLiveEvent1, totalMinutesToRemoveLiveEvent2,
        totalMinutesToRemoveLiveEvent3, totalMinutesToRemoveLiveEvent4};
    totalSecondsToOpenLiveEventList = {totalSecondsToOpenLiveEvent1, totalSecondsToOpenLiveEvent2,
                                       totalSecondsToOpenLiveEvent3, totalSecondsToOpenLiveEvent4};
    totalSecondsToShowLiveEventList = {totalSecondsToShowLiveEvent1, totalSecondsToShowLiveEvent2,
                                       totalSecondsToShowLiveEvent3, totalSecondsToShowLiveEvent4};
}

// Binds field names to members for the scene data. The loops reuse the key tables, so each scalar
// with a remote key is bound without a second entry here.
void ABManager::Describe(Engine::Fields<ABManager>& f) {
    // Bound by field and not by key, so the scene's name stays the same when the remote one gains
    // a suffix.
    for (const auto& k : BoolKeys)
        f(std::string(k.field), k.member);
    for (const auto& k : FloatKeys)
        f(std::string(k.field), k.member);
    for (const auto& k : IntKeys)
        f(std::string(k.field), k.member);
    for (const auto& k : TextKeys)
        f(std::string(k.field), k.member);
    using A = ABManager;
    // What has no row in the key tables is bound by hand, mainly the texts that serve as fallbacks
    // for lists and large numbers. Most parsed arrays are not bound; they are filled from these
    // texts when the manager wakes. A new list needs its text here, or the fallback would stay at
    // the member's initial value.
    f("isx2ClickBarOn", &A::isx2ClickBarOn)("maximumCostToBuyAnUpgradeStr",
                                            &A::maximumCostToBuyAnUpgradeStr)(
        "maximumCostToBuyAnUpgrade", &A::maximumCostToBuyAnUpgrade)(
        "nextLevelCostsStr", &A::nextLevelCostsStr)("areaPricesStrLv1", &A::areaPricesStrLv1)(
        "areaPricesStrLv2", &A::areaPricesStrLv2)("areaPricesStrLv3", &A::areaPricesStrLv3)(
        "areaPricesStrLv6", &A::areaPricesStrLv6)("areaPricesStrLv12", &A::areaPricesStrLv12)(
        "areaPricesStrLv14", &A::areaPricesStrLv14)("areaPricesStrLv16", &A::areaPricesStrLv16)(
        "areaPricesStr", &A::areaPricesStr)("areaLvlRequirementsStr", &A::areaLvlRequirementsStr)(
        "lv15PlacedGearAreaLevelsStr", &A::lv15PlacedGearAreaLevelsStr)(
        "placedGearAreaPricesStrLv15", &A::placedGearAreaPricesStrLv15)(
        "placedGearAreaPricesStr", &A::placedGearAreaPricesStr)("lvl4PowerSourceUnlockLevelsStr",
                                                                &A::lvl4PowerSourceUnlockLevelsStr)(
        "lvl4PowerSourceUnlockLevels", &A::lvl4PowerSourceUnlockLevels)(
        "lvl5PowerSourceUnlockLevelStr", &A::lvl5PowerSourceUnlockLevelStr)(
        "lvl5PowerSourceUnlockLevels", &A::lvl5PowerSourceUnlockLevels)("gearIncomeMultipliers",
                                                                        &A::gearIncomeMultipliers)(
        "incomeCostMultipliers", &A::incomeCostMultipliers)("gearSpeedCostMultipliers",
                                                            &A::gearSpeedCostMultipliers)(
        "offlineEarningCostMultipliers", &A::offlineEarningCostMultipliers)(
        "luckCostMultipliers", &A::luckCostMultipliers)(
        "autoClickerCostMultipliers", &A::autoClickerCostMultipliers)("x2IncomeCostMultipliers",
                                                                      &A::x2IncomeCostMultipliers)(
        "gearCostMultipliers", &A::gearCostMultipliers)("oneTimeOffer1GearLevelsStr",
                                                        &A::oneTimeOffer1GearLevelsStr)(
        "bundle1OfferGiveMoneyAmountStr", &A::bundle1OfferGiveMoneyAmountStr)(
        "bundle2OfferGiveMoneyAmountStr", &A::bundle2OfferGiveMoneyAmountStr)(
        "weeklySubscriptionGiveMoneyAmountStr", &A::weeklySubscriptionGiveMoneyAmountStr)(
        "weeklySubscription2GiveMoneyAmountStr", &A::weeklySubscription2GiveMoneyAmountStr)(
        "weeklySubscription3GiveMoneyAmountStr", &A::weeklySubscription3GiveMoneyAmountStr)(
        "storeMoneyOfferAmounts", &A::storeMoneyOfferAmounts)("storeGearOfferAmounts",
                                                              &A::storeGearOfferAmounts)(
        "storeTicketOfferAmounts", &A::storeTicketOfferAmounts)("storeTokenOfferAmounts",
                                                                &A::storeTokenOfferAmounts)(
        "miniGamesPlayCosts", &A::miniGamesPlayCosts)("dailyTokenClaimAmounts",
                                                      &A::dailyTokenClaimAmounts)(
        "challengeListStr", &A::challengeListStr)("challengeList2Str", &A::challengeList2Str)(
        "challengeList3Str", &A::challengeList3Str)("challengeList4Str", &A::challengeList4Str)(
        "challengeListClassicGameStr", &A::challengeListClassicGameStr);
}

// The registered name is how scene data refers to this component, so it has to stay the same when
// the class is renamed.
ENGINE_REGISTER_COMPONENT(ABManager, "ABManager");

}  // namespace Rotamint::Managers
