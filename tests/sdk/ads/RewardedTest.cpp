/*
 * Runs the advertisement manager through rewarded ads against a headless mediation SDK, from load
 * to show to result. The harness scripts how the next load or show of a unit turns out, then the
 * test advances frames by hand and compares the SDK's recorded loads and shows with what the
 * manager reported to the game. Scripts have to be set before the call they shape, and answers
 * arrive on later frames, so frame counts are part of what is checked. The cases cover a single
 * unit, a chain of three units and the tiered units.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "sdk/services/MetaDataUtils.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Fill;
using AdsTest::Harness;
using AdsTest::NoFill;
using Platform::HeadlessAdMediation;
using VantorGames::Advertisements::VTAdvertisementManager;
using VantorGames::Advertisements::VTRewardedAdResult;
using VantorGames::Model::RewardedAdCategory;
using VantorGames::Model::RewardedAdSource;

namespace {

constexpr const char* Single = "reward0000000001";
constexpr const char* A = "rwposta000000001";
constexpr const char* B = "rwpostb000000001";
constexpr const char* C = "rwpostc000000001";

// Collects the results the game would receive.
struct Results {
    // The callback keeps this object's address, so a Results has to stay where it was built while
    // frames run. It sees nothing that was reported before it subscribed.
    explicit Results(VTAdvertisementManager& m) {
        m.rewardedAdResultCallback().Subscribe([this](VTRewardedAdResult r) { got.push_back(r); });
    }
    std::vector<VTRewardedAdResult> got;
};

void Show(VTAdvertisementManager& m) {
    m.showRewardedVideo(RewardedAdCategory::Other, RewardedAdSource::Other, "other");
}

}  // namespace

TEST(RewardedAds, CloseDecidesTheResult) {
    struct Case {
        const char* name;
        bool earnsReward;
        bool grantOnDismiss;
        VTRewardedAdResult result;
        bool granted;
    };
    // Without an earned reward, the remote flag decides: a close at once gives Skipped when it is
    // off and Finished when it is on. Only the last case marks the close as granted; an earned
    // reward does not.
    const Case cases[] = {
        {"reward before close", true, false, VTRewardedAdResult::Finished, false},
        {"closed early", false, false, VTRewardedAdResult::Skipped, false},
        {"closed early, granted on dismiss", false, true, VTRewardedAdResult::Finished, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Open();
        h.Remote(
            {{"quorvex_rewarded_grant_on_dismiss_enabled", c.grantOnDismiss ? "true" : "false"}});
        VTAdvertisementManager& m = h.StartLoaded();
        Results results(m);
        int rewards = 0, closes = 0, shown = 0;
        VTAdvertisementManager::OnVantorAdsRewardedVideoShownEvent().Subscribe([&] { ++shown; });
        VTAdvertisementManager::OnVantorAdsRewardedVideoReceivedRewardEvent().Subscribe(
            [&](const std::string& network) {
                ++rewards;
                EXPECT_EQ(network, "HeadlessNetwork");
            });
        VTAdvertisementManager::OnVantorAdsRewardedVideoClosedEvent().Subscribe([&] { ++closes; });
        h.sdk->ScriptShow(Single, {.earnsReward = c.earnsReward});
        ASSERT_TRUE(m.isRewardedVideoAvailable());
        Show(m);
        EXPECT_TRUE(m.rewardedShowRequestedAt);
        // Earning the reward takes one frame more than closing early. At 60 frames a second, 3
        // frames are 50 ms and 2 frames are 33.3 ms, cut to 33, which are the display durations
        // expected below.
        h.runtime->RunFrames(c.earnsReward ? 3 : 2);

        EXPECT_EQ(results.got, (std::vector<VTRewardedAdResult>{c.result}));
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(closes, 1);
        // A reward granted on dismiss raises the same event as an earned one, so the third case
        // counts one reward although the SDK gave none. The stored total has to agree.
        EXPECT_EQ(rewards, c.result == VTRewardedAdResult::Finished ? 1 : 0);
        EXPECT_EQ(KestruneSDK::MetaDataUtils::GetInstance().GetTotalRewardedCount(), rewards);
        EXPECT_FALSE(m.rewardedShowRequestedAt);
        EXPECT_GT(m.lastTimeRewardedDisplayed, 2.0f);
        EXPECT_EQ(m.recentShownRewardedEcpms, (std::vector<double>{10.0}));
        EXPECT_EQ(h.Loads(Harness::Rewarded).size(), 2u) << "the close asks for the next one";
        const auto closeRecords = h.Records("OnRewardedVideoClosedEvent");
        ASSERT_EQ(closeRecords.size(), 1u);
        EXPECT_EQ(closeRecords[0]["displayDurationMs"], c.earnsReward ? 50 : 33);
        // The key is present just for a granted close; in the other cases it is left out, not
        // written as false.
        EXPECT_EQ(closeRecords[0].contains("grantedOnDismiss"), c.granted);
        EXPECT_EQ(closeRecords[0]["adFormat"], "Rewarded Video");
        EXPECT_EQ(closeRecords[0]["recentRewardedEcpms"], nlohmann::json::array({10.0}));
    }
}

// The manager exists here, but the SDK was never started. A show and a banner load in that state
// must end in an error line, and the extra frames prove that neither was queued for later.
TEST(RewardedAds, NothingHappensBeforeTheMediationIsReady) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    Results results(m);
    Engine::LogCapture log;
    EXPECT_FALSE(m.isRewardedVideoAvailable());
    EXPECT_EQ(m.GetBannerHeight(), -1);
    m.loadBanner(true);
    Show(m);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "VTAdvertisementManager is not initialized properly! Please make sure "
                             "that you registered OnSdkInitializedEvent event"));
    h.runtime->RunFrames(3);
    EXPECT_TRUE(results.got.empty());
    EXPECT_TRUE(h.sdk->shows.empty());
    EXPECT_TRUE(h.Loads(Harness::Banner).empty());
}

TEST(RewardedAds, LoadFailuresRetryAndRenewTheTracker) {
    Harness h;
    h.Open();
    h.sdk->ScriptLoad(Single, NoFill());
    std::vector<std::string> failures;
    VTAdvertisementManager::OnVantorAdsRewardedVideoFailedEvent().Subscribe(
        [&](const std::string& unit, const std::string& message) {
            failures.push_back(unit + " " + message);
        });
    VTAdvertisementManager& m = h.StartReady();
    // Stops on the very frame that sends the first load, while its answer is still outstanding.
    // That is the last moment to read the id of the attempt that is about to fail.
    while (h.Loads(Harness::Rewarded).empty())
        h.runtime->Frame();
    const std::string firstUuid = m.rewardedAd.adUuid;
    h.runtime->Frame();
    EXPECT_EQ(failures, (std::vector<std::string>{std::string(Single) + " No fill"}));
    EXPECT_NE(m.rewardedAd.adUuid, firstUuid);
    EXPECT_FALSE(m.isRewardedVideoAvailable());
    // The first retry period is 2 seconds by default, so 2.05 seconds just passes it. The scripted
    // failure applied to one load, so the second one fills and the retry index is back at 0.
    h.runtime->RunSeconds(2.05);
    EXPECT_EQ(h.Loads(Harness::Rewarded).size(), 2u);
    EXPECT_TRUE(m.isRewardedVideoAvailable());
    EXPECT_EQ(m.rewardedRequestTimerIndex, 0);
}

TEST(RewardedAds, ChainShowFailureFallsBackToAnEarlierReadyUnit) {
    Harness h;
    h.Open({{"postbid_rewarded", Harness::ChainSection()}});
    VTAdvertisementManager& m = h.StartLoaded();
    // The chain loads in order A, B, C, and a show takes the furthest unit that is ready, here C.
    ASSERT_EQ(h.Loads(Harness::Rewarded), (std::vector<std::string>{A, B, C}));
    EXPECT_EQ(m.rewardedAdCycleId, 1);
    Results results(m);
    h.sdk->ScriptShow(C, {.displays = false});
    Show(m);
    h.runtime->Frame();
    EXPECT_EQ(h.Shows(Harness::Rewarded), (std::vector<std::string>{C, B}));
    EXPECT_TRUE(results.got.empty()) << "the fallback's close gives the result";
    h.runtime->RunFrames(3);
    EXPECT_EQ(results.got, (std::vector<VTRewardedAdResult>{VTRewardedAdResult::Finished}));
    // Index 1 is B, counted from 0. The next cycle therefore begins with the unit that was shown
    // in the end, not with A.
    EXPECT_EQ(m.rewardedPostBidManager->CycleStartIndex(), 1);
    EXPECT_EQ(h.Loads(Harness::Rewarded).back(), B) << "the refill starts at the cycle start";
}

TEST(RewardedAds, ChainShowFailureWithNothingReadyWaitsForTheFirstUnit) {
    Harness h;
    h.Open({{"postbid_rewarded", Harness::ChainSection()}});
    h.sdk->ScriptLoad(C, NoFill());
    VTAdvertisementManager& m = h.StartLoaded();
    Results results(m);
    // Leaves B as the sole ready unit: C had no fill and A's loaded ad is gone. When B then fails
    // to display, there is nothing to fall back to.
    h.sdk->Expire(Harness::Rewarded, A);
    h.sdk->ScriptShow(B, {.displays = false});
    Engine::LogCapture log;
    Show(m);
    h.runtime->Frame();
    EXPECT_TRUE(results.got.empty());
    EXPECT_TRUE(m.pendingRewardedShowAfterFail);
    EXPECT_TRUE(log.Contains("Rewarded show fail, no fallback. Requesting unit[0]"));
    // In these frames A is loaded again, shown without a second call from the game, and closed.
    // The player's one request gives one result.
    h.runtime->RunFrames(5);
    EXPECT_EQ(h.Shows(Harness::Rewarded), (std::vector<std::string>{B, A}));
    EXPECT_EQ(results.got, (std::vector<VTRewardedAdResult>{VTRewardedAdResult::Finished}));
}

TEST(RewardedAds, TierModeShowsTheReadyNormalUnit) {
    Harness h;
    h.Open({{"bidfloor_enabled", true}, {"bidfloor_rw_enabled", true}});
    // With the high and mid tiers unfilled, the requests step down to the normal one, and the show
    // must pick that unit.
    h.sdk->ScriptLoad("rwhigh0000000001", NoFill());
    h.sdk->ScriptLoad("rwmid00000000001", NoFill());
    VTAdvertisementManager& m = h.StartReady();
    h.runtime->RunSeconds(8.2);
    EXPECT_EQ(
        h.Loads(Harness::Rewarded),
        (std::vector<std::string>{"rwhigh0000000001", "rwmid00000000001", "rwnorm0000000001"}));
    EXPECT_TRUE(m.IsAnyRewardedUnitReady());
    Engine::LogCapture log;
    Show(m);
    EXPECT_EQ(h.Shows(Harness::Rewarded), (std::vector<std::string>{"rwnorm0000000001"}));
    EXPECT_TRUE(log.Contains("<Bidfloor test: > showRewardedVideo, normal"));
    // The three tier requests belong to one load cycle, so the id has advanced once and not three
    // times.
    EXPECT_EQ(m.rewardedAdCycleId, 1);
}
