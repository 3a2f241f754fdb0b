/*
 * Follows a banner from request to display: when the load leaves for the mediation SDK, what
 * happens after a failure, and which settings reach the SDK with it. The tests move simulated time
 * in small steps around the manager's delays, then read the headless SDK's banner record, its
 * extra parameters and the queued ad events. Adapters other than the harness's own are installed
 * after the Harness exists and before the manager starts.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/HeadlessPreBidPartner.h"
#include "platform/NativeAdsController.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Harness;
using AdsTest::NoFill;
using Platform::HeadlessAdMediation;
using VantorGames::Advertisements::VTAdvertisementManager;

namespace {

// Must equal the harness's default BannerAdUnitAndroid id, since the SDK's records are looked up
// by it.
constexpr const char* Unit = "banner0000000001";

}  // namespace

TEST(Banner, LoadsAfterTheSdkSettlesAndShowsOnlyWhenAsked) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = h.StartReady();
    int loaded = 0;
    VTAdvertisementManager::OnVantorAdsAdLoadedEvent().Subscribe([&] { ++loaded; });
    h.runtime->RunSeconds(1.0);
    // Asked for one second after the SDK is ready, the load is held back: nothing has gone out 1.9
    // seconds later, and it is there after another 0.2.
    m.loadBanner(false);
    h.runtime->RunSeconds(1.9);
    EXPECT_TRUE(h.Loads(Harness::Banner).empty()) << "no banner in the SDK's first seconds";
    h.runtime->RunSeconds(0.2);
    ASSERT_EQ(h.Loads(Harness::Banner).size(), 1u);
    // A reference to the SDK's live record, so the checks after later frames and calls see its
    // current state.
    const HeadlessAdMediation::Banner& banner = h.sdk->banners.at(Unit);
    EXPECT_EQ(banner.position, Platform::BannerPosition::BottomCenter);
    EXPECT_EQ(banner.placement, "MY_BANNER_PLACEMENT");
    EXPECT_EQ(banner.background, Engine::Color(1, 1, 1, 1));
    EXPECT_EQ(h.sdk->unitExtraParameters.at(HeadlessAdMediation::Key(Harness::Banner, Unit)),
              (HeadlessAdMediation::Parameters{{"adaptive_banner", "False"}}));
    // The load is answered in the following frame; a banner requested with false stays hidden
    // until showBanner.
    h.runtime->Frame();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(banner.loaded);
    EXPECT_FALSE(banner.visible);
    m.showBanner();
    EXPECT_TRUE(banner.visible);
    m.hideBanner();
    EXPECT_FALSE(banner.visible);

    const auto requests = h.Records("OnBannerRequested");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["cycleId"], 1);
    EXPECT_EQ(requests[0]["adFormat"], "Banner");
    const auto loads = h.Records("OnAdLoadedEvent");
    ASSERT_EQ(loads.size(), 1u);
    // No outcome was scripted, so this is the headless SDK's default revenue.
    EXPECT_DOUBLE_EQ(loads[0]["revenue"].get<double>(), 0.01);
    EXPECT_FALSE(loads[0].contains("recentInterstitialEcpms"));
    const auto& detail = h.publisher->calls.back();
    EXPECT_EQ(detail.operation, "LogAdLoadedDetailsEvent");
    EXPECT_EQ(detail.impressionId, "-");
    EXPECT_EQ(detail.values.at(2), "Banner");
}

TEST(Banner, AFailedLoadReloadsAndShowsItself) {
    Harness h;
    h.Open();
    // Consumed by the first load, so the retry gets the default outcome and fills.
    h.sdk->ScriptLoad(Unit, NoFill());
    std::vector<std::string> failures;
    VTAdvertisementManager::OnVantorAdsAdFailedEvent().Subscribe(
        [&](const std::string& message) { failures.push_back(message); });
    VTAdvertisementManager& m = h.StartReady();
    // Long enough after ready that the request goes out at once and its failure arrives in the
    // next frame.
    h.runtime->RunSeconds(3);
    m.SetAdaptiveBannerEnabled(true);
    m.loadBanner(false);
    h.runtime->Frame();
    EXPECT_EQ(failures, (std::vector<std::string>{"No fill"}));
    EXPECT_FALSE(h.sdk->banners.at(Unit).visible);
    // The retry comes within 2.1 seconds. It creates the banner a second time and shows it,
    // although the original request passed false.
    h.runtime->RunSeconds(2.1);
    ASSERT_EQ(h.Loads(Harness::Banner).size(), 2u);
    EXPECT_TRUE(h.sdk->banners.at(Unit).visible);
    EXPECT_EQ(h.sdk->banners.at(Unit).creations, 2);
    EXPECT_EQ(h.sdk->unitExtraParameters.at(HeadlessAdMediation::Key(Harness::Banner, Unit)),
              (HeadlessAdMediation::Parameters{{"adaptive_banner", "True"}}));
    // The retry counts as a new cycle, and the success leaves the retry index at zero.
    EXPECT_EQ(m.bannerAdCycleId, 2);
    EXPECT_EQ(m.bannerRequestTimerIndex, 0);
    EXPECT_EQ(h.Count("AdEvent_OnAdFailedEvent"), 1u);
}

TEST(Banner, BackgroundOnlyFromAColourThatParses) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = h.StartLoaded();
    m.SetBannerBackground("not a colour");
    m.loadBanner(true);
    h.runtime->RunSeconds(0.1);
    // Text that does not parse leaves the background unset instead of falling back to some colour.
    EXPECT_FALSE(h.sdk->banners.at(Unit).background);
    m.SetBannerBackground("#FF000080");
    m.loadBanner(true);
    h.runtime->Frame();
    // The last two hex digits are alpha: 0x80 is 128, or about 0.5 of 255.
    EXPECT_EQ(h.sdk->banners.at(Unit).background, Engine::Color(1, 0, 0, 128 / 255.0f));
}

TEST(Banner, HeightIsTheAdaptiveHeightInPixels) {
    Harness h;
    h.Open();
    auto controller = std::make_unique<Platform::HeadlessNativeAdsController>();
    controller->density = 2.5f;
    Platform::NativeAdsController::Install(std::move(controller));
    VTAdvertisementManager& m = h.StartReady();
    // A height of 50 times the density of 2.5 gives 125 pixels.
    EXPECT_FLOAT_EQ(m.GetBannerHeight(), 125.0f);
}

TEST(Banner, EveryRequestAsksThePreBidPartnerFirst) {
    Harness h(Harness::Options{
        .ids = {{"PreBidBannerSlotIdAndroid", "00000000-0000-4000-8000-0000000000bb"}}});
    auto partner = std::make_unique<Platform::HeadlessPreBidPartner>();
    Platform::HeadlessPreBidPartner* preBid = partner.get();
    Platform::PreBidPartner::Install(std::move(partner));
    // Fails the partner's first answer; the retry then gets a bid, so both outcomes are covered in
    // one run.
    preBid->ScriptFailure("timeout");
    h.Open();
    h.sdk->ScriptLoad(Unit, NoFill());
    VTAdvertisementManager& m = h.StartReady();
    h.runtime->RunSeconds(3);
    // A baseline, so the counts below hold whatever was requested before the banner.
    const size_t videoRequests = preBid->requests.size();
    m.loadBanner(true);
    ASSERT_EQ(preBid->requests.size(), videoRequests + 1);
    EXPECT_EQ(preBid->requests.back().kind, "banner");
    EXPECT_EQ(preBid->requests.back().height, 50);
    EXPECT_TRUE(h.Loads(Harness::Banner).empty()) << "the banner waits for the partner";
    h.runtime->Frame();
    EXPECT_EQ(h.Loads(Harness::Banner).size(), 1u);
    // A partner failure does not stop the load; it goes ahead with the error attached as a
    // parameter.
    EXPECT_EQ(h.sdk->localExtraParameters.at(HeadlessAdMediation::Key(Harness::Banner, Unit)),
              (HeadlessAdMediation::Parameters{
                  {"prebid_error", "error:00000000-0000-4000-8000-0000000000bb"}}));
    h.runtime->RunSeconds(2.2);  // the failed load is retried
    EXPECT_EQ(preBid->requests.size(), videoRequests + 2);
    EXPECT_EQ(h.Loads(Harness::Banner).size(), 2u);
    // Parameters add up on the unit: the bid from the second request joins the earlier error,
    // which is not cleared.
    EXPECT_EQ(h.sdk->localExtraParameters.at(HeadlessAdMediation::Key(Harness::Banner, Unit)),
              (HeadlessAdMediation::Parameters{
                  {"prebid_error", "error:00000000-0000-4000-8000-0000000000bb"},
                  {"prebid_response", "bid:00000000-0000-4000-8000-0000000000bb"}}));
}
