/*
 * Checks the JSON text that ad records turn into, and the events that rewarded and interstitial
 * placements put in the core's queue. The placement tests take one ad object through its calls in
 * the order of a real showing, then parse the queued events. Order matters: the ad keeps the
 * mediation details and the result of earlier calls, and later events carry them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/services/Ilrd.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/VTAdFormat.h"
#include "sdk/services/VantorInterstitialAd.h"
#include "sdk/services/VantorRewardedAd.h"
#include "tests/sdk/services/SdkTestRun.h"

using KestruneSDK::Ilrd;
using namespace VantorGames::Model;

// The whole text is compared, so the order of the fields counts as much as their values. The cycle
// id and the ready flag are written as 0 and false, while the other fields listed here become null
// when unset.
TEST(Ilrd, EmptyRecordWritesNullsAndLeavesOutTheOptionalGroup) {
    EXPECT_EQ(Ilrd::ConvertToJson(Ilrd()),
              R"({"revenue":null,"eCPM":null,"adUnitName":null,"floorMultiplier":null,)"
              R"("previousECPM":null,"floorECPM":null,"consecutiveFailCycles":null,)"
              R"("maxConsecutiveFailCycles":null,"networkName":null,"adUnitId":null,)"
              R"("placement":null,"networkPlacement":null,"creativeId":null,"adFormat":null,)"
              R"("cycleId":0,"isReadyToShow":false,"errorMessage":null,"adLoadFailInfo":null})");
}

TEST(Ilrd, FactoriesCopyTheAdInformation) {
    KestruneSDK::MediationAdInfo info{"net", "unit1", "place", "np", "cr", 0.0025};
    // The last argument picks the field that takes the amount. With true it is the eCPM, the
    // revenue per thousand impressions: 0.0025 * 1000 = 2.5, and revenue stays null. With false
    // the 0.0025 goes to revenue unchanged and the eCPM stays unset.
    nlohmann::json ecpm = nlohmann::json::parse(
        Ilrd::ConvertToJson(Ilrd::CreateIlrd(&info, VTAdFormat::RewardedAd, 4, true)));
    EXPECT_EQ(ecpm["eCPM"], 2.5);
    EXPECT_TRUE(ecpm["revenue"].is_null());
    EXPECT_EQ(ecpm["adFormat"], "Rewarded Video");
    EXPECT_EQ(ecpm["cycleId"], 4);
    EXPECT_EQ(ecpm["networkPlacement"], "np");

    Ilrd revenue = Ilrd::CreateIlrd(&info, VTAdFormat::Interstitial, 1, false);
    EXPECT_EQ(revenue.revenue, 0.0025);
    EXPECT_FALSE(revenue.ecpm.has_value());
    // Without ad information the record stays without a format, even though one was passed in.
    EXPECT_FALSE(Ilrd::CreateIlrd(nullptr, VTAdFormat::Banner, 1, false).adFormat.has_value());

    KestruneSDK::MediationErrorInfo error{"No fill", "waterfall: 3 networks"};
    Ilrd failed = Ilrd::CreateError(&error, "unit1", VTAdFormat::Banner, 2);
    EXPECT_EQ(failed.errorMessage, "No fill");
    EXPECT_EQ(failed.adLoadFailInfo, "waterfall: 3 networks");
    EXPECT_EQ(failed.adUnitId, "unit1");

    // The optional group appears once set; doubles keep a decimal point.
    Ilrd full;
    full.isRewardedReplacement = true;
    full.replacementReason = "ecpm";
    full.displayDuration = 3100;
    full.grantedOnDismiss = false;
    full.recentInterstitialEcpms = std::vector<double>{1.0, 2.5};
    // A list that is set but empty is written as [], whereas an unset one leaves its name out
    // altogether.
    full.recentRewardedEcpms = std::vector<double>{};
    full.suppressedCalls = 2;
    full.floorMultiplier = 1.0;
    std::string json = Ilrd::ConvertToJson(full);
    // The searched text starts and ends with the fields next to the optional group, so it pins the
    // group's place and inner order too. Every member of the group has to be set above for this
    // unbroken run to match.
    EXPECT_NE(json.find(R"("maxConsecutiveFailCycles":null,"isRewardedReplacement":true,)"
                        R"("replacementReason":"ecpm","displayDurationMs":3100,)"
                        R"("grantedOnDismiss":false,"recentInterstitialEcpms":[1.0,2.5],)"
                        R"("recentRewardedEcpms":[],"suppressedCalls":2,"networkName":null)"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("floorMultiplier":1.0)"), std::string::npos);
    // The byte 0xff can't occur in valid UTF-8. Such a record gives an empty string, not an
    // exception or half a document.
    EXPECT_EQ(Ilrd::ConvertToJson([] {
                  Ilrd r;
                  r.placement = std::string("\xff");
                  return r;
              }()),
              "");
}

TEST(PlacementTrackers, RewardedPlacementSendsItsWireTextsAndOneUuid) {
    SdkTest::Run run;
    KestruneSDK::KestruneCore& core = run.AddCore();
    KestruneSDK::Kestrune::LevelStarted(7, "m7");
    // Empties the queue after the level start, so that positions 0 and 1 below belong to the ad's
    // own events.
    core.TakeQueue();

    // Refreshed twice only to show that each refresh gives a new id.
    VantorRewardedAd first = VantorRewardedAd::RefreshAd();
    VantorRewardedAd ad = VantorRewardedAd::RefreshAd();
    EXPECT_EQ(ad.adUuid.size(), 26u);
    EXPECT_NE(ad.adUuid, first.adUuid);
    EXPECT_EQ(ad._result, -1);

    VantorRewardedAd::ShowTapped(ad, RewardedAdCategory::Gatcha, RewardedAdSource::IapStore,
                                 "chest");
    Ilrd shown;
    shown.creativeId = "cr";
    shown.networkName = "net";
    // Although nothing is queued, the call matters: the ad keeps this record, and the skipped
    // event below takes its creative and network from it.
    VantorRewardedAd::VideoShown(ad, shown);  // sends nothing
    VantorRewardedAd::VideoSkipped(ad);
    ASSERT_EQ(core.Queue().size(), 2u);
    // Parsed after the skip, yet the result is still -1: an event holds the ad's state at the time
    // of its call, and later changes don't reach it.
    nlohmann::json tapped = nlohmann::json::parse(core.Queue()[0].data);
    EXPECT_EQ(tapped["type"], "ad_placement_rewarded_ad_tapped");
    EXPECT_EQ(tapped["level"], 7);
    EXPECT_EQ(tapped["level_id"], "m7");
    EXPECT_EQ(tapped["key_string1"], "ad_placement_category");
    // The wire text differs in spelling from the enumerator. The text is what gets sent, so
    // renaming one must not alter the other.
    EXPECT_EQ(tapped["value_string1"], "gotcha");
    EXPECT_EQ(tapped["value_string2"], "iap_store");
    EXPECT_EQ(tapped["value_string3"], "chest");
    EXPECT_EQ(tapped["key_string4"], "mediation_info");
    // Before any mediation details are known, the text is a single bar and the id.
    EXPECT_EQ(tapped["value_string4"], "|" + ad.adUuid);
    EXPECT_EQ(tapped["key_int1"], "result");
    EXPECT_EQ(tapped["value_int1"], -1);
    nlohmann::json skipped = nlohmann::json::parse(core.Queue()[1].data);
    EXPECT_EQ(skipped["type"], "ad_placement_rewarded_ad_skipped");
    // Creative, network, placement and id are joined by bars. The placement was never set, so its
    // empty slot leaves two bars in a row.
    EXPECT_EQ(skipped["value_string4"], "cr|net||" + ad.adUuid);
    EXPECT_EQ(skipped["value_int1"], 0);
    EXPECT_EQ(ad.ToString(),
              "_category: gotcha, _source: iap_store, _item: chest, adUuid: " + ad.adUuid +
                  ", _eventType: ad_placement_rewarded_ad_skipped, _result: 0");
}

TEST(PlacementTrackers, InterstitialCarriesItsLoadInformation) {
    SdkTest::Run run;
    KestruneSDK::KestruneCore& core = run.AddCore();
    VantorInterstitialAd ad = VantorInterstitialAd::RefreshAd();
    Ilrd loaded;
    loaded.creativeId = "c";
    loaded.networkName = "n";
    loaded.placement = "p";
    VantorInterstitialAd::VideoAdReady(ad, loaded);
    VantorInterstitialAd::ShowCalled(ad, InterstitialAdSource::LevelComplete);
    VantorInterstitialAd::VideoShown(ad);
    VantorInterstitialAd::Impression(ad);
    VantorInterstitialAd::VideoClosed(ad);
    // Five calls give two events: only the show call and the closing are queued, while ready,
    // shown and impression add nothing.
    ASSERT_EQ(core.Queue().size(), 2u);
    nlohmann::json called = nlohmann::json::parse(core.Queue()[0].data);
    EXPECT_EQ(called["type"], "ad_placement_interstitial_ad_show_called");
    EXPECT_EQ(called["level"], 0);  // no level started yet
    EXPECT_EQ(called["value_string1"], "level_complete");
    EXPECT_EQ(called["value_string2"], "c|n|p|" + ad.adUuid);
    EXPECT_EQ(called["value_int1"], -1);
    nlohmann::json closed = nlohmann::json::parse(core.Queue()[1].data);
    EXPECT_EQ(closed["type"], "ad_placement_interstitial_ad_closed");
    // Both events carry the same details and id, which lets them be matched to one showing.
    EXPECT_EQ(closed["value_string2"], called["value_string2"]);

    // The two failures leave different results, 1 for loading and 2 for playing. The second
    // replaces the first on the same ad object.
    VantorInterstitialAd::VideoFailedToLoad(ad);
    EXPECT_EQ(ad._result, 1);
    VantorInterstitialAd::VideoFailedToPlay(ad);
    EXPECT_EQ(nlohmann::json::parse(core.Queue().back().data)["value_int1"], 2);

    // A show call after a failed load (a later chain unit's) still has no result.
    VantorInterstitialAd::VideoFailedToLoad(ad);
    // The failed load just above left the result at 1, so this event would carry that 1 if the
    // show call didn't start again from -1.
    VantorInterstitialAd::ShowCalled(ad, InterstitialAdSource::Other);
    EXPECT_EQ(nlohmann::json::parse(core.Queue().back().data)["value_int1"], -1);
}
