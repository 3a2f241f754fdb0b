/*
 * Drives interstitial loading and showing against a scripted ad SDK, through a single unit, a
 * three-unit chain or high, mid and normal tiers. A test scripts load or show results first,
 * starts the manager through the harness, steps time frame by frame, and then reads the SDK's load
 * and show lists, the manager's public state and the recorded events. Scripted results are used up
 * in order per unit and arrive in later frames, so the number of frames run between a call and its
 * check is part of what is tested.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/HeadlessPreBidPartner.h"
#include "sdk/services/MetaDataUtils.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Fill;
using AdsTest::Harness;
using AdsTest::NoFill;
using Platform::HeadlessAdMediation;
using VantorGames::Advertisements::VTAdError;
using VantorGames::Advertisements::VTAdvertisementManager;
using VantorGames::Model::InterstitialAdSource;

namespace {

// The chain in request order: the tests and the log messages speak of these as unit 0, 1 and 2,
// and the ids have to match those Harness::ChainSection configures.
constexpr const char* A = "interposta000001";
constexpr const char* B = "interpostb000001";
constexpr const char* C = "interpostc000001";

// Returns an empty string both when the SDK holds no parameters for the unit and when the key is
// missing, so an empty result does not tell the two apart.
std::string Floor(const Harness& h, const std::string& unit) {
    auto it = h.sdk->unitExtraParameters.find(HeadlessAdMediation::Key(Harness::Inter, unit));
    if (it == h.sdk->unitExtraParameters.end())
        return "";
    for (const auto& [k, v] : it->second) {
        if (k == "uF5Bi")
            return v;
    }
    return "";
}

// A run whose interstitials come from the three-unit chain; the first request goes out 1 s
// after the SDK is ready and each later unit a frame after the one before it loaded.
struct ChainRun {
    // Opens the configuration without starting the SDK, which leaves room to script loads between
    // construction and Loaded().
    explicit ChainRun(const nlohmann::json& overrides = nlohmann::json::object()) {
        h.Open({{"postbid_interstitial", Harness::ChainSection(overrides)}});
    }
    VTAdvertisementManager& Loaded() {
        VTAdvertisementManager& m = h.StartReady();
        // 1 s brings the first request; the remaining 0.1 s is about six frames, enough for the
        // other units to load in turn.
        h.runtime->RunSeconds(1.1);
        return m;
    }
    Harness h;
};

}  // namespace

TEST(InterstitialLoading, ChainLoadsEachUnitAboveThePreviousEcpm) {
    ChainRun run;
    Harness& h = run.h;
    // Fill takes the revenue of one impression while the manager keeps the eCPM, a thousand times
    // as much: 0.015 here is read back below as 15.0.
    h.sdk->ScriptLoad(A, Fill(0.010));
    h.sdk->ScriptLoad(B, Fill(0.015));
    h.sdk->ScriptLoad(C, Fill(0.020));
    VTAdvertisementManager& m = run.Loaded();

    EXPECT_EQ(h.Loads(Harness::Inter), (std::vector<std::string>{A, B, C}));
    // The first unit has no predecessor and gets no value. Each later one asks for 1.2 times the
    // eCPM just loaded, with two decimals: 10 x 1.2 gives 12.00 and 15 x 1.2 gives 18.00.
    EXPECT_EQ(Floor(h, A), "");
    EXPECT_EQ(Floor(h, B), "12.00");
    EXPECT_EQ(Floor(h, C), "18.00");
    EXPECT_TRUE(m.isInterstitialReadyFlag);
    // A pass through the chain is one cycle: the third request, checked below, still carries the
    // id the first one opened.
    EXPECT_EQ(m.interstitialCycleId, 1);
    EXPECT_EQ(m.interstitialAdUnitIdStatus.at(C), true);
    EXPECT_DOUBLE_EQ(m.loadedEcpmByAdUnit.at(B), 15.0);
    for (const auto& unit : m.interstitialPostBidManager->Config.Units)
        EXPECT_EQ(unit.RetryAttempts, 0);

    const auto requests = h.Records("OnInterstitialRequested");
    // Asserted rather than expected, because the indexed reads that follow need three entries.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1]["adUnitName"], "postbid_interstitial_adunit_b");
    EXPECT_EQ(requests[2]["cycleId"], 1);
    const auto loads = h.Records("OnInterstitialLoadedEvent");
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_DOUBLE_EQ(loads[2]["eCPM"].get<double>(), 20.0);
    EXPECT_EQ(loads[2]["adFormat"], "Fullscreen");

    // A unit that loads again asks for the next one, loaded or not.
    m.RequestInterstitial(A);
    h.runtime->RunFrames(3);
    // Asking for the first unit again walks the whole chain a second time, so 3 loads become 6 and
    // cycle 2 opens.
    EXPECT_EQ(h.Loads(Harness::Inter).size(), 6u);
    EXPECT_EQ(m.interstitialCycleId, 2);
}

TEST(InterstitialLoading, ChainStopsBeforeAUnitDisabledByFailedCycles) {
    nlohmann::json section =
        Harness::ChainSection({{"disable_unit_after_consecutive_fail_cycles", true}});
    // With the switch above on, a limit of 0 failed cycles is reached before anything has loaded,
    // so C counts as disabled without a scripted failure.
    section["adunit_c"]["max_consecutive_fail_cycles"] = 0;
    Harness h;
    h.Open({{"postbid_interstitial", section}});
    // Capturing has to begin before the loads run, or the message checked at the end would be
    // missed.
    Engine::LogCapture log;
    VTAdvertisementManager& m = h.StartReady();
    h.runtime->RunSeconds(1.1);
    EXPECT_EQ(h.Loads(Harness::Inter), (std::vector<std::string>{A, B}));
    // A chain cut short is still a success: B has loaded, so there is an ad to show.
    EXPECT_TRUE(m.isInterstitialReadyFlag);
    EXPECT_TRUE(log.Contains("Loaded unit[1] " + std::string(B) + ". Next unit[2] " + C +
                             " disabled (consecutive fails). Not requesting"));
}

// The waits grow from 2 s to 16 s, wrap around to 2 s for the fifth failure, and also start over
// after a success.
TEST(InterstitialLoading, FailedLoadsRetryAfterGrowingRealTimeWaits) {
    Harness h;
    h.Open();
    const std::string unit = "inter00000000001";
    // Seven scripted results cover loads 1 to 7. The eighth load is merely timed, so its result
    // does not matter.
    for (int i = 0; i < 5; ++i)
        h.sdk->ScriptLoad(unit, NoFill());
    h.sdk->ScriptLoad(unit, Fill(0.01));
    h.sdk->ScriptLoad(unit, NoFill());
    int failures = 0;
    // Subscribed before the start so that the first failure is counted too.
    VTAdvertisementManager::OnVantorAdsInterstitialFailedEvent().Subscribe([&](const VTAdError& e) {
        ++failures;
        EXPECT_EQ(e.code, 204);
        EXPECT_EQ(e.description, "No fill");
    });
    VTAdvertisementManager& m = h.StartReady();
    // At this scale a 2 s wait kept in game time would last 8 s of real time, far outside the
    // tolerance below.
    h.runtime->GetTime().SetTimeScale(0.25f);  // the waits are in real time

    // The real time at which each load went out; the differences between neighbours are the waits.
    std::vector<double> at;
    // Steps frames until the SDK has seen the given number of loads, noting the time of each frame
    // in which the number grew. The 120 s bound ends the loop when a load never comes; the size
    // check on the list then fails instead of the test hanging.
    auto runUntilLoads = [&](size_t count) {
        auto loads = [&] { return h.Loads(Harness::Inter).size(); };
        while (loads() < count && h.runtime->GetTime().RealtimeSinceStartup() < 120) {
            const size_t before = loads();
            h.runtime->Frame();
            if (loads() > before)
                at.push_back(h.runtime->GetTime().RealtimeSinceStartup());
        }
    };
    runUntilLoads(6);
    // The sixth load has merely been requested at this point; its fill still needs a frame to
    // arrive.
    h.runtime->RunFrames(2);
    EXPECT_EQ(failures, 5);
    EXPECT_TRUE(m.isInterstitialReadyFlag);
    EXPECT_EQ(m.interstitialRequestTimerIndex, 0) << "a success starts the waits again";
    m.RequestInterstitial(unit);  // fails once more
    // The request above loads at once, outside runUntilLoads, so its time is added by hand as
    // entry 6.
    at.push_back(h.runtime->GetTime().RealtimeSinceStartup());
    runUntilLoads(8);

    ASSERT_EQ(at.size(), 8u);
    const double waits[] = {2, 4, 8, 16, 2};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The extra 1/60 s is the frame in which the failure arrives, as the wait begins there.
        // The second gap, for example, must be 4.017 s, give or take 5 ms.
        EXPECT_NEAR(at[i + 1] - at[i], waits[i] + 1.0 / 60, 0.005);
    }
    // The fifth failure had already used the 2 s wait, so without the reset by the fill this one
    // would be 4 s.
    EXPECT_NEAR(at[7] - at[6], 2 + 1.0 / 60, 0.005);
    const auto records = h.Records("OnInterstitialFailedEvent");
    // Five failures before the fill and one after it; the counter above was read before the sixth.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0]["errorMessage"], "No fill");
    EXPECT_EQ(records[0]["adFormat"], "Fullscreen");
    const auto& call = h.publisher->calls.at(1);
    EXPECT_EQ(call.operation, "LogAdLoadFailedEvent");
    EXPECT_EQ(call.values, (std::vector<std::string>{"80", "NoFill", "No fill"}));
}

TEST(InterstitialLoading, TiersWalkHighMidNormal) {
    Harness h;
    h.Open({{"bidfloor_enabled", true}, {"bidfloor_int_enabled", true}});
    // Just the high tier is scripted; mid and norm get the SDK's default result, a fill.
    h.sdk->ScriptLoad("interhigh0000001", NoFill());
    Engine::LogCapture log;
    VTAdvertisementManager& m = h.StartReady();
    h.runtime->RunSeconds(1.1);
    EXPECT_EQ(h.Loads(Harness::Inter), (std::vector<std::string>{"interhigh0000001"}));
    EXPECT_EQ(m.interstitialCycleId, 1);
    EXPECT_TRUE(
        log.Contains("<Bidfloor test: > OnInterstitialFailedEvent ad unit id : interhigh0000001"));
    // The failure has been logged by now, yet mid is not requested straight away. These 2.1 s
    // cover that wait, the load of mid and the request for norm that follows it.
    h.runtime->RunSeconds(2.1);
    EXPECT_EQ(
        h.Loads(Harness::Inter),
        (std::vector<std::string>{"interhigh0000001", "intermid00000001", "internorm0000001"}));
    EXPECT_TRUE(log.Contains("OnInterstitialLoadedEvent mid.. request norm"));
    EXPECT_EQ(m.interstitialCycleId, 1) << "only the high tier starts a cycle";
    EXPECT_FALSE(m.interstitialAdUnitIdStatus.at("interhigh0000001"));
    EXPECT_TRUE(m.interstitialAdUnitIdStatus.at("internorm0000001"));
    // The failed high tier keeps its false status but does not hold back readiness once a lower
    // tier has loaded.
    EXPECT_TRUE(m.isInterstitialReady());
}

TEST(InterstitialLoading, OnlyTheFirstRequestAsksThePreBidPartner) {
    Harness h(Harness::Options{
        .ids = {{"PreBidAppIdAndroid", "00000000-0000-4000-8000-000000000001"},
                {"PreBidInterstitialSlotIdAndroid", "00000000-0000-4000-8000-0000000000aa"}}});
    auto partner = std::make_unique<Platform::HeadlessPreBidPartner>();
    // Ownership moves into Install below, so the test keeps a plain pointer to read the partner's
    // records.
    Platform::HeadlessPreBidPartner* preBid = partner.get();
    // Has to come before the start, which already starts the partner and sets its rich media
    // policy.
    Platform::PreBidPartner::Install(std::move(partner));
    h.Open();
    VTAdvertisementManager& m = h.StartReady();
    EXPECT_EQ(preBid->startedWith.size(), 1u);
    EXPECT_EQ(preBid->richMediaPolicy, Platform::RichMediaPolicy::Custom);
    EXPECT_EQ(preBid->richMediaVersions, (std::vector<std::string>{"1.0", "2.0", "3.0"}));
    // Exactly 1.0 s, not the usual 1.1: the partner has been asked but its answer is not in yet,
    // which is the moment the check for no loads needs.
    h.runtime->RunSeconds(1.0);
    ASSERT_EQ(preBid->requests.size(), 1u);
    EXPECT_EQ(preBid->requests[0].kind, "video");
    EXPECT_EQ(preBid->requests[0].width, 320);
    EXPECT_EQ(preBid->requests[0].height, 480);
    EXPECT_TRUE(h.Loads(Harness::Inter).empty()) << "the load waits for the partner's answer";
    h.runtime->RunFrames(2);
    EXPECT_EQ(h.Loads(Harness::Inter).size(), 1u);
    // The answer travels to the SDK as a local parameter of the unit. It is "bid:" plus the slot
    // id, so it also proves that the configured slot was asked.
    EXPECT_EQ(h.sdk->localExtraParameters.at(
                  HeadlessAdMediation::Key(Harness::Inter, "inter00000000001")),
              (HeadlessAdMediation::Parameters{
                  {"prebid_response", "bid:00000000-0000-4000-8000-0000000000aa"}}));
    // A later request goes straight to the SDK: the load count rises within the call, without a
    // frame, while the partner's count stays at 1.
    m.RequestInterstitial("inter00000000001");
    EXPECT_EQ(preBid->requests.size(), 1u);
    EXPECT_EQ(h.Loads(Harness::Inter).size(), 2u);
}

// Nothing is opened here, so both retry routines must stop with the error. StartRoutine runs them
// up to that point at once, which is why no frame is needed before the count.
TEST(InterstitialLoading, RetryBeforeConfigurationFails) {
    Harness h;
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    Engine::LogCapture log;
    m.StartRoutine(m.RequestInterstitialAgain(std::nullopt));
    m.StartRoutine(m.RequestBannerAgain());
    EXPECT_EQ(log.Count("VTAdvertisementManager has not been initialized!"), 2u);
}

// Follows one show step by step: the call asks the SDK, the next frame brings the shown event, and
// the frame after that the close and the refill.
TEST(InterstitialShowing, SingleUnitRoadFromTheCallToTheClose) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = h.StartReady();
    h.runtime->RunSeconds(1.1);
    int shown = 0, dismissed = 0;
    VTAdvertisementManager::OnVantorAdsInterstitialShownEvent().Subscribe([&] { ++shown; });
    VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent().Subscribe([&] { ++dismissed; });
    ASSERT_TRUE(m.isInterstitialReady());
    m.showInterstitial(InterstitialAdSource::Other);
    EXPECT_EQ(shown, 0) << "the SDK answers later";
    h.runtime->Frame();
    EXPECT_EQ(shown, 1);
    // A displayed ad is used up, so the flag is down before the close.
    EXPECT_FALSE(m.isInterstitialReadyFlag);
    EXPECT_GT(m.lastTimeAdDisplayed, 1.0f);
    // 10.0 is the eCPM of the default fill; the list is sent along with the close, as checked
    // below.
    EXPECT_EQ(m.recentShownInterstitialEcpms, (std::vector<double>{10.0}));
    h.runtime->Frame();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(KestruneSDK::MetaDataUtils::GetInstance().GetTotalInterstitialCount(), 1);
    const auto closes = h.Records("OnInterstitialDismissedEvent");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["displayDurationMs"], 33);
    EXPECT_EQ(closes[0]["recentInterstitialEcpms"], nlohmann::json::array({10.0}));
    EXPECT_FALSE(closes[0].contains("isRewardedReplacement"));
    // Cleared by the close, so the next show does not inherit this start time.
    EXPECT_FALSE(m.interstitialShowRequestedAt);
    EXPECT_EQ(h.Loads(Harness::Inter).size(), 2u) << "every close asks for the next one";
}

TEST(InterstitialShowing, ShowCallsAreReportedAtMostOncePerThrottle) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = h.StartReady();
    // Called for the report each call may send, so the answers are dropped. The first is reported;
    // the second repeats it too soon and is merely counted.
    m.isInterstitialReady();
    m.isInterstitialReady();
    h.runtime->RunSeconds(4.5);
    m.isInterstitialReady();  // ready by now: a different answer is reported at once
    m.isInterstitialReady();
    // Long enough for the throttle to run out, so even an unchanged answer is reported again.
    h.runtime->RunSeconds(5.1);
    m.isInterstitialReady();
    const auto calls = h.Records("OnInterstitialUserShowCall");
    // Five calls give three reports. The suppressed count goes out with the next report and then
    // restarts, hence 1 and 1 rather than 1 and 2.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["isReadyToShow"], false);
    EXPECT_EQ(calls[0]["adUnitId"], "inter00000000001");
    EXPECT_FALSE(calls[0].contains("suppressedCalls"));
    EXPECT_EQ(calls[1]["suppressedCalls"], 1) << "the unready call suppressed before it";
    EXPECT_EQ(calls[2]["isReadyToShow"], true);
    EXPECT_EQ(calls[2]["suppressedCalls"], 1);
}

TEST(InterstitialShowing, ChainShowsTheHighestReadyUnitAndRefillsFromIt) {
    ChainRun run;
    Harness& h = run.h;
    VTAdvertisementManager& m = run.Loaded();
    Engine::LogCapture log;
    ASSERT_TRUE(m.isInterstitialReady());
    m.showInterstitial(InterstitialAdSource::Other);
    EXPECT_EQ(h.Shows(Harness::Inter), (std::vector<std::string>{C}));
    h.runtime->Frame();
    // The cycle start moves to the index of the unit shown, here 2 for C.
    EXPECT_EQ(m.interstitialPostBidManager->CycleStartIndex(), 2);
    EXPECT_TRUE(log.Contains("<POSTBID> showInterstitial, unit[2]"));

    ChainRun second;
    // With C missing, B at index 1 is the highest loaded unit. This run proves that the cycle
    // start follows the unit shown and not the end of the chain.
    second.h.sdk->ScriptLoad(C, NoFill());
    VTAdvertisementManager& n = second.Loaded();
    n.showInterstitial(InterstitialAdSource::Other);
    EXPECT_EQ(second.h.Shows(Harness::Inter), (std::vector<std::string>{B}));
    // Taken after the show call, so the difference two frames later is the refill alone.
    const size_t before = second.h.sdk->loads.size();
    second.h.runtime->RunFrames(2);  // shown, then dismissed
    EXPECT_EQ(n.interstitialPostBidManager->CycleStartIndex(), 1);
    ASSERT_EQ(second.h.sdk->loads.size(), before + 1);
    EXPECT_EQ(second.h.sdk->loads.back().adUnitId, B) << "unit 0 is before the cycle start";
}

TEST(InterstitialShowing, FailedChainShowFallsBackOrWaitsForTheFirstMissingUnit) {
    {
        // First case: all three units are loaded and C fails to display, so B is shown in the
        // frame that brings the failure.
        ChainRun run;
        Harness& h = run.h;
        VTAdvertisementManager& m = run.Loaded();
        h.sdk->ScriptShow(C, {.displays = false});
        int failed = 0;
        VTAdvertisementManager::OnVantorAdsInterstitialAdShowFailedEvent().Subscribe(
            [&] { ++failed; });
        m.showInterstitial(InterstitialAdSource::Other);
        h.runtime->Frame();
        EXPECT_EQ(h.Shows(Harness::Inter), (std::vector<std::string>{C, B}));
        // While a loaded unit is left to try, the failure stays internal: neither the record nor
        // the notification goes out.
        EXPECT_EQ(h.Count("AdEvent_OnInterstitialFailedToShowEvent"), 0u);
        EXPECT_EQ(failed, 0);
    }
    // Second case: C never loads, A expires and B fails to display, which leaves nothing to fall
    // back on.
    ChainRun run;
    Harness& h = run.h;
    h.sdk->ScriptLoad(C, NoFill());
    VTAdvertisementManager& m = run.Loaded();
    // A has loaded normally and is lost just before the show, which makes it the first missing
    // unit.
    h.sdk->Expire(Harness::Inter, A);
    h.sdk->ScriptShow(B, {.displays = false});
    int failed = 0, shown = 0;
    VTAdvertisementManager::OnVantorAdsInterstitialAdShowFailedEvent().Subscribe([&] { ++failed; });
    VTAdvertisementManager::OnVantorAdsInterstitialShownEvent().Subscribe([&] { ++shown; });
    m.showInterstitial(InterstitialAdSource::Other);
    h.runtime->Frame();
    // The show is not dropped: it stays pending on unit 0, whose load goes out in the same frame.
    // The failure is reported nonetheless, once.
    EXPECT_TRUE(m.pendingInterstitialShowAfterFail);
    EXPECT_EQ(m.pendingShowInterstitialAdUnitId, A);
    EXPECT_EQ(h.sdk->loads.back().adUnitId, A);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(h.Count("AdEvent_OnInterstitialFailedToShowEvent"), 1u);
    h.runtime->RunFrames(2);  // unit 0 loads and is shown at once
    // The pending mark must go with the show, or a later load of A could start another one
    // unasked.
    EXPECT_FALSE(m.pendingInterstitialShowAfterFail);
    EXPECT_EQ(h.Shows(Harness::Inter), (std::vector<std::string>{B, A}));
    EXPECT_EQ(shown, 1);
}
