/*
 * Brings the advertisement manager up under different settings, backend answers and remote values,
 * and checks what reaches the headless mediation SDK and the analytics, crash and attribution
 * services. Start-up runs in stages: configuration is read and the SDK is asked to initialize, its
 * answer comes on a later frame, and first loads follow by timers. Start stops before that answer,
 * StartReady after it and StartLoaded after the first loads, so a test picks the stage it needs.
 * Backend answers and remote values have to be in place before the manager starts, because it
 * reads its configuration then.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Log.h"
#include "platform/ConsentPlatform.h"
#include "platform/HeadlessPreBidPartner.h"
#include "platform/PreBidPartner.h"
#include "sdk/ads/MediationVersionReporter.h"
#include "sdk/ads/VantorAdsLoad.h"
#include "sdk/ads/VantorMediationIds.h"
#include "sdk/services/AdsAdapter.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneComplianceManager.h"
#include "sdk/services/LtvManager.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/RevenueForwardingUtils.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Harness;
using Platform::HeadlessAdMediation;
using VantorGames::Advertisements::AdInitConfig;
using VantorGames::Advertisements::VTAdvertisementManager;

TEST(AdsStartup, FirstLoadsFollowTheReadySdkOneSecondApart) {
    // Timeline after the ready report: interstitial at 1 second, rewarded at 2. The waits stop at
    // 0.95, 1.05 and 2.10 seconds, just before or after those marks, so a load that moves by more
    // than a tenth of a second fails the test.
    Harness h;
    h.Open();
    int ready = 0;
    VTAdvertisementManager::OnVantorAdsSdkInitializedEvent().Subscribe([&] { ++ready; });
    VTAdvertisementManager& m = h.Start();
    EXPECT_EQ(&m, &VTAdvertisementManager::Instance());
    EXPECT_EQ(m.GetObject().Name(), "VTAdvertisementManager");
    EXPECT_EQ(h.sdk->initializeCalls, 1);
    EXPECT_EQ(h.sdk->sdkKey, Harness::DefaultIds()["SdkKey"]);
    EXPECT_FALSE(m.isMediationInitialized);
    // Counted before any frame has run: the event belongs to the start call itself and does not
    // wait for the SDK's answer.
    EXPECT_EQ(h.Count("ads_init"), 1u);
    EXPECT_EQ(h.Events("ads_init")[0].ints["load_banner"], 0);

    h.runtime->Frame();  // the SDK's answer
    EXPECT_TRUE(m.isMediationInitialized);
    EXPECT_GE(m.mediationInitializeTime, h.startUnixMs);
    h.runtime->RunSeconds(0.95);
    EXPECT_TRUE(h.sdk->loads.empty());
    EXPECT_EQ(ready, 0) << "waits for the attribution id or its time-out";
    h.runtime->RunSeconds(0.1);
    EXPECT_EQ(h.Loads(Harness::Inter), (std::vector<std::string>{"inter00000000001"}));
    EXPECT_TRUE(h.Loads(Harness::Rewarded).empty());
    h.runtime->RunSeconds(1.05);
    EXPECT_EQ(h.Loads(Harness::Rewarded), (std::vector<std::string>{"reward0000000001"}));
    EXPECT_EQ(m.bannerBackgroundColor, "#ffffff");
    EXPECT_TRUE(m.isInterstitialReady());
    EXPECT_TRUE(m.isRewardedVideoAvailable());
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(h.Count("OnSdkInitializedEvent"), 1u);

    // Time scale does not hold the start-up waits.
    Harness paused;
    paused.Open();
    paused.runtime->GetTime().SetTimeScale(0);
    paused.StartReady();
    paused.runtime->RunSeconds(2.1);
    EXPECT_EQ(paused.Loads(Harness::Rewarded).size(), 1u);
}

// Three ways to reach the game's ready event: the wait for the id runs out after one second, the
// id arrives first, or there is no attribution adapter to wait for.
TEST(AdsStartup, AttributionIdBecomesPartOfTheUserIdOrTimesOut) {
    {
        Harness h;
        h.Open();
        int ready = 0;
        VTAdvertisementManager::OnVantorAdsSdkInitializedEvent().Subscribe([&] { ++ready; });
        Engine::LogCapture log;
        h.StartReady();
        h.runtime->RunSeconds(0.95);
        EXPECT_EQ(ready, 0);
        h.runtime->RunSeconds(0.1);
        EXPECT_EQ(ready, 1);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                 "Fetching the attribution id timed out after 1 seconds"));
        // The time-out still lets the game go on, but the SDK gets no user id in that case.
        EXPECT_TRUE(h.sdk->userId.empty());
    }
    Harness h;
    h.Open();
    int ready = 0;
    VTAdvertisementManager::OnVantorAdsSdkInitializedEvent().Subscribe([&] { ++ready; });
    h.StartReady();
    // The id arrives after the mediation is ready. A few frames then suffice, far less than the
    // one-second limit, which shows that its arrival ends the wait.
    h.attribution->SetAttributionId("adid-42");
    h.runtime->RunFrames(3);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(h.core->attribution.adid, "adid-42");
    // The SDK is told the core's user id and the attribution id, joined by a bar.
    EXPECT_EQ(h.sdk->userId, h.core->userId + "|adid-42");

    // Without an attribution adapter nothing is waited for.
    Harness bare(Harness::Options{.attribution = false});
    bare.Open();
    int bareReady = 0;
    VTAdvertisementManager::OnVantorAdsSdkInitializedEvent().Subscribe([&] { ++bareReady; });
    bare.StartReady();
    // No frame is run after StartReady, so the event must already have been raised by then.
    EXPECT_EQ(bareReady, 1);
}

TEST(AdsStartup, ConfigurationComesFromSettingsRemoteValuesAndTheAdConfig) {
    struct Case {
        const char* name;
        nlohmann::json parameters;
        std::vector<int32_t> timers;
    };
    // The periods are split at commas, and a part that is not a number becomes 0, so "3,6,x" gives
    // 3, 6, 0. An empty value still has one empty part and gives a single 0, whereas a missing key
    // gives the defaults. When the key appears twice, the first entry counts.
    const Case cases[] = {
        {"configured", {{{"key", "retry_periods"}, {"value", "3,6,x"}}}, {3, 6, 0}},
        {"absent", nlohmann::json::array(), {2, 4, 8, 16}},
        {"empty value", {{{"key", "retry_periods"}, {"value", ""}}}, {0}},
        {"first of two",
         {{{"key", "retry_periods"}, {"value", "5"}}, {{"key", "retry_periods"}, {"value", "7"}}},
         {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Open({{"parameters", c.parameters}});
        h.Remote({{"vt_custom_banner_ad_unit_id_android", ""},
                  {"vt_custom_interstitial_ad_unit_id_android", "remoteinter00001"}});
        VTAdvertisementManager& m = h.Start();
        // The periods are dereferenced on the next line, so a manager without them has to stop the
        // test here.
        ASSERT_TRUE(m.timers);
        EXPECT_EQ(*m.timers, c.timers);
        EXPECT_EQ(m.bannerAdUnit, "banner0000000001")
            << "an empty remote id keeps the built-in one";
        EXPECT_EQ(m.interstitialAdUnit, "remoteinter00001");
        EXPECT_EQ(m.rewardedVideoAdUnit, "reward0000000001");
        EXPECT_EQ(m.interstitialHighAdUnit, "interhigh0000001");
        // Asking with zeros returns the manager's own instance, and its threshold still reads 1000
        // afterwards: the arguments do not reconfigure an instance that exists.
        EXPECT_EQ(m.revenueForwardingUtils,
                  &VantorGames::Utils::RevenueForwardingUtils::GetInstance(0, 0));
        EXPECT_EQ(m.revenueForwardingUtils->Threshold(), 1000);
    }

    // Without an open answer there is no ad configuration: default periods, no chains.
    Harness h;
    VTAdvertisementManager& m = h.Start();
    EXPECT_EQ(*m.timers, (std::vector<int32_t>{2, 4, 8, 16}));
    EXPECT_FALSE(m.IsInterstitialPostBidActive());
    EXPECT_FALSE(m.interstitialPostBidConfig);
}

// The test flow swaps in the test ids of both formats or of none. With two of them empty it is
// switched off as a whole, the regular ids stay, and the missing names are reported in one
// comma-separated value.
TEST(AdsStartup, BidFloorTestFlowNeedsEveryTestId) {
    nlohmann::json flags = {{"bidfloor_enabled", true},
                            {"bidfloor_int_enabled", true},
                            {"bidfloor_test_flow_enabled", true}};
    {
        Harness h;
        h.Open(flags);
        VTAdvertisementManager& m = h.Start();
        EXPECT_TRUE(m.isBidFloorTestFlowEnabled);
        EXPECT_EQ(m.interstitialHighAdUnit, "testinterhigh001");
        // The rewarded units get their test ids too, although the flags above turn on the tiers of
        // the interstitial format alone.
        EXPECT_EQ(m.rewardedVideoNormalAdUnit, "testrwnorm000001");
        EXPECT_EQ(h.Count("bidfloor_test_flow_enabled"), 1u);
    }
    Harness h(Harness::Options{
        .ids = {{"TestInterstitialMidAdUnitAndroid", ""}, {"TestRewardedHighAdUnitAndroid", ""}}});
    h.Open(flags);
    Engine::LogCapture log;
    VTAdvertisementManager& m = h.Start();
    EXPECT_FALSE(m.isBidFloorTestFlowEnabled);
    EXPECT_EQ(m.interstitialHighAdUnit, "interhigh0000001");
    const auto disabled = h.Events("bidfloor_test_flow_disabled");
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_EQ(disabled[0].strings.at("missing_ids"),
              "TestInterstitialMidAdUnitAndroid,TestRewardedHighAdUnitAndroid");
    EXPECT_TRUE(
        log.Contains("Bid floor test flow disabled due to missing IDs: "
                     "TestInterstitialMidAdUnitAndroid,TestRewardedHighAdUnitAndroid"));
    // The tiers of both formats are named to the SDK in one value, so that it bids none of them
    // against each other.
    EXPECT_EQ(h.sdk->extraParameters,
              (HeadlessAdMediation::Parameters{
                  {"disable_b2b_ad_unit_ids",
                   "interhigh0000001,intermid00000001,internorm0000001,rwhigh0000000001,"
                   "rwmid00000000001,rwnorm0000000001"}}));

    // An empty tier id is no id; a format without any tier id adds nothing.
    Harness some(Harness::Options{.ids = {{"InterstitialMidAdUnitAndroid", ""},
                                          {"RewardedHighAdUnitAndroid", ""},
                                          {"RewardedMidAdUnitAndroid", ""},
                                          {"RewardedNormalAdUnitAndroid", ""}}});
    // Neither format has its own flag here, yet the parameter is still sent. Interstitial
    // contributes its high and normal ids without a gap for the empty mid one, and rewarded
    // contributes nothing.
    some.Open({{"bidfloor_enabled", true}});
    some.Start();
    EXPECT_EQ(some.sdk->extraParameters,
              (HeadlessAdMediation::Parameters{
                  {"disable_b2b_ad_unit_ids", "interhigh0000001,internorm0000001"}}));
}

// Configuring twice must not throw away what the first run learnt. Both entry points, init and
// InitInternal, are called again on a fully loaded manager, and chains, eCPMs and periods have to
// survive.
TEST(AdsStartup, ASecondConfigurationKeepsTheFirstOnesChainsAndEcpms) {
    Harness h;
    nlohmann::json parameters = nlohmann::json::array();
    parameters.push_back({{"key", "retry_periods"}, {"value", "3,6"}});
    h.Open({{"postbid_interstitial", Harness::ChainSection()}, {"parameters", parameters}});
    VTAdvertisementManager& m = h.StartLoaded();
    // Kept for comparing identity: the manager owns the chain, and an equal address later proves
    // that it was not rebuilt. The eCPM alone could match by chance after a rebuild.
    const VantorGames::Utils::PostBidAdUnitManager* chain = m.interstitialPostBidManager.get();
    ASSERT_NE(chain, nullptr);
    // A positive value means that the first loads have already written to the chain. Without that,
    // the later comparison could pass on an untouched default.
    const double learnt = chain->Config.Units[1].LastECPM;
    ASSERT_GT(learnt, 0);
    const auto ecpms = m.loadedEcpmByAdUnit;
    const size_t loads = h.sdk->loads.size();

    Engine::LogCapture log;
    m.init(false);
    m.InitInternal("", false);
    EXPECT_EQ(m.interstitialPostBidManager.get(), chain);
    EXPECT_DOUBLE_EQ(m.interstitialPostBidManager->Config.Units[1].LastECPM, learnt);
    EXPECT_EQ(m.loadedEcpmByAdUnit, ecpms);
    EXPECT_EQ(*m.timers, (std::vector<int32_t>{3, 6}));
    EXPECT_EQ(h.Count("ads_init"), 1u);
    // One line for each of the two repeated calls.
    EXPECT_EQ(log.Count("Ads manager already configured; keeping its first setup"), 2u);
    // Nor does a second ready report of the mediation SDK start anything again.
    const int64_t readyAt = m.mediationInitializeTime;
    h.sdk->InitializeSdk();
    // The first loads take about 2 seconds, so 3 seconds would be enough for a second round to
    // show up.
    h.runtime->RunSeconds(3);
    EXPECT_EQ(h.sdk->loads.size(), loads) << "no second round of first loads";
    EXPECT_EQ(m.mediationInitializeTime, readyAt);
    EXPECT_EQ(h.Count("OnSdkInitializedEvent"), 1u);
}

// The backend switch stops the start before the SDK is touched. Three seconds is longer than both
// the first loads and the attribution time-out, so the ready event is not raised by the time-out
// either.
TEST(AdsStartup, AdsSwitchedOffByTheBackendNeverStart) {
    Harness h;
    h.Open({}, {{"internal_config", {{"ads_disabled", true}}}});
    int ready = 0;
    VTAdvertisementManager::OnVantorAdsSdkInitializedEvent().Subscribe([&] { ++ready; });
    Engine::LogCapture log;
    VTAdvertisementManager& m = h.Start();
    h.runtime->RunSeconds(3);
    EXPECT_TRUE(log.Contains("<MEDIATION> Ads are disabled via config"));
    EXPECT_EQ(h.sdk->initializeCalls, 0);
    EXPECT_FALSE(m.hasInitMediationStarted);
    EXPECT_TRUE(h.sdk->loads.empty());
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(m.isRewardedVideoAvailable());

    Harness again;
    again.Open();
    VTAdvertisementManager& started = again.Start();
    Engine::LogCapture second;
    // The first start has already begun, so this call must end in a log line, with the count of
    // SDK initializations still at 1.
    started.InitMediation("consent_given");
    EXPECT_TRUE(second.Contains("Mediation initialization already started"));
    EXPECT_EQ(again.sdk->initializeCalls, 1);
}

TEST(AdsStartup, UserSegmentsFromMatchingCategories) {
    // For this new player "isBuyer == true" fails, which leaves the first segment without a
    // category, and the second has none to begin with; both are dropped. In the third, "level < 5"
    // and "timespend >= 0" hold and the blank condition does not count as a match. The SDK
    // therefore gets one segment, 9, with categories 3 and 5.
    nlohmann::json segments = {
        {"segments",
         {{{"name", "spenders"},
           {"segmentId", 7},
           {"categories",
            {{{"name", "whale"}, {"categoryId", 1}, {"condition", "isBuyer == true"}}}}},
          {{"name", "empty"}, {"segmentId", 8}, {"categories", nlohmann::json::array()}},
          {{"name", "progress"},
           {"segmentId", 9},
           {"categories",
            {{{"name", "early"}, {"categoryId", 3}, {"condition", "level < 5"}},
             {{"name", "blank"}, {"categoryId", 4}, {"condition", ""}},
             {{"name", "any"}, {"categoryId", 5}, {"condition", "timespend >= 0"}}}}}}}};
    Harness h;
    h.Open({}, {{"segment_config", segments}});
    Engine::LogCapture log;
    h.Start();
    ASSERT_TRUE(h.sdk->segmentsSet);
    ASSERT_EQ(h.sdk->segments.size(), 1u);
    EXPECT_EQ(h.sdk->segments[0].key, 9);
    EXPECT_EQ(h.sdk->segments[0].values, (std::vector<int32_t>{3, 5}));
    EXPECT_TRUE(log.Contains("User matched category 'early' (ID: 3) in segment 'progress'"));
    EXPECT_TRUE(log.Contains("Added segment 'progress' (ID: 9) with categories: 3, 5"));
    EXPECT_TRUE(log.Contains("Successfully set segment collection"));

    struct Bad {
        nlohmann::json config;
        const char* line;
        bool error;
    };
    // In none of these does the SDK get a segment collection. An absent or empty configuration and
    // one without a match are normal and give an info line. Values of the wrong JSON type give an
    // error line, and start-up still returns.
    const Bad bad[] = {
        {nullptr, "Invalid segment configuration", false},
        {{{"segments", nlohmann::json::array()}}, "Invalid segment configuration", false},
        {{{"segments",
           {{{"name", "x"},
             {"segmentId", 1},
             {"categories", {{{"categoryId", 2}, {"condition", "level > 100"}}}}}}}},
         "No matching categories found for user in any segment group",
         false},
        {{{"segments", "oops"}}, "Error in segment targeting: ", true},
        {{{"segments", {{{"name", 5}}}}}, "Error in segment targeting: ", true},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.config.dump());
        Harness other;
        // A null entry stands for a backend answer without the section, so the key is left out
        // altogether instead of being sent as null.
        other.Open({}, b.config.is_null() ? nlohmann::json::object()
                                          : nlohmann::json{{"segment_config", b.config}});
        Engine::LogCapture lines;
        other.Start();
        EXPECT_FALSE(other.sdk->segmentsSet);
        EXPECT_TRUE(
            lines.Contains(b.error ? Engine::LogLevel::Error : Engine::LogLevel::Info, b.line));
    }
}

// With tiers on, the manager tracks readiness per unit and starts both formats at the high tier.
// The SDK's own retries are turned off for tier units.
TEST(AdsStartup, ReadyMediationMarksTierUnitsAndLoadsFromTheHighTier) {
    Harness h;
    h.Open({{"bidfloor_enabled", true},
            {"bidfloor_int_enabled", true},
            {"bidfloor_rw_enabled", true}});
    VTAdvertisementManager& m = h.StartReady();
    EXPECT_EQ(m.interstitialAdUnitIdStatus.size(), 3u);
    // The entry exists as soon as the mediation is ready, and stays false because nothing has
    // loaded yet.
    EXPECT_FALSE(m.interstitialAdUnitIdStatus.at("interhigh0000001"));
    EXPECT_EQ(h.sdk->unitExtraParameters.at(
                  HeadlessAdMediation::Key(Harness::Rewarded, "rwmid00000000001")),
              (HeadlessAdMediation::Parameters{{"disable_auto_retries", "true"}}));
    Engine::LogCapture log;
    h.runtime->RunSeconds(2.1);
    EXPECT_TRUE(log.Contains("<Bidfloor test: > First Request - high"));
    EXPECT_EQ(h.Loads(Harness::Inter).front(), "interhigh0000001");
    EXPECT_EQ(h.Loads(Harness::Rewarded).front(), "rwhigh0000000001");

    // A unit that is in two tiers is marked once and reported.
    Harness dup(Harness::Options{.ids = {{"InterstitialMidAdUnitAndroid", "interhigh0000001"}}});
    dup.Open({{"bidfloor_enabled", true}});
    Engine::LogCapture lines;
    VTAdvertisementManager& d = dup.StartReady();
    // High and mid share one id here, so three tiers give two entries. The repeated id is logged
    // as an error, and start-up carries on.
    EXPECT_EQ(d.interstitialAdUnitIdStatus.size(), 2u);
    EXPECT_TRUE(lines.Contains(Engine::LogLevel::Error, "Error adding interstitial ad unit IDs: "));
}

TEST(AdsStartup, InitConfigChoosesTheFormatsThatLoadByThemselves) {
    Harness h;
    h.Open();
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    // The first field is the interstitial one: false here gives load_interstitial 0 and no
    // interstitial request, while rewarded and banner still load by themselves.
    m.Init(AdInitConfig{false, true, true});
    EXPECT_EQ(h.Events("ads_init")[0].ints["load_interstitial"], 0);
    h.runtime->RunFrames(2);
    h.runtime->RunSeconds(2.1);
    EXPECT_TRUE(h.Loads(Harness::Inter).empty());
    EXPECT_EQ(h.Loads(Harness::Rewarded).size(), 1u);
    h.runtime->RunSeconds(2.1);  // the banner waits its first two seconds
    EXPECT_EQ(h.Loads(Harness::Banner).size(), 1u);
    EXPECT_FALSE(h.sdk->banners["banner0000000001"].visible) << "loaded without showing";
}

// Creating the manager is enough to start analytics; the ads themselves are not started here. The
// service answers on a later frame, and its instance id is then sent on as an event.
TEST(AdsStartup, AnalyticsSdkStartsAndReportsItsInstanceId) {
    Harness h;
    auto consent = std::make_unique<Platform::HeadlessConsentPlatform>();
    consent->analytics = false;
    consent->crashReporting = false;
    // Ownership passes to the harness, so the consent answers have to be set before this line. It
    // also has to come before the manager is created, which is when consent is applied.
    h.Add(std::move(consent));
    h.analytics->appInstanceId = "firebase-7";
    h.Remote({{"consent_mode_v2_enabled", "true"}});
    int started = 0;
    VTAdvertisementManager::OnAnalyticsSdkInitialized().Subscribe([&] { ++started; });
    VTAdvertisementManager::Instance();
    EXPECT_EQ(h.analytics->initializeCalls, 1);
    EXPECT_EQ(started, 0) << "the answer comes later";
    h.runtime->RunFrames(2);
    EXPECT_EQ(started, 1);
    // With consent mode on, a refusal does not stop analytics collection; it is passed along as
    // the consent state. Crash reporting has no such middle way and is turned off, though it still
    // gets the user id.
    EXPECT_TRUE(h.analytics->collectionEnabled);
    EXPECT_EQ(h.analytics->analyticsConsent, false);
    EXPECT_FALSE(h.crash->collectionEnabled);
    EXPECT_EQ(h.crash->userId, h.core->userId);
    const auto sent = h.Events("kestrune_firebase_user_id");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].strings.at("firebaseId"), "firebase-7");
    EXPECT_EQ(sent[0].level, -1);
}

TEST(AdsStartup, OneManagerPerRunAndTheCoreAdapter) {
    Harness h;
    h.Open();
    VTAdvertisementManager& first = VTAdvertisementManager::Instance();
    Engine::Object& extra = h.runtime->CreateObject("Second");
    // A second manager on another object has to be gone after one frame, and the first one stays
    // the instance that the game reaches.
    extra.AddComponent<VTAdvertisementManager>();
    h.runtime->Frame();
    EXPECT_EQ(h.runtime->FindAll<VTAdvertisementManager>().size(), 1u);
    EXPECT_EQ(&VTAdvertisementManager::Instance(), &first);

    // Registers the ads adapter with the core. From then on a level start reported to the core
    // reaches the mediation SDK as "level_start" with the level number as text; the level's name
    // is not passed on.
    VantorGames::Advertisements::VantorAdsLoad::FirstSceneLoading();
    ASSERT_NE(h.core->Ads(), nullptr);
    KestruneSDK::Kestrune::LevelStarted(4, "level-4");
    ASSERT_EQ(h.sdk->trackedEvents.size(), 1u);
    EXPECT_EQ(h.sdk->trackedEvents[0].first, "level_start");
    EXPECT_EQ(h.sdk->trackedEvents[0].second, (HeadlessAdMediation::Parameters{{"value", "4"}}));

    // This runtime becomes the current one and has no core in it, so the same call as above has
    // nothing to register with and must end in a warning.
    Engine::Runtime alone;
    Engine::LogCapture log;
    VantorGames::Advertisements::VantorAdsLoad::FirstSceneLoading();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "VantorAds failed to load due to uninitialized KestruneCore. Check "
                             "scene loading order."));
}

// Ids come in layers: the shipped text resource is the base, a setting with the "vantorAds."
// prefix replaces single ids, and a file in the save directory replaces the shipped ones too.
TEST(AdsStartup, BuiltInIdsAndAdapterVersionsComeFromSettingsAndTheApplicationData) {
    TestSupport::TempDir dir;
    // The application's own text resources, without the rest of its data.
    TestSupport::TempDir data;
    for (const char* file : {"VantorMediationIds.json", "NetworkVersions.json"}) {
        const std::string path = std::string("text/VantorAds/") + file;
        data.Write(path, TestSupport::ReadFile(std::string(ROTAMINT_DATA_DIR) + "/" + path));
    }
    // The runtime keeps a pointer to these preferences. Declared before it, they are destroyed
    // after it.
    Engine::PreferenceStore prefs;
    Engine::Runtime::Options options;
    options.dataDir = data.Path().string();
    options.prefs = &prefs;
    options.settings = {{"saveDir", dir.Path().string()},
                        {"vantorAds.RewardedAdUnitAndroid", "fromsetting00001"}};
    Engine::Runtime runtime(std::move(options));
    using VantorGames::Advertisements::VantorMediationIds;
    VantorMediationIds shipped = VantorMediationIds::Load(runtime);
    EXPECT_EQ(shipped.BannerAdUnitAndroid, "b7e1c0a95d2f4e31");
    EXPECT_EQ(shipped.RewardedAdUnitAndroid, "fromsetting00001");
    EXPECT_EQ(shipped.PreBidAppIdAndroid, "");

    dir.Write("vantor_mediation_ids.json", R"({"BannerAdUnitAndroid": "fromfile00000001"})");
    // The same runtime now gives another id, so the file is looked up on each Load and not
    // remembered from the first.
    EXPECT_EQ(VantorMediationIds::Load(runtime).BannerAdUnitAndroid, "fromfile00000001");
    dir.Write("vantor_mediation_ids.json", "[broken");
    Engine::LogCapture log;
    // A file that cannot be parsed is passed over as a whole, and the shipped id is back.
    EXPECT_EQ(VantorMediationIds::Load(runtime).BannerAdUnitAndroid, "b7e1c0a95d2f4e31");

    VantorGames::Advertisements::MediationVersionReporter::ReportVersionsToCrashReporter();
    // The key contains the network's name in lower case. This runtime was given no crash reporter,
    // so the value is read from the keys that the log holds.
    EXPECT_EQ(
        KestruneSDK::KestruneLog::HeldCustomKey("max_network_headlessnetwork_android_adapter"),
        "1.0.0.0");
}
