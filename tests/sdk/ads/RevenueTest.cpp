/*
 * Checks that a paid ad impression is passed on to attribution, analytics, lifetime value, social
 * and publisher reporting. Reports may come from the ad SDK's own thread, so they are queued and
 * forwarded when the main thread runs a frame. Rewarded ads, and interstitials shown in their
 * place, add their placement details to the attribution parameters. Without the attribution
 * adapter nothing is forwarded to the others either. The last test covers consent answers, which
 * go the opposite way, into the mediation SDK.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/AnalyticsSdk.h"
#include "sdk/services/KestruneComplianceManager.h"
#include "sdk/services/LtvManager.h"
#include "sdk/services/RevenueForwardingUtils.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Fill;
using AdsTest::Harness;
using AdsTest::NoFill;
using Platform::AdInfo;
using Platform::AnalyticsSdk;
using VantorGames::Advertisements::VTAdvertisementManager;
using VantorGames::Model::RewardedAdCategory;
using VantorGames::Model::RewardedAdSource;

namespace {

using Extras = Platform::AttributionSdk::ExtraParameters;

// Keeps the order of the parameters, so comparing against a list checks their sequence as well as
// their presence.
std::vector<std::string> Keys(const Extras& extras) {
    std::vector<std::string> out;
    for (const auto& [k, v] : extras)
        out.push_back(k);
    return out;
}

// Returns a marker for an absent key, so a missing parameter cannot be mistaken for one with empty
// text.
std::string Value(const Extras& extras, std::string_view key) {
    for (const auto& [k, v] : extras) {
        if (k == key)
            return v;
    }
    return "<none>";
}

// The precision is "estimated" on purpose: the harness's own rewarded impression reports "exact",
// so a test can tell which impression a publisher call came from.
AdInfo Impression(std::string unit, double revenue) {
    AdInfo info;
    info.adUnitIdentifier = std::move(unit);
    info.adFormat = "BANNER";
    info.networkName = "HeadlessNetwork";
    info.networkPlacement = "np-1";
    info.placement = "MY_BANNER_PLACEMENT";
    info.creativeIdentifier = "creative-9";
    info.revenue = revenue;
    info.revenuePrecision = "estimated";
    return info;
}

}  // namespace

TEST(AdRevenue, ARewardedImpressionReachesEveryConsumerOnTheMainThread) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = h.StartLoaded();
    // Read before the ad is shown, because the check further down is on the increase and not on a
    // total that starts at zero.
    const float ltvBefore = VantorGames::Utils::LtvManager::GetInstance().LifeTimeRevenue();
    m.showRewardedVideo(RewardedAdCategory::Income, RewardedAdSource::Shop, "x2");
    // Taken while the ad is current, to prove that attribution and publisher reporting later carry
    // this same id.
    const std::string uuid = m.rewardedAd.adUuid;
    h.runtime->Frame();  // displayed: the SDK pays from its own thread, the queue drains this frame

    ASSERT_EQ(h.attribution->revenues.size(), 1u);
    const auto& revenue = h.attribution->revenues[0];
    EXPECT_EQ(revenue.source, "mediation");
    EXPECT_DOUBLE_EQ(revenue.revenue, 0.01);
    EXPECT_EQ(revenue.currency, "USD");
    EXPECT_EQ(revenue.format, "REWARDED") << "the SDK's own format text";
    EXPECT_EQ(revenue.unit, "reward0000000001");
    EXPECT_EQ(Keys(revenue.extraParameters),
              (std::vector<std::string>{"ad_format", "network_placement", "creative_id", "ad_uuid",
                                        "ad_placement_category", "ad_placement_source",
                                        "ad_placement_item"}));
    // The same impression carries three format wordings: the SDK's "REWARDED" in the revenue's own
    // field, "Rewarded Video" in the extra parameters and analytics, and "Rewarded" for the
    // publisher.
    EXPECT_EQ(Value(revenue.extraParameters, "ad_format"), "Rewarded Video");
    EXPECT_EQ(Value(revenue.extraParameters, "ad_uuid"), uuid);
    EXPECT_EQ(Value(revenue.extraParameters, "ad_placement_category"), "income");
    EXPECT_EQ(Value(revenue.extraParameters, "ad_placement_item"), "x2");

    // One impression produces two analytics events, in this order.
    ASSERT_EQ(h.analytics->events.size(), 2u);
    EXPECT_EQ(h.analytics->events[0].first, "ad_impression");
    EXPECT_EQ(h.analytics->events[1].first, "custom_ad_impression");
    const AnalyticsSdk::Parameters& parameters = h.analytics->events[0].second;
    ASSERT_EQ(parameters.size(), 6u);
    EXPECT_EQ(parameters[0], (std::pair<std::string, AnalyticsSdk::Value>{
                                 "ad_platform", std::string("headless_mediation")}));
    EXPECT_EQ(parameters[3], (std::pair<std::string, AnalyticsSdk::Value>{
                                 "ad_format", std::string("Rewarded Video")}));
    EXPECT_EQ(parameters[4], (std::pair<std::string, AnalyticsSdk::Value>{"value", 0.01}));
    EXPECT_EQ(parameters[5],
              (std::pair<std::string, AnalyticsSdk::Value>{"currency", std::string("USD")}));

    // The lifetime total is kept as a float, so it is compared with float tolerance and a float
    // literal.
    EXPECT_FLOAT_EQ(VantorGames::Utils::LtvManager::GetInstance().LifeTimeRevenue(),
                    ltvBefore + 0.01f);
    EXPECT_DOUBLE_EQ(m.revenueForwardingUtils->LifeTimeRevenue(), 0.01);
    ASSERT_EQ(h.social->impressions.size(), 1u);
    EXPECT_FLOAT_EQ(h.social->impressions[0].first, 0.01f);
    const auto& call = h.publisher->calls.back();
    EXPECT_EQ(call.operation, "LogAdImpressionEvent");
    EXPECT_EQ(call.impressionId, uuid);
    EXPECT_EQ(call.values.at(1), "Rewarded");
    EXPECT_EQ(call.values.at(5), "exact");
}

// Calls the impression handler from a second thread and checks that nothing is forwarded until the
// main thread runs a frame.
TEST(AdRevenue, ReportsFromAnotherThreadWaitForTheMainThread) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = h.StartLoaded();
    std::thread sdkThread([&] {
        m.OnImpressionTrackedEvent("banner0000000001", Impression("banner0000000001", 0.002),
                                   "Banner");
    });
    // Joining first means the handler has surely returned, so the empty list below shows queued
    // work and not a thread that has yet to run.
    sdkThread.join();
    EXPECT_TRUE(h.attribution->revenues.empty());
    h.runtime->Frame();
    ASSERT_EQ(h.attribution->revenues.size(), 1u);
    EXPECT_EQ(Keys(h.attribution->revenues[0].extraParameters),
              (std::vector<std::string>{"ad_format", "network_placement", "creative_id"}));
    // A banner has no ad id of its own, so the publisher gets "-" and the placement parameters are
    // absent.
    EXPECT_EQ(h.publisher->calls.back().impressionId, "-");
    EXPECT_EQ(h.publisher->calls.back().values.at(1), "Banner");
    EXPECT_EQ(h.publisher->calls.back().values.at(5), "estimated");

    // A direct call to LogRevenue on the main thread forwards at once, without a frame. "Native"
    // has no publisher wording of its own and is reported as "Unknown".
    m.LogRevenue(Impression("x", 0.001), "Native");
    EXPECT_EQ(h.publisher->calls.back().values.at(1), "Unknown");
}

TEST(AdRevenue, AReplacementImpressionCarriesTheRewardedPlacement) {
    Harness h;
    h.Open();
    h.Remote({{"quorvex_rewarded_replacement_no_fill_enabled", "true"}});
    // The failures are scripted before StartLoaded begins loading, so the rewarded unit has no ad
    // and the interstitial steps in for it.
    for (int i = 0; i < 10; ++i)
        h.sdk->ScriptLoad("reward0000000001", NoFill());
    VTAdvertisementManager& m = h.StartLoaded();
    m.showRewardedVideo(RewardedAdCategory::Booster, RewardedAdSource::LiveEvent, "speed");
    h.runtime->RunFrames(2);  // shown (paid), dismissed

    ASSERT_EQ(h.attribution->revenues.size(), 1u);
    const Extras& extras = h.attribution->revenues[0].extraParameters;
    // The two replacement parameters sit between the common ones and the rewarded placement. The
    // format is "Fullscreen", the type really shown, while the placement is still that of the
    // rewarded request.
    EXPECT_EQ(Keys(extras),
              (std::vector<std::string>{"ad_format", "network_placement", "creative_id",
                                        "is_rewarded_replacement", "replacement_reason", "ad_uuid",
                                        "ad_placement_category", "ad_placement_source",
                                        "ad_placement_item"}));
    EXPECT_EQ(Value(extras, "ad_format"), "Fullscreen");
    EXPECT_EQ(Value(extras, "is_rewarded_replacement"), "true");
    EXPECT_EQ(Value(extras, "replacement_reason"), "no_fill");
    EXPECT_EQ(Value(extras, "ad_placement_source"), "live_event");
    EXPECT_NE(m.interstitialAd._eventType,
              VantorGames::Model::InterstitialAdEventType::TypeImpression)
        << "the interstitial tracker is not told";

    // A late report after the dismissal still carries the replacement.
    m.LogRevenue(Impression("inter00000000001", 0.01), "Fullscreen");
    EXPECT_EQ(Value(h.attribution->revenues.back().extraParameters, "replacement_reason"),
              "no_fill");
}

// The interstitial is shown and dismissed as usual, yet no consumer hears of its revenue. The
// publisher may still receive other operations, so just the impression event is ruled out.
TEST(AdRevenue, NothingIsReportedWithoutTheAttributionAdapter) {
    Harness h(Harness::Options{.attribution = false});
    h.Open();
    VTAdvertisementManager& m = h.StartLoaded();
    m.showInterstitial(VantorGames::Model::InterstitialAdSource::Other);
    h.runtime->RunFrames(2);
    EXPECT_TRUE(h.analytics->events.empty());
    EXPECT_TRUE(h.social->impressions.empty());
    EXPECT_FLOAT_EQ(VantorGames::Utils::LtvManager::GetInstance().LifeTimeRevenue(), 0);
    for (const auto& call : h.publisher->calls)
        EXPECT_NE(call.operation, "LogAdImpressionEvent");
}

TEST(AdRevenue, ConsentAnswersReachTheMediationSdk) {
    Harness h;
    h.Open();
    h.Start();
    auto& compliance = KestruneSDK::KestruneComplianceManager::GetInstance(nullptr);
    // The CCPA answer is inverted on its way to the SDK, true giving doNotSell false, while the
    // GDPR answer is passed on as it is. Both values are sent for each, so a fixed or default
    // value could not pass.
    compliance.OnCCPAStateChangeEvent().Invoke(true);
    compliance.OnGDPRStateChangeEvent().Invoke(false);
    EXPECT_EQ(h.sdk->doNotSell, false);
    EXPECT_EQ(h.sdk->hasUserConsent, false);
    compliance.OnCCPAStateChangeEvent().Invoke(false);
    compliance.OnGDPRStateChangeEvent().Invoke(true);
    EXPECT_EQ(h.sdk->doNotSell, true);
    EXPECT_EQ(h.sdk->hasUserConsent, true);
}
