/*
 * Checks that the reports about one shown ad agree on its uuid and placement, from the first event
 * of the show to a revenue report sent after the close. Each test holds the revenue back, notes
 * the uuid from the first event, runs the show to its end, and then pays by hand. The attribution
 * and publisher reports are compared with the noted uuid, and at the end a newer ad must have a
 * different one.
 */
#include <gtest/gtest.h>

#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Fill;
using AdsTest::Harness;
using Platform::HeadlessAdMediation;
using VantorGames::Advertisements::VTAdvertisementManager;
using VantorGames::Model::InterstitialAdSource;
using VantorGames::Model::RewardedAdCategory;
using VantorGames::Model::RewardedAdSource;

namespace {

// The units the default configuration loads; the scripts and the hand-made revenue reports have to
// name the same ids.
constexpr const char* Inter = "inter00000000001";
constexpr const char* Rewarded = "reward0000000001";

// The ad uuid a placement event carries: the last part of its "mediation_info".
std::string Uuid(const AdsTest::SentEvent& event) {
    const std::string& info = event.strings.at("mediation_info");
    // Without a '|' rfind returns npos, and npos + 1 wraps to 0, so the whole string comes back.
    return info.substr(info.rfind('|') + 1);
}

// Returns the first match. "(none)" keeps a missing key apart from one sent with an empty value.
std::string Extra(const Platform::AttributionSdk::ExtraParameters& extras, const char* key) {
    for (const auto& [k, v] : extras) {
        if (k == key)
            return v;
    }
    return "(none)";
}

}  // namespace

// The close refills at once (a new request, a new tracker) and the paid impression is reported
// only after the close: both must still name the ad that was shown.
TEST(PlacementIdentity, AnInterstitialKeepsItsIdentityThroughTheRefillAndALateRevenueReport) {
    Harness h;
    h.Open();
    // Keeps the SDK from paying during the show, so the test can pay after the close.
    h.sdk->ScriptShow(Inter, {.paysRevenue = false});
    VTAdvertisementManager& m = h.StartLoaded();
    m.showInterstitial(InterstitialAdSource::LevelComplete);
    const auto called = h.Events("ad_placement_interstitial_ad_show_called");
    ASSERT_EQ(called.size(), 1u);
    // Read before any frame has run, so the refill cannot have touched it yet.
    const std::string uuid = Uuid(called[0]);
    // -1 while the show has no outcome yet; the close below reports 0.
    EXPECT_EQ(called[0].ints.at("result"), -1);
    h.runtime->RunFrames(2);  // displayed, then closed
    ASSERT_EQ(h.Loads(Harness::Inter).size(), 2u) << "the refill went out before the close";

    const auto closed = h.Events("ad_placement_interstitial_ad_closed");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(Uuid(closed[0]), uuid);
    EXPECT_EQ(closed[0].strings.at("ad_placement_source"), "level_complete");
    EXPECT_EQ(closed[0].ints.at("result"), 0);

    // This info names the unit and its fill but no uuid or placement, so those in the reports must
    // come from what the manager remembered of the show.
    h.sdk->PayRevenue(Harness::Inter, h.sdk->MakeInfo(Harness::Inter, Inter, Fill(0.02)));
    h.runtime->Frame();
    ASSERT_EQ(h.attribution->revenues.size(), 1u);
    const auto& extras = h.attribution->revenues[0].extraParameters;
    EXPECT_EQ(Extra(extras, "ad_uuid"), uuid);
    EXPECT_EQ(Extra(extras, "ad_placement_source"), "level_complete");
    EXPECT_EQ(h.publisher->calls.back().operation, "LogAdImpressionEvent");
    EXPECT_EQ(h.publisher->calls.back().impressionId, uuid);
    // The manager's current ad is already the refill; a report built from it would carry this
    // other uuid.
    EXPECT_NE(m.interstitialAd.adUuid, uuid) << "the next interstitial has its own";
}

TEST(PlacementIdentity, ASkippedRewardedAdAndItsLateRevenueKeepTheTappedPlacement) {
    Harness h;
    h.Open();
    // Without a reward the close counts as a skip, which is reported with the placement of the
    // tap.
    h.sdk->ScriptShow(Rewarded, {.earnsReward = false, .paysRevenue = false});
    VTAdvertisementManager& m = h.StartLoaded();
    m.showRewardedVideo(RewardedAdCategory::Booster, RewardedAdSource::LiveEvent, "speed");
    const auto tapped = h.Events("ad_placement_rewarded_ad_tapped");
    ASSERT_EQ(tapped.size(), 1u);
    const std::string uuid = Uuid(tapped[0]);
    h.runtime->RunFrames(3);  // displayed, no reward, closed: skipped after the refill request
    ASSERT_EQ(h.Loads(Harness::Rewarded).size(), 2u);

    const auto skipped = h.Events("ad_placement_rewarded_ad_skipped");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(Uuid(skipped[0]), uuid);
    EXPECT_EQ(skipped[0].strings.at("ad_placement_category"), "booster");
    EXPECT_EQ(skipped[0].strings.at("ad_placement_source"), "live_event");
    EXPECT_EQ(skipped[0].strings.at("ad_placement_item"), "speed");

    // Category, source and item are not part of this info either; the report has to take them from
    // the tap.
    h.sdk->PayRevenue(Harness::Rewarded, h.sdk->MakeInfo(Harness::Rewarded, Rewarded, Fill(0.03)));
    h.runtime->Frame();
    ASSERT_EQ(h.attribution->revenues.size(), 1u);
    const auto& extras = h.attribution->revenues[0].extraParameters;
    EXPECT_EQ(Extra(extras, "ad_uuid"), uuid);
    EXPECT_EQ(Extra(extras, "ad_placement_category"), "booster");
    EXPECT_EQ(Extra(extras, "ad_placement_item"), "speed");
    EXPECT_EQ(h.publisher->calls.back().impressionId, uuid);

    h.runtime->RunFrames(2);  // the refill loads
    m.showRewardedVideo(RewardedAdCategory::Income, RewardedAdSource::Shop, "x2");
    const auto next = h.Events("ad_placement_rewarded_ad_tapped");
    // Events add up over the run, so index 0 is still the first tap and index 1 the new one.
    ASSERT_EQ(next.size(), 2u);
    EXPECT_NE(Uuid(next[1]), uuid);
    EXPECT_EQ(next[1].ints.at("result"), -1);
}
