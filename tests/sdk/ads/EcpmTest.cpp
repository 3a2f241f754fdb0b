/*
 * Covers the history of shown eCPMs and the rule that may show an interstitial in place of a
 * rewarded ad. Shown values go into per-format lists that are saved to a file and read back when
 * the manager starts. A replacement is offered either because the interstitial pays clearly more
 * or because no rewarded ad filled, each under its own remote switch. The rewarded show must still
 * end with one result, whether the replacement is watched or fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Fill;
using AdsTest::Harness;
using AdsTest::NoFill;
using KestruneSDK::Utils;
using VantorGames::Advertisements::VTAdvertisementManager;
using VantorGames::Advertisements::VTRewardedAdResult;
using VantorGames::Model::RewardedAdCategory;
using VantorGames::Model::RewardedAdSource;

namespace {

// Both ids must match the harness defaults, because outcomes are scripted and shows compared by
// unit id.
constexpr const char* Inter = "inter00000000001";
constexpr const char* Reward = "reward0000000001";

// A file that does not exist reads as JSON null, so a test fails on its comparison instead of on a
// parse error.
nlohmann::json FileContent() {
    return nlohmann::json::parse(Utils::ReadFromFile("recent_shown_ecpms").value_or("null"));
}

// The fixed category and item are checked later on the impression, where Booster appears as
// "booster".
void Show(VTAdvertisementManager& m) {
    m.showRewardedVideo(RewardedAdCategory::Booster, RewardedAdSource::Shop, "gear");
}

}  // namespace

TEST(RecentEcpms, WindowSizeIsClampedAndTheListKeepsOnlyTheWindow) {
    struct Case {
        const char* setting;
        int size;
    };
    // The size is held between 1 and 20, so "0" and "-4" give 1 and "50" gives 20; text that is
    // not a number falls back to 3.
    const Case cases[] = {{"0", 1}, {"50", 20}, {"3", 3}, {"-4", 1}, {"x", 3}};
    Harness h;
    // Used without init, so no start-up work or ads interfere with the lists.
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        h.Remote({{"quorvex_recent_shown_ecpm_count", c.setting}});
        EXPECT_EQ(m.GetRecentEcpmWindowSize(), c.size);
    }
    h.Remote({{"quorvex_recent_shown_ecpm_count", "3"}});
    // Zero, negative, NaN and the value above 10000 are rejected. That leaves 1, 2, 3 and 4, and
    // the window of three drops the 1.
    for (double ecpm :
         {1.0, 0.0, 2.0, -1.0, 10000.5, std::numeric_limits<double>::quiet_NaN(), 3.0, 4.0}) {
        m.TrackShownEcpm(m.recentShownInterstitialEcpms, ecpm);
    }
    EXPECT_EQ(m.recentShownInterstitialEcpms, (std::vector<double>{2.0, 3.0, 4.0}));
    // Tracking also writes the file, with both lists in it even when one is empty.
    EXPECT_EQ(Utils::ReadFromFile("recent_shown_ecpms"),
              R"({"interstitialEcpms":[2.0,3.0,4.0],"rewardedEcpms":[]})");
}

TEST(RecentEcpms, ThePersistedListsComeBackAtStartUp) {
    Harness h;
    nlohmann::json values = nlohmann::json::array();
    // Thirty valid values are more than start-up keeps: the newest twenty remain, 11 to 30. The
    // window used for decisions is the last three of those, 28 to 30.
    for (int i = 1; i <= 30; ++i)
        values.push_back(i);
    values.push_back(-5);  // not a valid eCPM: skipped
    // Saved after the harness has made its folder and before the manager starts, which is when the
    // file is read.
    Utils::SaveToFile(
        "recent_shown_ecpms",
        nlohmann::json{{"interstitialEcpms", values}, {"rewardedEcpms", nullptr}}.dump());
    h.Open();
    VTAdvertisementManager& m = h.StartLoaded();
    ASSERT_EQ(m.recentShownInterstitialEcpms.size(), 20u);
    EXPECT_EQ(m.recentShownInterstitialEcpms.front(), 11);
    EXPECT_TRUE(m.recentShownRewardedEcpms.empty());
    EXPECT_EQ(m.GetRecentEcpmWindow(m.recentShownInterstitialEcpms),
              (std::vector<double>{28, 29, 30}));
    const auto loads = h.Records("OnInterstitialLoadedEvent");
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads[0]["recentInterstitialEcpms"], nlohmann::json::array({28.0, 29.0, 30.0}));
    // An empty list is left out of the record rather than sent as an empty array.
    EXPECT_FALSE(loads[0].contains("recentRewardedEcpms"));

    m.showInterstitial(VantorGames::Model::InterstitialAdSource::Other);
    h.runtime->Frame();
    // The unscripted fill earns 0.01, an eCPM of 10. Adding it trims the list from twenty entries
    // to the window: 28 drops out and 29, 30, 10 remain.
    EXPECT_EQ(m.recentShownInterstitialEcpms, (std::vector<double>{29, 30, 10}));
    EXPECT_EQ(FileContent()["interstitialEcpms"], nlohmann::json::array({29.0, 30.0, 10.0}));
}

TEST(RecentEcpms, ADamagedFileIsReportedAndRemoved) {
    // Four kinds of damage: no JSON at all, an array where an object belongs, a list that is not
    // an array, and a list with a non-number in it.
    const char* damaged[] = {"not json", "[1,2]", R"({"interstitialEcpms":"x"})",
                             R"({"rewardedEcpms":[1,"a"]})"};
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        // A new harness for each case gives it its own save folder, so one case's file cannot
        // affect the next.
        Harness h;
        Utils::SaveToFile("recent_shown_ecpms", content);
        Engine::LogCapture log;
        // Starting is enough to read the file; neither a backend answer nor a loaded ad is needed.
        VTAdvertisementManager& m = h.Start();
        EXPECT_TRUE(
            log.Contains(Engine::LogLevel::Error, "Failed to load persisted recent ecpms: "));
        EXPECT_FALSE(Utils::IsFileExists("recent_shown_ecpms"));
        EXPECT_TRUE(m.recentShownInterstitialEcpms.empty());
        EXPECT_TRUE(m.recentShownRewardedEcpms.empty());
    }
    Harness h;
    Utils::SaveToFile("recent_shown_ecpms", "  \n");
    Engine::LogCapture log;
    h.Start();
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "recent ecpms"));
    EXPECT_TRUE(Utils::IsFileExists("recent_shown_ecpms")) << "a blank file is simply empty";
}

TEST(RewardedReplacement, EcpmReplacementNeedsAClearlyBetterInterstitial) {
    struct Case {
        double interstitialEcpm;
        bool eligible;
    };
    // The rewarded ad below is worth 10 and the multiplier is 1, so the limit is 10 and must be
    // exceeded: 10.0 fails and 10.01 passes. An interstitial worth nothing does not qualify.
    const Case cases[] = {{10.0, false}, {10.01, true}, {0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interstitialEcpm);
        Harness h;
        h.Open();
        h.Remote({{"quorvex_rewarded_replacement_enabled", "true"},
                  {"quorvex_rewarded_replacement_ecpm_multiplier", "1"}});
        // The cases hold eCPMs, so they are divided by 1000 to get the revenue of one impression.
        h.sdk->ScriptLoad(Inter, Fill(c.interstitialEcpm / 1000));
        h.sdk->ScriptLoad(Reward, Fill(0.010));
        VTAdvertisementManager& m = h.StartLoaded();
        EXPECT_EQ(m.IsInterstitialUnitEligibleForReplacement(Inter), c.eligible);
        EXPECT_EQ(m.GetRewardedReplacementInterstitialUnit().has_value(), c.eligible);
    }
}

TEST(RewardedReplacement, NoReplacementWithBothSwitchesOff) {
    Harness h;
    h.Open();
    // Scripts enough failures that the manager's retries during start-up do not find a rewarded
    // ad.
    for (int i = 0; i < 10; ++i)
        h.sdk->ScriptLoad(Reward, NoFill());
    VTAdvertisementManager& m = h.StartLoaded();
    // An interstitial is ready, so it is the switches and not a lack of ads that rule out a
    // replacement.
    ASSERT_TRUE(m.isInterstitialReady());
    EXPECT_FALSE(m.isRewardedVideoAvailable());
    EXPECT_FALSE(m.GetRewardedReplacementInterstitialUnit());
}

TEST(RewardedReplacement, NoFillGuardBlocksCheapInterstitialsUntilRewardedAdsStayAway) {
    Harness h;
    h.Open();
    h.Remote({{"quorvex_rewarded_replacement_no_fill_enabled", "true"},
              {"quorvex_rewarded_replacement_no_fill_ecpm_multiplier", "1.5"}});
    for (int i = 0; i < 20; ++i)
        h.sdk->ScriptLoad(Reward, NoFill());
    h.sdk->ScriptLoad(Inter, Fill(0.025));
    VTAdvertisementManager& m = h.StartLoaded();
    // Set after start-up, which loads these lists itself. The average is 20, and times 1.5 the
    // guard's limit is 30, so the interstitial worth 25 is blocked.
    m.recentShownRewardedEcpms = {10, 20, 30};
    Engine::LogCapture log;
    EXPECT_FALSE(m.isRewardedVideoAvailable());
    // Asked twice on purpose: the answer stays no, but the event must not be queued again.
    EXPECT_FALSE(m.isRewardedVideoAvailable());
    const auto blocked = h.Events("rw_replacement_no_fill_guard_blocked");
    ASSERT_EQ(blocked.size(), 1u) << "once per blocking streak";
    EXPECT_EQ(blocked[0].strings.at("ad_unit_id"), Inter);
    EXPECT_DOUBLE_EQ(blocked[0].doubles.at("inter_ecpm"), 25);
    EXPECT_DOUBLE_EQ(blocked[0].doubles.at("recent_rw_ecpm_avg"), 20);
    EXPECT_DOUBLE_EQ(blocked[0].doubles.at("guard_multiplier"), 1.5);
    // The rewarded drought is counted from the SDK becoming ready, 2.1 seconds ago, and reported
    // in whole seconds.
    EXPECT_EQ(blocked[0].ints.at("drought_seconds"), 2);
    EXPECT_TRUE(
        log.Contains("No-fill replacement blocked by ecpm guard. inter 25.00 <= rewarded avg "
                     "20.00 x 1.50"));

    // Sixty seconds after the last rewarded presence (the SDK becoming ready) it lets go.
    h.runtime->RunSeconds(57.8);
    // 2.1 plus 57.8 seconds is 59.9, just inside the limit; the next 0.3 brings it to 60.2 and the
    // guard gives way.
    EXPECT_FALSE(m.isRewardedVideoAvailable());
    h.runtime->RunSeconds(0.3);
    EXPECT_TRUE(m.isRewardedVideoAvailable());
    // Cleared on release, so a later blocking streak can be reported again.
    EXPECT_FALSE(m.noFillGuardBlockReported);
    EXPECT_EQ(h.Count("rw_replacement_no_fill_guard_blocked"), 1u);
}

TEST(RewardedReplacement, AWatchedReplacementFinishesTheRewardedShow) {
    Harness h;
    h.Open();
    h.Remote({{"quorvex_rewarded_replacement_enabled", "true"}});
    // Worth 20 against the unscripted rewarded ad's 10, enough to qualify under the default
    // multiplier.
    h.sdk->ScriptLoad(Inter, Fill(0.020));
    VTAdvertisementManager& m = h.StartLoaded();
    std::vector<VTRewardedAdResult> results;
    // Results are collected in a list so that a second callback for the same show would be
    // noticed.
    m.rewardedAdResultCallback().Subscribe([&](VTRewardedAdResult r) { results.push_back(r); });
    int rewardedShown = 0, interstitialShown = 0, rewardedClosed = 0, interstitialClosed = 0;
    VTAdvertisementManager::OnVantorAdsRewardedVideoShownEvent().Subscribe(
        [&] { ++rewardedShown; });
    VTAdvertisementManager::OnVantorAdsInterstitialShownEvent().Subscribe(
        [&] { ++interstitialShown; });
    VTAdvertisementManager::OnVantorAdsRewardedVideoClosedEvent().Subscribe(
        [&] { ++rewardedClosed; });
    VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent().Subscribe(
        [&] { ++interstitialClosed; });

    Show(m);
    EXPECT_EQ(h.Shows(Harness::Inter), (std::vector<std::string>{Inter}));
    // The impression exists as soon as the show is requested, before a frame has run.
    ASSERT_TRUE(m.activeReplacementImpression);
    EXPECT_EQ(m.activeReplacementImpression->reason, "ecpm");
    EXPECT_EQ(m.activeReplacementImpression->category, "booster");
    EXPECT_EQ(m.activeReplacementImpression->item, "gear");
    h.runtime->RunFrames(2);

    EXPECT_EQ(results, (std::vector<VTRewardedAdResult>{VTRewardedAdResult::Finished}));
    // Listeners see a rewarded ad: the rewarded shown and closed events fire once each, and the
    // interstitial ones stay silent.
    EXPECT_EQ(rewardedShown, 1);
    EXPECT_EQ(interstitialShown, 0);
    EXPECT_EQ(rewardedClosed, 1);
    EXPECT_EQ(interstitialClosed, 0);
    EXPECT_FALSE(m.isRewardedReplacementInFlight);
    EXPECT_TRUE(m.activeReplacementImpression) << "kept for a late revenue report";
    EXPECT_GT(m.lastTimeRewardedDisplayed, 2.0f);
    EXPECT_EQ(m.lastTimeAdDisplayed, 0) << "not a plain interstitial";
    // The totals follow the same rule, so a watched replacement counts as a rewarded ad and not as
    // an interstitial.
    EXPECT_EQ(KestruneSDK::MetaDataUtils::GetInstance().GetTotalRewardedCount(), 1);
    EXPECT_EQ(KestruneSDK::MetaDataUtils::GetInstance().GetTotalInterstitialCount(), 0);
    const auto dismissed = h.Records("OnInterstitialDismissedEvent");
    ASSERT_EQ(dismissed.size(), 1u);
    // The queued records keep the interstitial's event names, so this flag and the reason are what
    // tell a replacement from a plain show.
    EXPECT_EQ(dismissed[0]["isRewardedReplacement"], true);
    EXPECT_EQ(dismissed[0]["replacementReason"], "ecpm");
    EXPECT_EQ(dismissed[0]["displayDurationMs"], 33);
    EXPECT_EQ(h.Records("OnInterstitialShownEvent")[0]["isRewardedReplacement"], true);

    // The next plain show drops the impression.
    h.runtime->RunFrames(2);
    m.showInterstitial(VantorGames::Model::InterstitialAdSource::Other);
    EXPECT_FALSE(m.activeReplacementImpression);
}

// Runs two cases after an interstitial fails to display: with a rewarded ad loaded the player
// still gets it, and without one the show ends as failed. The first case has its own scope so that
// its harness is gone before the second is built.
TEST(RewardedReplacement, AFailedReplacementFallsBackToTheRewardedAd) {
    {
        Harness h;
        h.Open();
        h.Remote({{"quorvex_rewarded_replacement_enabled", "true"}});
        h.sdk->ScriptLoad(Inter, Fill(0.020));
        h.sdk->ScriptShow(Inter, {.displays = false});
        VTAdvertisementManager& m = h.StartLoaded();
        std::vector<VTRewardedAdResult> results;
        m.rewardedAdResultCallback().Subscribe([&](VTRewardedAdResult r) { results.push_back(r); });
        Show(m);
        // One frame delivers the display failure and already requests the rewarded ad in its
        // place.
        h.runtime->Frame();
        EXPECT_EQ(h.Shows(Harness::Rewarded), (std::vector<std::string>{Reward}));
        EXPECT_FALSE(m.isRewardedReplacementInFlight);
        h.runtime->RunFrames(3);
        // A single result, from the rewarded ad; the replacement's failure is not passed on to the
        // caller.
        EXPECT_EQ(results, (std::vector<VTRewardedAdResult>{VTRewardedAdResult::Finished}));
        const auto failed = h.Records("OnInterstitialFailedToShowEvent");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0]["isRewardedReplacement"], true);
    }
    Harness h;
    h.Open();
    // Turns on the no-fill switch alone, so the reason below must be "no_fill". No rewarded eCPMs
    // have been recorded in this run, and the guard does not block the offer.
    h.Remote({{"quorvex_rewarded_replacement_no_fill_enabled", "true"}});
    for (int i = 0; i < 10; ++i)
        h.sdk->ScriptLoad(Reward, NoFill());
    h.sdk->ScriptShow(Inter, {.displays = false});
    VTAdvertisementManager& m = h.StartLoaded();
    std::vector<VTRewardedAdResult> results;
    m.rewardedAdResultCallback().Subscribe([&](VTRewardedAdResult r) { results.push_back(r); });
    int failedToPlay = 0;
    VTAdvertisementManager::OnVantorAdsRewardedVideoFailedToPlayEvent().Subscribe(
        [&] { ++failedToPlay; });
    ASSERT_TRUE(m.isRewardedVideoAvailable()) << "a no-fill replacement is on offer";
    Show(m);
    EXPECT_EQ(m.activeReplacementImpression->reason, "no_fill");
    h.runtime->Frame();
    // With no rewarded ad to fall back on, the caller gets one Failed result and the
    // failed-to-play event fires once.
    EXPECT_EQ(results, (std::vector<VTRewardedAdResult>{VTRewardedAdResult::Failed}));
    EXPECT_EQ(failedToPlay, 1);
    // The pending request is cleared after the failure, so the show does not remain open.
    EXPECT_FALSE(m.rewardedShowRequestedAt);
}
