// The publisher's pacing rules for interstitials and banners: switches, the ad-free period,
// the first delays counted against accumulated play time, the interval and the level rules.
#include "platform/SystemTimer.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Params.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"
#include "sdk/services/VantorEventUtils.h"

namespace VantorGames::Advertisements {
namespace {

using KestruneSDK::KestruneLog;
using KestruneSDK::Params;
using KestruneSDK::RemoteConfig;

// Play time is stored as a running count in a file; dividing by 1000 drops the remainder, so 5,999
// gives 5. The result is in the same unit as the first delays, which both Init methods subtract it
// from.
int32_t PlayedSeconds() {
    return static_cast<int32_t>(
        KestruneSDK::Utils::ReadLongFromFile(KestruneSDK::VantorEventUtils::TimeSpendFile, 0) /
        1000);
}

// Only describes a refusal that has already been decided. Both rule checks take the decision from
// isAdFreeDay, not from the two values set here.
void AddAdFreeParameters(Params& parameters) {
    constexpr int64_t DayMilliseconds = 86'400'000;
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    // With no core there is no install time, so the current time stands in and the day count comes
    // out as 0.
    const int64_t installed = core ? core->firstInstallTime : KestruneSDK::Utils::Timestamp();
    // Integer division counts full 24-hour spans rather than calendar days: 36 hours after install
    // gives 1.
    parameters.Set(
        "days_since_install",
        static_cast<int32_t>((KestruneSDK::Utils::Timestamp() - installed) / DayMilliseconds));
    parameters.Set("ad_free_days", RemoteConfig::GetInstance().GetInt("ad_free_days", 1));
}

}  // namespace

void VTAdvertisementManager::InitInterstitialRules() {
    if (rulesInitialized)
        return;
    // Set before any work, so a second call neither rereads the settings nor replaces a timer that
    // may be running. Values fetched remotely later do not reach these fields through this method.
    rulesInitialized = true;
    KestruneLog::Log(InterstitialRulesTag, "Initializing Interstitial Rules");
    RemoteConfig& remote = RemoteConfig::GetInstance();
    interstitialDisplayInterval = remote.GetInt("quorvex_ads_interstitial_display_interval", 60);
    firstLevelToDisplay = remote.GetInt("quorvex_ads_interstitial_first_level_to_display", 15);
    levelFrequency = remote.GetInt("quorvex_ads_interstitial_level_frequency", 2);
    firstInterstitialDelay = remote.GetInt("quorvex_ads_first_interstitial_delay", 0);
    interShowLogic = remote.Get("quorvex_ads_display_logic", "level_based");
    firstInterDisplayTimeAfterStart =
        remote.GetInt("quorvex_ads_interstitial_first_int_display_after_start", 90);
    isInterstitialEnabled = remote.GetBool("quorvex_interstitial_enabled", true);
    rewardedResetsInterTimer =
        remote.GetBool("quorvex_ads_rewarded_resets_interstitial_timer", true);
    rewardedResetsInterLevelFrequency =
        remote.GetBool("quorvex_ads_rewarded_resets_interstitial_level_frequency", true);

    intTimer = std::make_unique<Platform::SystemTimer>(1000);
    // The delay covers play time from earlier sessions too: a delay of 300 with 120 seconds played
    // leaves 180. With the default of 0 nothing is left to wait for, so the timer is created but
    // never started and the lock stays open.
    intRemainingTime = firstInterstitialDelay - PlayedSeconds();
    if (intRemainingTime > 0) {
        intTimer->SetElapsed([this] { OnIntTimedEvent(); });
        intTimer->Start();
        isIntLocked = true;
    } else {
        isIntLocked = false;
    }
}

void VTAdvertisementManager::InitBannerRules() {
    if (bannerRulesInitialized)
        return;
    bannerRulesInitialized = true;
    KestruneLog::Log(BannerRulesTag, "Initializing Banner Rules");
    RemoteConfig& remote = RemoteConfig::GetInstance();
    isBannerEnabled = remote.GetBool("quorvex_banner_enabled", false);
    firstBannerDelay = remote.GetInt("quorvex_ads_first_banner_delay", 1200);

    bannerDelayTimer = std::make_unique<Platform::SystemTimer>(1000);
    // Same countdown as for interstitials, with its own timer and lock: the default 1200 with 500
    // seconds played leaves 700.
    bannerDelayRemainingTime = firstBannerDelay - PlayedSeconds();
    if (bannerDelayRemainingTime > 0) {
        bannerDelayTimer->SetElapsed([this] { OnBannerDelayTimedEvent(); });
        bannerDelayTimer->Start();
        isBannerDelayLocked = true;
    } else {
        isBannerDelayLocked = false;
    }
}

// Runs on each timer tick. Zero is tested before the decrement, so the count never goes negative
// and the lock opens one tick after it reaches zero: from 2, two ticks count down and the third
// stops the timer and unlocks.
void VTAdvertisementManager::OnIntTimedEvent() {
    if (intRemainingTime.load() <= 0) {
        if (intTimer)
            intTimer->Stop();
        isIntLocked = false;
        return;
    }
    intRemainingTime.fetch_sub(1);
    isIntLocked = true;
}

void VTAdvertisementManager::OnBannerDelayTimedEvent() {
    if (bannerDelayRemainingTime.load() <= 0) {
        if (bannerDelayTimer)
            bannerDelayTimer->Stop();
        isBannerDelayLocked = false;
        return;
    }
    bannerDelayRemainingTime.fetch_sub(1);
    isBannerDelayLocked = true;
}

// Answers the time rules only, from the strictest lock to the plain interval. The caller passes
// the time in, so one check uses a single moment throughout.
bool VTAdvertisementManager::IsTimerReady(float now) {
    if (isIntLocked)
        return false;
    // A zero interval also skips the rewarded cooldown and the wait for the first display below.
    if (interstitialDisplayInterval == 0)
        return true;
    const float interval = static_cast<float>(interstitialDisplayInterval);
    if (rewardedResetsInterTimer && lastTimeRewardedDisplayed > 0) {
        // The cast drops the fraction. With a rewarded ad at 100 and an interval of 60, time 130
        // leaves 30 and refuses, while 159.5 leaves 0.5, which becomes 0 and passes.
        const int32_t remaining = static_cast<int32_t>(lastTimeRewardedDisplayed - now + interval);
        if (remaining >= 1) {
            KestruneLog::Log(
                InterstitialRulesTag,
                "TimerLock: Rewarded cooldown still in interval: " + std::to_string(remaining));
            return false;
        }
    }
    // Zero means that no interstitial has been displayed yet, so there is no interval to measure.
    // Only the two time-based logics then wait for a minimum time; the others pass at once.
    if (lastTimeAdDisplayed == 0) {
        if (interShowLogic == "incremental" || interShowLogic == "all") {
            return now >= static_cast<float>(firstInterDisplayTimeAfterStart);
        }
        return true;
    }
    const int32_t remaining = static_cast<int32_t>(interval - (now - lastTimeAdDisplayed));
    if (remaining >= 1) {
        KestruneLog::Log(InterstitialRulesTag,
                         "TimerLock: Still in interval: " + std::to_string(remaining));
        return false;
    }
    return true;
}

// A negative setting switches off its own rule, and -1 for both skips reading the level.
AdShowResult VTAdvertisementManager::CheckLevelRules() const {
    if (firstLevelToDisplay == -1 && levelFrequency == -1)
        return AdShowResult::Allowed;
    const int32_t level = CurrentLevel();
    // The configured level itself is still refused: with 15, level 16 is the first to pass.
    if (firstLevelToDisplay >= 0 && firstLevelToDisplay >= level)
        return AdShowResult::LevelNotReached;
    // With a frequency of 2 and the last ad at level 16, level 17 is refused and 18 passes. A
    // level below the last one gives a negative difference and is refused as well.
    if (levelFrequency >= 0 && level - lastLevelAdDisplayed < levelFrequency) {
        return AdShowResult::LevelFrequency;
    }
    return AdShowResult::Allowed;
}

// The first rule that refuses decides the result, so the order of the tests sets which reason is
// reported. Every call sends an event, even when the ad is allowed, so this is not a silent query.
AdShowResult VTAdvertisementManager::ShouldShowInterstitial() {
    const float now = Now();
    AdShowResult result = AdShowResult::Allowed;
    if (!isInterstitialEnabled) {
        result = AdShowResult::InterstitialDisabled;
    } else if (isAdFreeDay) {
        result = AdShowResult::AdFreePeriod;
    } else if (isIntLocked) {
        // IsTimerReady tests this lock too; testing it here first lets the event name the first
        // delay instead of a cooldown.
        result = AdShowResult::FirstDelayLock;
    } else if (!IsTimerReady(now)) {
        result = AdShowResult::TimerCooldown;
    } else if (interShowLogic == "level_based" || interShowLogic == "all") {
        // Reached only after the time rules pass. Under "incremental", or a logic string not
        // listed here, levels play no part.
        result = CheckLevelRules();
    }

    const int32_t level = CurrentLevel();
    Params parameters = Params::New();
    parameters.Set("result", ResultName(result));
    parameters.Set("display_logic", interShowLogic.empty() ? std::string_view("unknown")
                                                           : std::string_view(interShowLogic));
    parameters.Set("level", level);
    parameters.Set("time_since_start", static_cast<int32_t>(now));
    switch (result) {
        case AdShowResult::AdFreePeriod:
            AddAdFreeParameters(parameters);
            break;
        case AdShowResult::TimerCooldown:
            // Here and below, -1 stands for never displayed, which keeps it apart from an ad
            // displayed less than a second ago.
            parameters.Set(
                "time_since_last_ad",
                lastTimeAdDisplayed == 0 ? -1 : static_cast<int32_t>(now - lastTimeAdDisplayed));
            parameters.Set("time_since_last_rewarded",
                           lastTimeRewardedDisplayed == 0
                               ? -1
                               : static_cast<int32_t>(now - lastTimeRewardedDisplayed));
            parameters.Set("display_interval", interstitialDisplayInterval);
            break;
        case AdShowResult::LevelNotReached:
            parameters.Set("first_level_to_display", firstLevelToDisplay);
            break;
        case AdShowResult::LevelFrequency:
            parameters.Set("level_frequency", levelFrequency);
            parameters.Set("levels_since_last_ad", level - lastLevelAdDisplayed);
            break;
        case AdShowResult::FirstDelayLock:
            // Can be 0 while still locked, because the lock opens on the tick after the countdown
            // ends.
            parameters.Set("first_delay_remaining", intRemainingTime.load());
            break;
        case AdShowResult::InterstitialDisabled:
            parameters.Set("quorvex_interstitial_enabled", 0);
            break;
        default:
            break;
    }
    KestruneSDK::Kestrune::Event("ads_interstitial_rule_check", level, parameters);
    return result;
}

// Banners have no interval or level rules: just the switch, the ad-free period and the first
// delay, in that order. Like the interstitial check, each call sends an event.
AdShowResult VTAdvertisementManager::ShouldShowBanner() {
    AdShowResult result = AdShowResult::Allowed;
    if (!isBannerEnabled) {
        result = AdShowResult::BannerDisabled;
    } else if (isAdFreeDay) {
        result = AdShowResult::AdFreePeriod;
    } else if (isBannerDelayLocked) {
        result = AdShowResult::BannerDelayLock;
    }
    Params parameters = Params::New();
    parameters.Set("result", ResultName(result));
    switch (result) {
        case AdShowResult::AdFreePeriod:
            AddAdFreeParameters(parameters);
            break;
        case AdShowResult::BannerDelayLock:
            parameters.Set("banner_delay_remaining", bannerDelayRemainingTime.load());
            break;
        case AdShowResult::BannerDisabled:
            parameters.Set("quorvex_banner_enabled", 0);
            break;
        default:
            break;
    }
    // Banner rules do not depend on the level, so -1 fills the place where the interstitial event
    // passes it.
    KestruneSDK::Kestrune::Event("ads_banner_rule_check", -1, parameters);
    return result;
}

}  // namespace VantorGames::Advertisements
