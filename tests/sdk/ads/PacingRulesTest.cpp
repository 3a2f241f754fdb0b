/*
 * Checks the rules that decide whether an interstitial or a banner may be shown now. A test
 * supplies remote values, lets the manager set up its rules from them, then changes switches,
 * times and levels directly and compares the reason returned. Several rules often block at once,
 * so the reason also proves their order. Interstitial and banner checks send an event with the
 * values they used, which is how the tests see the inputs behind an answer.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "sdk/services/MonitoringUtils.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Harness;
using VantorGames::Advertisements::AdShowResult;
using VantorGames::Advertisements::VTAdvertisementManager;

namespace {

// The rules read the level from this shared service, so it is set there and not on the manager.
void AtLevel(int level) {
    KestruneSDK::MonitoringUtils::GetInstance().SetCurrentLevel(level, "");
}

// Rules set up from the given remote values, outside the ad-free period.
VTAdvertisementManager& Rules(Harness& h, std::vector<std::pair<std::string, std::string>> remote) {
    remote.emplace_back("ad_free_days", "0");
    // Remote values have to be in place before the two Init calls below, which take the rules from
    // them.
    h.Remote(remote);
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    m.InitInterstitialRules();
    m.InitBannerRules();
    // Set by hand because the manager is not started here; a start works this flag out itself, as
    // a later test checks.
    m.isAdFreeDay = false;
    return m;
}

// Real time of the run, the clock behind the manager's last-shown times, so a test can write "20 s
// ago" as Now(h) - 20.
float Now(const Harness& h) {
    return static_cast<float>(h.runtime->GetTime().RealtimeSinceStartup());
}

}  // namespace

TEST(PacingRules, FirstDelayCountsAgainstPlayTimeOfEarlierRuns) {
    {
        Harness h;
        // Play time is stored in milliseconds: 25500 is 25.5 s of the 30 s delay, which leaves 5
        // when counted in whole seconds.
        KestruneSDK::Utils::SaveToFile("Time_Spend", "25500");
        VTAdvertisementManager& m = Rules(h, {{"quorvex_ads_first_interstitial_delay", "30"}});
        EXPECT_EQ(m.intRemainingTime, 5);
        EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::FirstDelayLock);
        EXPECT_EQ(h.Events("ads_interstitial_rule_check").back().ints.at("first_delay_remaining"),
                  5);
        // Five ticks use up the remaining time but leave the lock on; the sixth opens it and stops
        // the timer.
        h.ticks->Tick(5);
        EXPECT_TRUE(m.isIntLocked);
        h.ticks->Tick();
        EXPECT_FALSE(m.isIntLocked);
        EXPECT_FALSE(m.IntTimer()->Enabled());
        m.InitInterstitialRules();  // once per run
        EXPECT_FALSE(m.isIntLocked);
    }
    Harness h;
    // 40 s of earlier play is more than the 30 s delay, so there is neither a lock nor a timer for
    // it.
    KestruneSDK::Utils::SaveToFile("Time_Spend", "40000");
    VTAdvertisementManager& m = Rules(h, {{"quorvex_ads_first_interstitial_delay", "30"}});
    EXPECT_FALSE(m.isIntLocked);
    EXPECT_FALSE(m.IntTimer()->Enabled());
    EXPECT_EQ(h.ticks->RunningCount(), 1u) << "only the banner delay runs";
}

TEST(PacingRules, RewardedAdRestartsTheInterval) {
    Harness h;
    VTAdvertisementManager& m = Rules(h, {});
    h.runtime->RunSeconds(30);
    // An ad 20 s ago leaves 60 - 20 = 40 s of the interval, the number in the log message below.
    // It has nothing to do with the level.
    m.lastTimeRewardedDisplayed = Now(h) - 20;
    // High enough to satisfy the level rules, so the cooldown alone decides.
    AtLevel(40);
    Engine::LogCapture log;
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::TimerCooldown);
    EXPECT_TRUE(log.Contains("TimerLock: Rewarded cooldown still in interval: 40"));
    const auto check = h.Events("ads_interstitial_rule_check").back();
    EXPECT_EQ(check.strings.at("result"), "TimerCooldown");
    EXPECT_EQ(check.strings.at("display_logic"), "level_based");
    EXPECT_EQ(check.ints.at("time_since_last_rewarded"), 20);
    // -1 means that this run has not shown an interstitial yet.
    EXPECT_EQ(check.ints.at("time_since_last_ad"), -1);
    EXPECT_EQ(check.ints.at("display_interval"), 60);
    EXPECT_EQ(check.ints.at("time_since_start"), 30);
    EXPECT_EQ(check.level, 40);

    // With the switch off the same rewarded ad no longer counts, and no other rule blocks.
    m.rewardedResetsInterTimer = false;
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::Allowed);
    // 60 - 59.5 leaves half a second, which no longer blocks; the 1.5 s left by 58.5 further down
    // still does.
    m.lastTimeAdDisplayed = Now(h) - 59.5f;
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::Allowed) << "less than a second left";
    m.lastTimeAdDisplayed = Now(h) - 58.5f;
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::TimerCooldown);
}

TEST(PacingRules, LevelRules) {
    Harness h;
    // An interval of 0 takes the cooldown out, so the full check must return the same as the level
    // rules alone.
    VTAdvertisementManager& m = Rules(h, {{"quorvex_ads_interstitial_display_interval", "0"}});
    struct Case {
        int first, frequency, lastLevel, level;
        AdShowResult result;
    };
    // The first level itself is not enough: with 15, level 15 is refused and 16 passes. With a
    // frequency of 2 and an ad at level 16, level 17 is refused and 18 passes. A -1 turns the rule
    // off, so with both off even level 1 after 99 passes.
    const Case cases[] = {
        {15, 2, 0, 15, AdShowResult::LevelNotReached}, {15, 2, 0, 16, AdShowResult::Allowed},
        {15, 2, 16, 17, AdShowResult::LevelFrequency}, {15, 2, 16, 18, AdShowResult::Allowed},
        {-1, -1, 99, 1, AdShowResult::Allowed},        {-1, 3, 5, 7, AdShowResult::LevelFrequency},
        {4, -1, 3, 5, AdShowResult::Allowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.first << " " << c.frequency << " " << c.lastLevel << " " << c.level);
        m.firstLevelToDisplay = c.first;
        m.levelFrequency = c.frequency;
        m.lastLevelAdDisplayed = c.lastLevel;
        AtLevel(c.level);
        EXPECT_EQ(m.CheckLevelRules(), c.result);
        EXPECT_EQ(m.ShouldShowInterstitial(), c.result);
    }
    const auto check = h.Events("ads_interstitial_rule_check");
    // There is one event per row, as CheckLevelRules alone sends none: index 2 is the row at level
    // 17, one level after the ad at 16.
    EXPECT_EQ(check[0].ints.at("first_level_to_display"), 15);
    EXPECT_EQ(check[2].ints.at("levels_since_last_ad"), 1);
    EXPECT_EQ(check[2].ints.at("level_frequency"), 2);

    // Other logics leave the levels out; "incremental" and "all" wait after start instead.
    m.interShowLogic = "incremental";
    AtLevel(1);
    // Level 1 is below 15, so the level rules would refuse; getting the cooldown instead shows
    // that they are left out.
    m.firstLevelToDisplay = 15;
    m.interstitialDisplayInterval = 60;
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::TimerCooldown);
    // Well past the 60 s that count from the start of the run.
    h.runtime->RunSeconds(90);
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::Allowed);
    // "all" brings the level rules back. The time has passed, so level 1 against 15 decides.
    m.interShowLogic = "all";
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::LevelNotReached);
}

TEST(PacingRules, SwitchesAndTheAdFreePeriodComeFirst) {
    Harness h;
    VTAdvertisementManager& m = Rules(h, {{"quorvex_interstitial_enabled", "false"}});
    // The switch is off and the period is on at the same time, so the reason returned tells which
    // is asked first. The steps below lift one obstacle after another.
    m.isAdFreeDay = true;
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::InterstitialDisabled);
    EXPECT_EQ(
        h.Events("ads_interstitial_rule_check").back().ints.at("quorvex_interstitial_enabled"), 0);
    m.isInterstitialEnabled = true;
    EXPECT_EQ(m.ShouldShowInterstitial(), AdShowResult::AdFreePeriod);
    const auto check = h.Events("ads_interstitial_rule_check").back();
    EXPECT_EQ(check.ints.at("days_since_install"), 0);
    // The rule goes by the flag set above: it blocks although the period reported here is 0 days.
    EXPECT_EQ(check.ints.at("ad_free_days"), 0);

    // The banner is off here without any remote value saying so.
    EXPECT_EQ(m.ShouldShowBanner(), AdShowResult::BannerDisabled);
    EXPECT_EQ(h.Events("ads_banner_rule_check").back().ints.at("quorvex_banner_enabled"), 0);
    m.isBannerEnabled = true;
    EXPECT_EQ(m.ShouldShowBanner(), AdShowResult::AdFreePeriod);
    m.isAdFreeDay = false;
    EXPECT_EQ(m.ShouldShowBanner(), AdShowResult::BannerDelayLock);
    EXPECT_EQ(h.Events("ads_banner_rule_check").back().ints.at("banner_delay_remaining"), 1200);
    // Banner checks do not depend on the level and send -1 for it.
    EXPECT_EQ(h.Events("ads_banner_rule_check").back().level, -1);
    // 1200 ticks for the delay and one more to open the lock, as with the interstitial delay.
    h.ticks->Tick(1201);
    EXPECT_EQ(m.ShouldShowBanner(), AdShowResult::Allowed);
}

TEST(PacingRules, TheStartingManagerTakesTheAdFreePeriodFromTheCore) {
    struct Case {
        int64_t installedMsAgo;
        const char* adFreeDays;
        bool adFree;
    };
    const int64_t day = 86'400'000;
    // An hour short of 3 days is still ad-free, exactly 3 days is not, and a period of 0 days does
    // not even cover the moment of installation.
    const Case cases[] = {{3 * day - 3'600'000, "3", true}, {3 * day, "3", false}, {0, "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installedMsAgo);
        Harness h;
        h.Remote({{"ad_free_days", c.adFreeDays}});
        // Must be set before the start, which compares it with the current time.
        h.core->firstInstallTime = h.startUnixMs - c.installedMsAgo;
        VTAdvertisementManager& m = h.Start();
        EXPECT_EQ(m.isAdFreeDay, c.adFree);
    }
}

TEST(PacingRules, ShowHandlersStampThePacingState) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = h.StartLoaded();
    AtLevel(7);
    m.showInterstitial(VantorGames::Model::InterstitialAdSource::Other);
    // One frame for the display and one for the close.
    h.runtime->RunFrames(2);
    EXPECT_EQ(m.lastLevelAdDisplayed, 7);
    EXPECT_GT(m.lastTimeAdDisplayed, 2.0f);
    // Moved on so that the stamp of the rewarded ad can be told from the 7 the interstitial left.
    AtLevel(9);
    m.showRewardedVideo(VantorGames::Model::RewardedAdCategory::Other,
                        VantorGames::Model::RewardedAdSource::Other, "other");
    h.runtime->RunFrames(3);
    EXPECT_EQ(m.lastLevelAdDisplayed, 9) << "a rewarded close resets the level distance";
    EXPECT_GT(m.lastTimeRewardedDisplayed, m.lastTimeAdDisplayed);
}
