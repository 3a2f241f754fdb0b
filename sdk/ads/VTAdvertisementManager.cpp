/*
 * Configures and starts the game's ads and runs its rate-us prompt. One instance survives in
 * OnWake; InitInternal then settles flags, unit ids and post-bid chains, which InitMediation and
 * the later steps read, so configuration has to come before the mediation start. When the SDK
 * reports ready, OnSdkInitializedEvent registers the units and starts the first loads and the
 * ready notification as routines. Notifications and the action queue live in state made per run,
 * and other threads hand work to the main thread through that queue, which OnUpdate drains. The
 * rate-us part has its own countdown, level and interval checks.
 */
#include "sdk/ads/VTAdvertisementManager.h"

#include <cmath>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/ConsentPlatform.h"
#include "platform/CrashReporter.h"
#include "platform/ITolvoPublishingKestruneAdapter.h"
#include "platform/PreBidPartner.h"
#include "platform/SocialNetworkSdk.h"
#include "platform/SystemTimer.h"
#include "sdk/ads/AdsText.h"
#include "sdk/ads/IdfaConsentResult.h"
#include "sdk/ads/MediationVersionReporter.h"
#include "sdk/ads/PostbidResolvedChain.h"
#include "sdk/ads/VantorAdsAndroid.h"
#include "sdk/services/ExpressionParser.h"
#include "sdk/services/Ilrd.h"
#include "sdk/services/InvariantNumber.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneComplianceManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/KestruneStoreReview.h"
#include "sdk/services/LtvManager.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/MonitoringUtils.h"
#include "sdk/services/Params.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/RevenueForwardingUtils.h"
#include "sdk/services/Utils.h"
#include "sdk/services/VantorEventUtils.h"

namespace VantorGames::Advertisements {
namespace {

using KestruneSDK::Kestrune;
using KestruneSDK::KestruneCore;
using KestruneSDK::KestruneLog;
using KestruneSDK::Params;
using KestruneSDK::RemoteConfig;

// First in, first out; filled from any thread, drained by the main thread.
class ActionQueue {
public:
    void Enqueue(std::function<void()> action) {
        std::lock_guard lock(mutex);
        actions.push_back(std::move(action));
    }
    // Moves the oldest action out under the lock and leaves running it to the caller, after the
    // lock is released. An action can therefore queue another one without blocking on this mutex.
    bool TryDequeue(std::function<void()>& out) {
        std::lock_guard lock(mutex);
        if (actions.empty())
            return false;
        out = std::move(actions.front());
        actions.pop_front();
        return true;
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> actions;
};

// The manager's static state, one per run context.
struct AdsStatics {
    // The run this state was made for. Shared compares it with the current run, so a pointer
    // published by another run is not used.
    Engine::Runtime* owner = nullptr;
    AdsNotification<> sdkInitialized;
    AdsNotification<> adLoaded;
    AdsNotification<const std::string&> adFailed;
    AdsNotification<> adClicked;
    AdsNotification<const std::string&> adExpanded;
    AdsNotification<const std::string&> adCollapsed;
    AdsNotification<const std::string&> interstitialLoaded;
    AdsNotification<const VTAdError&> interstitialFailed;
    AdsNotification<> interstitialDismissed;
    AdsNotification<const std::string&> interstitialExpired;
    AdsNotification<> interstitialShown;
    AdsNotification<> interstitialShowFailed;
    AdsNotification<> interstitialClicked;
    AdsNotification<const std::string&> rewardedLoaded;
    AdsNotification<const std::string&, const std::string&> rewardedFailed;
    AdsNotification<> rewardedShown;
    AdsNotification<> rewardedClicked;
    AdsNotification<> rewardedFailedToPlay;
    AdsNotification<const std::string&> rewardedReceivedReward;
    AdsNotification<> rewardedClosed;
    AdsNotification<const std::string&> rewardedLeavingApplication;
    AdsNotification<> analyticsInitialized;
    ActionQueue actions;

    ~AdsStatics();
};

// Where another thread finds the current run's static state: the run context itself can only
// be searched from the main thread. This routes to per-run state; it holds none of its own.
std::atomic<AdsStatics*> published{nullptr};

AdsStatics::~AdsStatics() {
    // A copy is needed because the exchange takes its expected value by reference and overwrites
    // it when the comparison fails.
    AdsStatics* self = this;
    // The route is cleared only while it still points here. If a newer run has already published
    // its own state, that pointer stays.
    published.compare_exchange_strong(self, nullptr);
}

// Finds the current run's state from any thread once it is published. The acquiring load pairs
// with the releasing store below, so a thread that sees the pointer also sees the finished object
// and its owner.
AdsStatics& Shared() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    AdsStatics* route = published.load(std::memory_order_acquire);
    if (route && route->owner == runtime)
        return *route;
    // Not yet made for this run: only the main thread gets here (the manager makes it when it
    // wakes, before any other thread can reach it).
    AdsStatics& state = Engine::Runtime::Get().Statics<AdsStatics>();
    // The owner has to be set before the pointer is published, since readers compare it as soon as
    // they have loaded the pointer.
    state.owner = runtime;
    published.store(&state, std::memory_order_release);
    return state;
}

constexpr std::string_view BidFloorValidationTag = "BIDFLOOR";
constexpr std::string_view AnalyticsTag = "ANALYTICS";

// Only a JSON true switches a flag on; a missing member, null, 1 or "true" in quotes all read as
// false.
bool JsonFlag(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::string_view ResultName(VTRewardedAdResult result) {
    switch (result) {
        case VTRewardedAdResult::Failed:
            return "Failed";
        case VTRewardedAdResult::Skipped:
            return "Skipped";
        case VTRewardedAdResult::Finished:
            return "Finished";
    }
    // Reached only by a value outside the enumeration, which is then named as a failure.
    return "Failed";
}

std::string_view ResultName(AdShowResult result) {
    switch (result) {
        case AdShowResult::Allowed:
            return "Allowed";
        case AdShowResult::AdFreePeriod:
            return "AdFreePeriod";
        case AdShowResult::TimerCooldown:
            return "TimerCooldown";
        case AdShowResult::LevelNotReached:
            return "LevelNotReached";
        case AdShowResult::LevelFrequency:
            return "LevelFrequency";
        case AdShowResult::FirstDelayLock:
            return "FirstDelayLock";
        case AdShowResult::BannerDelayLock:
            return "BannerDelayLock";
        case AdShowResult::InterstitialDisabled:
            return "InterstitialDisabled";
        case AdShowResult::BannerDisabled:
            return "BannerDisabled";
    }
    // A value outside the enumeration is named "Allowed" here, unlike the rewarded results, which
    // fall back to "Failed".
    return "Allowed";
}

// ---- Notifications and the main-thread queue ----------------------------------------------

AdsNotification<>& VTAdvertisementManager::OnVantorAdsSdkInitializedEvent() {
    // This accessor and those after it return a reference into the current run's state, so
    // subscriptions belong to that run and a reference must not be kept beyond it.
    return Shared().sdkInitialized;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsAdLoadedEvent() {
    return Shared().adLoaded;
}
AdsNotification<const std::string&>& VTAdvertisementManager::OnVantorAdsAdFailedEvent() {
    return Shared().adFailed;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsAdClickedEvent() {
    return Shared().adClicked;
}
AdsNotification<const std::string&>& VTAdvertisementManager::OnVantorAdsAdExpandedEvent() {
    return Shared().adExpanded;
}
AdsNotification<const std::string&>& VTAdvertisementManager::OnVantorAdsAdCollapsedEvent() {
    return Shared().adCollapsed;
}
AdsNotification<const std::string&>& VTAdvertisementManager::OnVantorAdsInterstitialLoadedEvent() {
    return Shared().interstitialLoaded;
}
AdsNotification<const VTAdError&>& VTAdvertisementManager::OnVantorAdsInterstitialFailedEvent() {
    return Shared().interstitialFailed;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent() {
    return Shared().interstitialDismissed;
}
AdsNotification<const std::string&>& VTAdvertisementManager::OnVantorAdsInterstitialExpiredEvent() {
    return Shared().interstitialExpired;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsInterstitialShownEvent() {
    return Shared().interstitialShown;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsInterstitialAdShowFailedEvent() {
    return Shared().interstitialShowFailed;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsInterstitialClickedEvent() {
    return Shared().interstitialClicked;
}
AdsNotification<const std::string&>& VTAdvertisementManager::OnVantorAdsRewardedVideoLoadedEvent() {
    return Shared().rewardedLoaded;
}
AdsNotification<const std::string&, const std::string&>&
VTAdvertisementManager::OnVantorAdsRewardedVideoFailedEvent() {
    return Shared().rewardedFailed;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsRewardedVideoShownEvent() {
    return Shared().rewardedShown;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsRewardedVideoClickedEvent() {
    return Shared().rewardedClicked;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsRewardedVideoFailedToPlayEvent() {
    return Shared().rewardedFailedToPlay;
}
AdsNotification<const std::string&>&
VTAdvertisementManager::OnVantorAdsRewardedVideoReceivedRewardEvent() {
    return Shared().rewardedReceivedReward;
}
AdsNotification<>& VTAdvertisementManager::OnVantorAdsRewardedVideoClosedEvent() {
    return Shared().rewardedClosed;
}
AdsNotification<const std::string&>&
VTAdvertisementManager::OnVantorAdsRewardedVideoLeavingApplicationEvent() {
    return Shared().rewardedLeavingApplication;
}
AdsNotification<>& VTAdvertisementManager::OnAnalyticsSdkInitialized() {
    return Shared().analyticsInitialized;
}

// Can be called from any thread once the manager has woken. The action never runs inside this
// call, even on the main thread, but when the surviving manager next drains the queue. An empty
// function is dropped here, as calling it would throw.
void VTAdvertisementManager::ExecuteOnMainThread(std::function<void()> action) {
    if (!action)
        return;
    Shared().actions.Enqueue(std::move(action));
}

// ---- Life -----------------------------------------------------------------------------------

void VTAdvertisementManager::Describe(Engine::Fields<VTAdvertisementManager>& f) {
    f("isRateUsEnabled", &VTAdvertisementManager::isRateUsEnabled);
}

// Defaulted in the source file, where the types behind the manager's owning pointers are complete,
// as unique_ptr needs that to delete them.
VTAdvertisementManager::~VTAdvertisementManager() = default;

// Looks first at the registered instance, then for a manager that exists in the run but has not
// registered itself yet, and creates one only when both fail. The slot is not written here; OnWake
// does that.
VTAdvertisementManager& VTAdvertisementManager::Instance() {
    auto& slot = Engine::InstanceOf<VTAdvertisementManager>();
    if (VTAdvertisementManager* manager = slot.Get())
        return *manager;
    Engine::Runtime& runtime = Engine::Runtime::Get();
    if (auto* found = runtime.FindFirst<VTAdvertisementManager>())
        return *found;
    Engine::Object& object = runtime.CreateObject("VTAdvertisementManager");
    return object.AddComponent<VTAdvertisementManager>();
}

Platform::AdMediation& VTAdvertisementManager::Mediation() const {
    return Platform::AdMediation::Instance();
}

float VTAdvertisementManager::Now() const {
    return static_cast<float>(GetTime().RealtimeSinceStartup());
}

int32_t VTAdvertisementManager::CurrentLevel() const {
    return KestruneSDK::MonitoringUtils::GetInstance().CurrentLevelOrEmpty().level;
}

void VTAdvertisementManager::OnWake() {
    // The subscription is made before the check for a second instance, so a duplicate holds one
    // too. That is why OnDestroyed removes it before testing survivor.
    levelCompletedSubscription =
        Kestrune::OnLevelCompleted().Subscribe([this] { OnLevelCompleted(); });

    auto& slot = Engine::InstanceOf<VTAdvertisementManager>();
    if (VTAdvertisementManager* other = slot.Get(); other && other != this) {
        // A duplicate leaves with survivor still false, which keeps OnStart and OnUpdate from
        // doing anything if they run before the object is gone.
        Engine::Destroy(GetObject());
        return;
    }
    slot = this;
    survivor = true;
    GetRuntime().KeepAcrossLoads(GetObject());
    // Called only for its effect: it creates and publishes the static state on the main thread, so
    // that other threads can find it from here on.
    Shared();
    ids = VantorMediationIds::Load(GetRuntime());

    // Without a core the adapters stay unset. Later steps test for that: the analytics start is
    // skipped with a log line, and the ready event goes out without waiting for an attribution id.
    if (KestruneCore* core = KestruneCore::Instance()) {
        attributionAdapter = core->Attribution();
        socialNetworkAdapter = core->SocialNetwork();
        parentPublisherAdapter = core->FindAdapter<Platform::ITolvoPublishingKestruneAdapter>();
        analyticsAdapter = core->Analytics();
    }
    MediationVersionReporter::ReportVersionsToCrashReporter();
    InitAnalyticsSdk();
    VantorAdsAndroid::Init();
}

void VTAdvertisementManager::OnStart() {
    if (!survivor)
        return;
    KestruneCore* core = KestruneCore::Instance();
    isAdFreeDay = core && core->CheckAdFreePeriod();
    // The text only goes into the log line about the start; it does not change how the mediation
    // is set up.
    InitMediation("consent_disabled");
    if (isRateUsEnabled)
        InitRateUs();
}

void VTAdvertisementManager::OnUpdate() {
    if (!survivor)
        return;
    std::function<void()> action;
    // Runs until the queue is empty, so an action queued by another action still runs in this
    // frame. An action that queued itself again each time would keep the loop from ending.
    while (Shared().actions.TryDequeue(action)) {
        // The exception is caught for each action, so one that fails is logged and those behind it
        // still run.
        try {
            action();
        } catch (const std::exception& e) {
            KestruneLog::LogError(EventsTag, std::string("Main thread action failed: ") + e.what());
        }
    }
}

void VTAdvertisementManager::OnDestroyed() {
    // Everything down to the survivor test also runs for a duplicate, which subscribed in OnWake
    // before it was turned away.
    Kestrune::OnLevelCompleted().Unsubscribe(levelCompletedSubscription);
    // The timer's callback holds a plain pointer to this manager, so it has to stop before the
    // object goes away.
    if (rateUsTimer)
        rateUsTimer->Stop();
    if (intTimer)
        intTimer->Stop();
    if (bannerDelayTimer)
        bannerDelayTimer->Stop();
    // The listener and the compliance subscriptions belong to the surviving manager, so a
    // duplicate must not detach them when it goes.
    if (!survivor)
        return;
    // Set only once InitMediation has attached this manager, so a manager that never got that far
    // leaves the SDK's listener alone.
    if (listening)
        Mediation().SetListener(nullptr);
    auto& compliance = KestruneSDK::KestruneComplianceManager::GetInstance(nullptr);
    compliance.OnCCPAStateChangeEvent().Unsubscribe(ccpaSubscription);
    compliance.OnGDPRStateChangeEvent().Unsubscribe(gdprSubscription);
}

// ---- Configuration --------------------------------------------------------------------------

void VTAdvertisementManager::init(bool) {
    // The flag is ignored. Passing nullopt makes Init use the default AdInitConfig.
    Init(std::nullopt);
}

void VTAdvertisementManager::Init(std::optional<AdInitConfig> config) {
    // The test is repeated in InitInternal. It is needed here as well, because otherwise a second
    // call would replace the load choices and send "ads_init" again before being stopped.
    if (isConfigured) {
        KestruneLog::Log(MediationTag, "Ads manager already configured; keeping its first setup");
        return;
    }
    // After Init the choices always hold a value. They stay empty when only InitInternal ran, and
    // LoadAdsAfterInitialization then loads an interstitial and a rewarded ad but no banner.
    adInitConfig = config.value_or(AdInitConfig{});
    Params parameters = Params::New();
    parameters.Set("load_interstitial", adInitConfig->loadInterstitial ? 1 : 0);
    parameters.Set("load_rewarded", adInitConfig->loadRewarded ? 1 : 0);
    parameters.Set("load_banner", adInitConfig->loadBanner ? 1 : 0);
    Kestrune::Event("ads_init", -1, parameters);
    InitInternal("", false);
}

// Both arguments are ignored; the setup comes from the built-in ids, the open response and the
// remote configuration.
void VTAdvertisementManager::InitInternal(std::string_view, bool) {
    // A second run of this step (a second facade, the core's ads adapter) would rebuild the
    // chains and re-read the retry periods and eCPM windows, dropping what the loads learnt.
    if (isConfigured) {
        KestruneLog::Log(MediationTag, "Ads manager already configured; keeping its first setup");
        return;
    }
    isConfigured = true;
    appKey = ids.SdkKey;
    KestruneCore* core = KestruneCore::Instance();
    const KestruneSDK::OpenResponse* open = core ? core->GetOpenResponse() : nullptr;
    // Null when the core, its open response or the ad section is missing. The bid floor flags then
    // keep their values, no post-bid chain is built and the default retry periods apply.
    const KestruneSDK::AdConfig* adConfig = open && open->ad_config ? &*open->ad_config : nullptr;

    if (adConfig) {
        nlohmann::json config = nlohmann::json::parse(adConfig->json, nullptr, false);
        if (config.is_object()) {
            isBidFloorEnabled = JsonFlag(config, "bidfloor_enabled");
            isBidFloorIntEnabled = JsonFlag(config, "bidfloor_int_enabled");
            isBidFloorRwEnabled = JsonFlag(config, "bidfloor_rw_enabled");
            isBidFloorTestFlowEnabled = JsonFlag(config, "bidfloor_test_flow_enabled");
        }
    }
    // Has to run before the units are chosen below, because it clears the test flow flag when a
    // test id is missing, and that flag decides which set of tier ids is taken.
    ValidateBidFloorTestIds();

    RemoteConfig& remote = RemoteConfig::GetInstance();
    auto unitOr = [&](std::string_view key, const std::string& builtIn) {
        std::string value = remote.Get(key, builtIn);
        // A remote value that is present but empty counts as not set, so it cannot blank out a
        // built-in id.
        return value.empty() ? builtIn : value;
    };
    bannerAdUnit = unitOr("vt_custom_banner_ad_unit_id_android", ids.BannerAdUnitAndroid);
    interstitialAdUnit =
        unitOr("vt_custom_interstitial_ad_unit_id_android", ids.InterstitialAdUnitAndroid);
    rewardedVideoAdUnit =
        unitOr("vt_custom_rewarded_ad_unit_id_android", ids.RewardedAdUnitAndroid);

    if (isBidFloorTestFlowEnabled) {
        interstitialHighAdUnit = ids.TestInterstitialHighAdUnitAndroid;
        interstitialMidAdUnit = ids.TestInterstitialMidAdUnitAndroid;
        interstitialNormalAdUnit = ids.TestInterstitialNormalAdUnitAndroid;
        rewardedVideoHighAdUnit = ids.TestRewardedHighAdUnitAndroid;
        rewardedVideoMidAdUnit = ids.TestRewardedMidAdUnitAndroid;
        rewardedVideoNormalAdUnit = ids.TestRewardedNormalAdUnitAndroid;
    } else {
        interstitialHighAdUnit = ids.InterstitialHighAdUnitAndroid;
        interstitialMidAdUnit = ids.InterstitialMidAdUnitAndroid;
        interstitialNormalAdUnit = ids.InterstitialNormalAdUnitAndroid;
        rewardedVideoHighAdUnit = ids.RewardedHighAdUnitAndroid;
        rewardedVideoMidAdUnit = ids.RewardedMidAdUnitAndroid;
        rewardedVideoNormalAdUnit = ids.RewardedNormalAdUnitAndroid;
    }

    if (adConfig)
        InitializePostBidFlow();

    const std::vector<std::string> periods =
        adConfig ? adConfig->GetList("retry_periods", defaultTimerList) : defaultTimerList;
    // The list is made anew, so periods from an earlier value are not kept in front of these.
    timers.emplace();
    for (const std::string& text : periods) {
        // Text that is not a number becomes 0 but keeps its place, so later periods do not move
        // up: "2", "x", "8" gives 2, 0, 8.
        timers->push_back(KestruneSDK::InvariantNumber::ParseInt32(text).value_or(0));
    }

    revenueForwardingUtils = &Utils::RevenueForwardingUtils::GetInstance(
        remote.GetDouble("rev_fw_threshold", 1000),
        remote.GetInt("rev_fw_frequency_percentage", 10));
    ltvManager = &Utils::LtvManager::GetInstance();
    LoadPersistedRecentEcpms();
}

void VTAdvertisementManager::InitializePostBidFlow() {
    KestruneCore* core = KestruneCore::Instance();
    const KestruneSDK::OpenResponse* open = core ? core->GetOpenResponse() : nullptr;
    if (!open || !open->ad_config)
        return;
    const std::string& json = open->ad_config->json;

    // Ties a section's key to its three slot ids and to the members it fills. The references let
    // one loop write the interstitial and the rewarded members alike.
    struct Format {
        std::string_view key;
        const std::string *a, *b, *c;
        std::optional<Utils::PostBidConfig>& config;
        std::unique_ptr<Utils::PostBidAdUnitManager>& manager;
        bool interstitial;
    };
    Format formats[] = {
        {"postbid_interstitial", &ids.PostbidInterstitialAdUnitAAndroid,
         &ids.PostbidInterstitialAdUnitBAndroid, &ids.PostbidInterstitialAdUnitCAndroid,
         interstitialPostBidConfig, interstitialPostBidManager, true},
        {"postbid_rewarded", &ids.PostbidRewardedAdUnitAAndroid, &ids.PostbidRewardedAdUnitBAndroid,
         &ids.PostbidRewardedAdUnitCAndroid, rewardedPostBidConfig, rewardedPostBidManager, false},
    };
    for (Format& format : formats) {
        std::string error;
        auto section = Utils::PostbidAdunitsConfig::Read(json, format.key, &error);
        // An error does not end the setup of this format. With members of the wrong kind the
        // section is still there and the chain is built from what could be read.
        if (!error.empty())
            KestruneLog::LogError(PostBidTag, "Ad configuration: " + error);
        auto chain = Utils::PostbidResolvedChain::TryFromAdChain(section, *format.a, *format.b,
                                                                 *format.c, format.key);
        // The config is stored even when it is switched off, so after this step the optional holds
        // a value and PostBidEnabled tells whether a chain runs.
        format.config = Utils::PostbidResolvedChain::BuildConfig(chain);
        // An earlier manager is dropped before the test, so a format without a chain is left with
        // a null manager.
        format.manager.reset();
        if (!format.config->PostBidEnabled)
            continue;
        // The constructor takes the config by value, so the manager works on its own copy.
        // Retries, eCPMs and stepped multipliers change there, while the member config keeps its
        // starting values.
        format.manager = std::make_unique<Utils::PostBidAdUnitManager>(*format.config);
        const bool interstitial = format.interstitial;
        // Captures the flag by value and not the loop's entry, since the callback outlives the
        // local array of formats. The SDK is looked up again at each call.
        format.manager->OnApplyFloorPrice = [interstitial](const std::string& id,
                                                           const std::string& key,
                                                           const std::string& floor) {
            Platform::AdMediation& sdk = Platform::AdMediation::Instance();
            if (interstitial) {
                sdk.SetInterstitialExtraParameter(id, key, floor);
                KestruneLog::Log(PostBidTag, "Applied interstitial eCPM floor: unit " + id + " : " +
                                                 floor + "$");
            } else {
                sdk.SetRewardedAdExtraParameter(id, key, floor);
                KestruneLog::Log(PostBidTag,
                                 "Applied rewarded eCPM floor: unit " + id + " : " + floor + "$");
            }
        };
    }
}

// The optional is empty before the setup, holds a config with PostBidEnabled false when the chain
// is off, and has a manager only when it is on; all three are tested, so the answer is right at
// any time.
bool VTAdvertisementManager::IsInterstitialPostBidActive() const {
    return interstitialPostBidConfig && interstitialPostBidConfig->PostBidEnabled &&
           interstitialPostBidManager;
}

bool VTAdvertisementManager::IsRewardedPostBidActive() const {
    return rewardedPostBidConfig && rewardedPostBidConfig->PostBidEnabled && rewardedPostBidManager;
}

// Null unless the chain is active, so callers can test the pointer alone and need no second check
// of the configuration.
Utils::PostBidAdUnitManager* VTAdvertisementManager::InterstitialChain() const {
    return IsInterstitialPostBidActive() ? interstitialPostBidManager.get() : nullptr;
}

Utils::PostBidAdUnitManager* VTAdvertisementManager::RewardedChain() const {
    return IsRewardedPostBidActive() ? rewardedPostBidManager.get() : nullptr;
}

// The order of the tests sets the priority: an active chain wins over bid floor tiers, and tiers
// need both the general flag and the interstitial one. With just one of the two, the format uses
// its single unit.
VTAdvertisementManager::UnitMode VTAdvertisementManager::InterstitialMode() const {
    if (IsInterstitialPostBidActive())
        return UnitMode::Chain;
    if (isBidFloorEnabled && isBidFloorIntEnabled)
        return UnitMode::Tiers;
    return UnitMode::Single;
}

VTAdvertisementManager::UnitMode VTAdvertisementManager::RewardedMode() const {
    // The same priority as for interstitials, with the rewarded chain and the rewarded tier flag.
    if (IsRewardedPostBidActive())
        return UnitMode::Chain;
    if (isBidFloorEnabled && isBidFloorRwEnabled)
        return UnitMode::Tiers;
    return UnitMode::Single;
}

// One id out of the three is enough. Code that uses the list therefore has to skip empty entries
// itself, as InitMediation and AddUnitIdsToStatus do.
bool VTAdvertisementManager::IsIntBidFloorAdUnitIdsOk() const {
    return !(interstitialHighAdUnit.empty() && interstitialMidAdUnit.empty() &&
             interstitialNormalAdUnit.empty());
}

bool VTAdvertisementManager::IsRwBidFloorAdUnitIdsOk() const {
    return !(rewardedVideoHighAdUnit.empty() && rewardedVideoMidAdUnit.empty() &&
             rewardedVideoNormalAdUnit.empty());
}

// Checks the six test ids when the test flow is on. One empty id is enough to switch the flow off
// for both formats, so InitInternal then takes the regular tiers and not a mix. The event lists
// each missing name, separated by commas.
bool VTAdvertisementManager::ValidateBidFloorTestIds() {
    if (!isBidFloorTestFlowEnabled)
        return true;
    const std::pair<std::string_view, const std::string*> testIds[] = {
        {"TestInterstitialHighAdUnitAndroid", &ids.TestInterstitialHighAdUnitAndroid},
        {"TestInterstitialMidAdUnitAndroid", &ids.TestInterstitialMidAdUnitAndroid},
        {"TestInterstitialNormalAdUnitAndroid", &ids.TestInterstitialNormalAdUnitAndroid},
        {"TestRewardedHighAdUnitAndroid", &ids.TestRewardedHighAdUnitAndroid},
        {"TestRewardedMidAdUnitAndroid", &ids.TestRewardedMidAdUnitAndroid},
        {"TestRewardedNormalAdUnitAndroid", &ids.TestRewardedNormalAdUnitAndroid},
    };
    std::string missing;
    for (const auto& [name, value] : testIds) {
        if (!value->empty())
            continue;
        if (!missing.empty())
            missing += ",";
        missing += name;
    }
    if (missing.empty()) {
        // Sent only when the flow is on and complete; with the flow off the method returns earlier
        // without an event.
        Kestrune::Event("bidfloor_test_flow_enabled", -1);
        return true;
    }
    KestruneLog::Log(BidFloorValidationTag,
                     "Bid floor test flow disabled due to missing IDs: " + missing);
    Params parameters = Params::New();
    parameters.Set("missing_ids", missing);
    Kestrune::Event("bidfloor_test_flow_disabled", -1, parameters);
    isBidFloorTestFlowEnabled = false;
    return false;
}

// ---- Starting the mediation SDK ---------------------------------------------------------

void VTAdvertisementManager::InitMediation(std::string_view message) {
    KestruneCore* core = KestruneCore::Instance();
    const KestruneSDK::OpenResponse* open = core ? core->GetOpenResponse() : nullptr;
    // This return comes before the start is marked, so a later call can still start the mediation
    // if the setting is then off.
    if (open && open->internal_config && open->internal_config->ads_disabled) {
        KestruneLog::Log(MediationTag, "Ads are disabled via config");
        return;
    }
    if (hasInitMediationStarted) {
        KestruneLog::Log(MediationTag, "Mediation initialization already started");
        return;
    }
    KestruneLog::Log(MediationTag,
                     "Starting mediation initialization with consent: " + std::string(message));
    isMediationInitialized = false;
    // Marked before any SDK call, so a second call stops at the test above and does not attach the
    // listener or subscribe to the consent changes twice.
    hasInitMediationStarted = true;

    Platform::AdMediation& sdk = Mediation();
    if (isBidFloorEnabled) {
        // One SDK-wide value: set per format, the rewarded tiers would replace the interstitial
        // ones, and those would be bid against each other again.
        std::string tierIds;
        // Appends the ids that are set, with commas only between them: "h", "" and "n" give "h,n".
        // The comma depends on the text gathered so far, so the rewarded ids join on correctly
        // after the interstitial ones.
        auto add = [&tierIds](bool usable, std::initializer_list<const std::string*> ids) {
            if (!usable)
                return;
            for (const std::string* id : ids) {
                if (id->empty())
                    continue;
                if (!tierIds.empty())
                    tierIds += ",";
                tierIds += *id;
            }
        };
        add(IsIntBidFloorAdUnitIdsOk(),
            {&interstitialHighAdUnit, &interstitialMidAdUnit, &interstitialNormalAdUnit});
        add(IsRwBidFloorAdUnitIdsOk(),
            {&rewardedVideoHighAdUnit, &rewardedVideoMidAdUnit, &rewardedVideoNormalAdUnit});
        if (!tierIds.empty())
            sdk.SetExtraParameter("disable_b2b_ad_unit_ids", tierIds);
    }
    // Without an app id the partner is not touched at all. With one, it is started and told the
    // platform name of the mediation before the mediation itself starts.
    if (!ids.PreBidAppIdAndroid.empty()) {
        Platform::PreBidPartner& preBid = Platform::PreBidPartner::Instance();
        preBid.Start(ids.PreBidAppIdAndroid);
        preBid.SetAdNetwork(sdk.PlatformName());
        preBid.SetRichMediaPolicy(Platform::RichMediaPolicy::Custom);
        preBid.SetSupportedRichMediaVersions({"1.0", "2.0", "3.0"});
    }
    // The key comes from InitInternal and has to be set before InitializeSdk is called below.
    sdk.SetSdkKey(appKey);
    sdk.SetVerboseLogging(
        RemoteConfig::GetInstance().GetBool("quorvex_ads_verbose_logging_enabled", false));
    // Runs as a routine beside the start, because the attribution id may arrive much later and the
    // mediation does not wait for it.
    StartRoutine(AttributionIdWhenReady());
    SetSegmentTargeting();

    sdk.InitializeSdk();
    sdk.SetListener(this);
    // Remembered so that OnDestroyed detaches the listener only if this manager attached it.
    listening = true;

    auto& compliance = KestruneSDK::KestruneComplianceManager::GetInstance(open);
    // Both handlers hold a plain pointer to this manager, so the subscription ids are kept for
    // OnDestroyed to remove them.
    ccpaSubscription = compliance.OnCCPAStateChangeEvent().Subscribe(
        [this](bool accepted) { OnOnCCPAStateChangeEvent(accepted); });
    gdprSubscription = compliance.OnGDPRStateChangeEvent().Subscribe(
        [this](bool accepted) { OnOnGDPRStateChangeEvent(accepted); });
}

Engine::Routine VTAdvertisementManager::CheckIdfaStatus() {
    IdfaConsentResult& consent = IdfaConsentResult::Instance();
    // Looks once a frame until the consent is resolved. If the mediation was started in the
    // meantime, the call below ends at InitMediation's own test and starts nothing.
    while (consent.GetStatus() != IdfaConsentResult::Status::Resolved) {
        co_await Engine::WaitNextFrame();
    }
    InitMediation(consent.GetIdfaResultValue());
}

// Tests the condition of each category in the configured segments against facts about the player,
// and gives the matched category ids to the mediation, grouped by segment. The collection is sent
// once after the loop, so an exception on the way leaves the mediation without a partly built one.
void VTAdvertisementManager::SetSegmentTargeting() {
    KestruneCore* core = KestruneCore::Instance();
    const KestruneSDK::OpenResponse* open = core ? core->GetOpenResponse() : nullptr;
    try {
        nlohmann::json config;
        if (open && !open->segment_config_json.empty()) {
            // Unlike the parse in InitInternal, this one throws on malformed text; the handler at
            // the end of the method logs it and the start goes on without segments.
            config = nlohmann::json::parse(open->segment_config_json);
        }
        // Points into config, which has to stay alive and unchanged until the loop below is done.
        const nlohmann::json* segments = nullptr;
        if (config.is_object() && config.contains("segments") && !config["segments"].is_null()) {
            segments = &config["segments"];
            if (!segments->is_array())
                throw std::runtime_error("segments is not a list");
        }
        if (!segments || segments->empty()) {
            KestruneLog::Log(MediationTag, "Invalid segment configuration");
            return;
        }

        Utils::LtvManager& ltv = Utils::LtvManager::GetInstance();
        KestruneSDK::MetaDataUtils& meta = KestruneSDK::MetaDataUtils::GetInstance();
        ExpressionParser::Context context;
        context["isBuyer"] = ltv.IsBuyer();
        context["level"] = meta.GetCurrentLevel();
        context["totalInterstitialCount"] = meta.GetTotalInterstitialCount();
        context["totalRewardedCount"] = meta.GetTotalRewardedCount();
        // Divides the stored milliseconds down to whole minutes, so conditions compare minutes:
        // 150,000 gives 2.
        context["timespend"] = static_cast<int64_t>(
            KestruneSDK::Utils::ReadLongFromFile(KestruneSDK::VantorEventUtils::TimeSpendFile, 0) /
            60'000);
        context["ltv"] = ltv.LifeTimeRevenue();

        ExpressionParser parser;
        std::vector<Platform::MediationSegment> collection;
        for (const nlohmann::json& group : *segments) {
            // A missing member falls back to the default given here, but one of the wrong type
            // throws and so ends the targeting for all groups, not just for this one.
            const std::string groupName = group.value("name", std::string());
            const int32_t segmentId = group.value("segmentId", 0);
            auto categories = group.find("categories");
            if (categories == group.end() || !categories->is_array() || categories->empty())
                continue;
            std::vector<int32_t> matched;
            for (const nlohmann::json& category : *categories) {
                const std::string condition = category.value("condition", std::string());
                // A category without a condition never matches; it is not taken as one that fits
                // everybody.
                if (condition.empty())
                    continue;
                // Categories do not exclude each other. The loop goes on after a match, so one
                // player can have several in the same segment.
                if (!parser.EvaluateExpression(context, condition))
                    continue;
                const int32_t categoryId = category.value("categoryId", 0);
                matched.push_back(categoryId);
                KestruneLog::Log(MediationTag, "User matched category '" +
                                                   category.value("name", std::string()) +
                                                   "' (ID: " + std::to_string(categoryId) +
                                                   ") in segment '" + groupName + "'");
            }
            // A segment in which nothing matched is left out, so the collection holds no entry
            // with an empty list.
            if (matched.empty())
                continue;
            std::string list;
            for (size_t i = 0; i < matched.size(); ++i) {
                if (i > 0)
                    list += ", ";
                list += std::to_string(matched[i]);
            }
            collection.push_back({segmentId, matched});
            KestruneLog::Log(MediationTag, "Added segment '" + groupName +
                                               "' (ID: " + std::to_string(segmentId) +
                                               ") with categories: " + list);
        }
        if (collection.empty()) {
            KestruneLog::Log(MediationTag,
                             "No matching categories found for user in any segment group");
            return;
        }
        Mediation().SetSegmentCollection(collection);
        KestruneLog::Log(MediationTag, "Successfully set segment collection");
    } catch (const std::exception& e) {
        KestruneLog::LogError(MediationTag, std::string("Error in segment targeting: ") + e.what());
    }
}

Engine::Routine VTAdvertisementManager::AttributionIdWhenReady() {
    // Without an attribution adapter the routine ends at once, as it would otherwise wait for an
    // id that nothing here asks for.
    if (!attributionAdapter)
        co_return;
    // The core is looked up at each check and again after the wait, because it may be created or
    // go away while the routine sleeps and a pointer kept across the wait could be stale.
    co_await Engine::WaitUntil([] {
        KestruneCore* core = KestruneCore::Instance();
        return core && !core->attribution.adid.empty();
    });
    KestruneCore* core = KestruneCore::Instance();
    if (!core)
        co_return;
    // Joins the two ids with a bar, so "u1" and "a9" give "u1|a9". It is set only now because the
    // second part is known no earlier.
    Mediation().SetUserId(core->userId + "|" + core->attribution.adid);
}

// ---- Mediation ready --------------------------------------------------------------------

void VTAdvertisementManager::AddUnitIdsToStatus(std::map<std::string, bool, std::less<>>& status,
                                                const std::vector<std::string>& unitIds,
                                                bool interstitial, std::string_view tag,
                                                std::string_view errorPrefix) {
    Platform::AdMediation& sdk = Mediation();
    for (const std::string& id : unitIds) {
        // A tier without an id is passed over, so the status map never gets an empty key.
        if (id.empty())
            continue;
        // The SDK's own retries are switched off for each unit, since the manager decides itself
        // when a unit is requested again; both together would give double requests.
        if (interstitial) {
            sdk.SetInterstitialExtraParameter(id, "disable_auto_retries", "true");
        } else {
            sdk.SetRewardedAdExtraParameter(id, "disable_auto_retries", "true");
        }
        // Each unit starts as not ready. emplace leaves an existing entry as it is, so two slots
        // with the same id share one entry and the second is only logged.
        if (!status.emplace(id, false).second) {
            KestruneLog::LogError(
                tag, std::string(errorPrefix) +
                         "An item with the same key has already been added. Key: " + id);
        }
    }
}

void VTAdvertisementManager::OnSdkInitializedEvent() {
    // A second ready report would start a second round of first loads and restart the
    // mediation's clocks.
    if (isMediationInitialized) {
        KestruneLog::Log(MediationTag, "Mediation already reported ready; nothing restarts");
        return;
    }
    // Copies the unit ids in chain order; a null chain gives an empty list.
    auto chainIds = [](const Utils::PostBidAdUnitManager* chain) {
        std::vector<std::string> out;
        if (chain) {
            for (const auto& unit : chain->Config.Units)
                out.push_back(unit.Id);
        }
        return out;
    };
    // The chain comes first and the tiers only without it, the same priority as in
    // InterstitialMode. In single-unit mode the map gets no entries here.
    if (interstitialPostBidManager && !interstitialPostBidManager->Config.Units.empty()) {
        AddUnitIdsToStatus(interstitialAdUnitIdStatus, chainIds(interstitialPostBidManager.get()),
                           true, PostBidTag, "Error adding interstitial ad unit IDs: ");
    } else if (isBidFloorEnabled && IsIntBidFloorAdUnitIdsOk()) {
        AddUnitIdsToStatus(
            interstitialAdUnitIdStatus,
            {interstitialHighAdUnit, interstitialMidAdUnit, interstitialNormalAdUnit}, true,
            EventsTag, "Error adding interstitial ad unit IDs: ");
    }
    // Rewarded units are chosen separately, so one format can run a chain while the other uses
    // tiers.
    if (rewardedPostBidManager && !rewardedPostBidManager->Config.Units.empty()) {
        AddUnitIdsToStatus(rewardedAdUnitIdStatus, chainIds(rewardedPostBidManager.get()), false,
                           PostBidTag, "Error adding rewarded ad unit IDs: ");
    } else if (isBidFloorEnabled && IsRwBidFloorAdUnitIdsOk()) {
        AddUnitIdsToStatus(
            rewardedAdUnitIdStatus,
            {rewardedVideoHighAdUnit, rewardedVideoMidAdUnit, rewardedVideoNormalAdUnit}, false,
            EventsTag, "Error adding rewarded ad unit IDs: ");
    }

    // The routine waits a real second before its first request, so the ready flag and the clocks
    // set below are in place by the time an ad is asked for.
    StartRoutine(LoadAdsAfterInitialization());
    isMediationInitialized = true;
    lastRewardedPresenceAt = Now();
    mediationInitializeTime = KestruneSDK::Utils::Timestamp();
    StartRoutine(SendSdkInitEvents());
    if (RemoteConfig::GetInstance().GetBool("max_mediation_debugger_enabled", false)) {
        Mediation().ShowMediationDebugger();
    }
}

Engine::Routine VTAdvertisementManager::LoadAdsAfterInitialization() {
    // The rules for showing ads are set up before the first wait, ahead of any request. The
    // requests themselves are spaced a second apart, interstitial first and then rewarded.
    InitInterstitialRules();
    InitBannerRules();
    co_await Engine::WaitRealSeconds(1.0f);

    if (!adInitConfig || adInitConfig->loadInterstitial) {
        std::string unit = interstitialAdUnit;
        // Takes the first unit of the whole chain, the one that loads without a floor, and not the
        // start of the current cycle. If there is none, the single unit chosen above stays.
        if (Utils::PostBidAdUnitManager* chain = InterstitialChain()) {
            if (auto* first = chain->GetChainFirstUnit())
                unit = first->Id;
        } else if (isBidFloorEnabled) {
            KestruneLog::Log(BidFloorTag, "First Request - high");
            // The general flag alone is not enough for the high tier; with the interstitial flag
            // off the request goes to the single unit.
            unit = isBidFloorIntEnabled ? interstitialHighAdUnit : interstitialAdUnit;
        }
        RequestInterstitial(unit);
    }
    co_await Engine::WaitRealSeconds(1.0f);

    if (!adInitConfig || adInitConfig->loadRewarded) {
        std::string unit = rewardedVideoAdUnit;
        if (Utils::PostBidAdUnitManager* chain = RewardedChain()) {
            if (auto* first = chain->GetChainFirstUnit())
                unit = first->Id;
        } else if (isBidFloorEnabled && isBidFloorRwEnabled) {
            unit = rewardedVideoHighAdUnit;
        }
        // Only the first unit is requested here. Further units of a chain or tier list are not
        // part of this routine.
        RequestRewardedAd(unit);
    }
    // A banner needs explicit load choices, while the other two formats also load without any.
    if (adInitConfig && adInitConfig->loadBanner)
        loadBanner(false);
    bannerBackgroundColor = "#ffffff";
}

Engine::Routine VTAdvertisementManager::SendSdkInitEvents() {
    // Gives the attribution id a limited time, one second unless configured otherwise, before the
    // ready event and notification go out. They go out in every case: with the id, after the
    // timeout, or at once when there is no core or adapter.
    const float timeout = RemoteConfig::GetInstance().GetFloat("adjust_adid_timeout", 1.0f);
    KestruneCore* core = KestruneCore::Instance();
    if (core && attributionAdapter) {
        // The answer may come after this routine has given up or after the core is gone, so the
        // callback goes through a reference it can test. A late id is still stored, and
        // AttributionIdWhenReady can pick it up.
        Engine::Ref<KestruneCore> coreRef = core;
        attributionAdapter->RequestAttributionId([coreRef](const std::string& id) {
            if (KestruneCore* c = coreRef.Get(); c && !id.empty())
                c->attribution.adid = id;
        });
        const double start = GetTime().RealtimeSinceStartup();
        // Ends when the id is there, the core is gone or the time is up. With a limit of 1 and a
        // start at 12.0, the last case comes in the first frame at or after 13.0.
        while (true) {
            KestruneCore* live = coreRef.Get();
            if (!live || !live->attribution.adid.empty())
                break;
            if (GetTime().RealtimeSinceStartup() - start >= timeout) {
                KestruneLog::LogError(MediationTag, "Fetching the attribution id timed out after " +
                                                        AdsText::General(timeout) + " seconds");
                break;
            }
            co_await Engine::WaitNextFrame();
        }
    }
    Kestrune::Event("OnSdkInitializedEvent", -1);
    OnVantorAdsSdkInitializedEvent().Invoke();
}

// ---- Analytics SDK ------------------------------------------------------------------------

void VTAdvertisementManager::InitAnalyticsSdk() {
    if (!analyticsAdapter) {
        KestruneLog::OnCrashReporterUnavailable(
            "the analytics adapter is missing, so the analytics SDK start was skipped");
        return;
    }
    // The SDK may answer after this manager was destroyed, so the callback tests a reference and
    // does not capture this.
    Engine::Ref<VTAdvertisementManager> self = this;
    analyticsAdapter->Initialize([self] {
        VTAdvertisementManager* manager = self.Get();
        if (!manager || !manager->analyticsAdapter)
            return;
        Platform::AnalyticsSdk* analytics = manager->analyticsAdapter;
        KestruneLog::Log(AnalyticsTag, "Analytics SDK initialized");
        OnAnalyticsSdkInitialized().Invoke();
        analytics->SetCollectionEnabled(true);
        // Captures nothing and checks for a current run first, because the id can arrive after the
        // run has ended, when no event could be sent.
        analytics->GetAppInstanceId([](const std::string& id) {
            if (id.empty() || !Engine::Runtime::Current())
                return;
            Params parameters = Params::New();
            parameters.Set("firebaseId", id);
            Kestrune::Event("kestrune_firebase_user_id", -1, parameters);
            KestruneLog::Log(AnalyticsTag, "Analytics instance id: " + id);
        });

        KestruneCore* core = KestruneCore::Instance();
        if (!core)
            return;
        // The crash reporter may be missing, which is why both uses below test the pointer; the
        // user id is set only when it is known.
        Platform::CrashReporter* crash = core->CrashReporter();
        if (crash && !core->userId.empty())
            crash->SetUserId(core->userId);
        const std::optional<std::string>& tag = RemoteConfig::GetInstance().GetTag();
        if (tag && !tag->empty())
            KestruneLog::LogCustomKey("user_tag", *tag);

        const auto* consent = core->FindAdapter<Platform::ConsentPlatform>();
        if (!consent) {
            KestruneLog::LogError(AnalyticsTag, "The consent platform adapter is missing");
            return;
        }
        if (RemoteConfig::GetInstance().GetBool("consent_mode_v2_enabled", false)) {
            // An empty optional means that there is no answer, and the SDK's setting is then left
            // alone. A refusal is a value of false and is passed on.
            if (std::optional<bool> granted = consent->AnalyticsConsent()) {
                analytics->SetAnalyticsConsent(*granted);
            }
        }
        // This consent applies without the remote switch above, which covers only the analytics
        // consent.
        if (std::optional<bool> granted = consent->CrashReportingConsent(); granted && crash) {
            crash->SetCollectionEnabled(*granted);
        }
    });
}

// ---- Rate us ----------------------------------------------------------------------------

void VTAdvertisementManager::InitRateUs() {
    // Reads the prompt's settings, then locks it until the player has played long enough in total.
    // It can run again: an earlier timer and an earlier repeat routine are stopped first, so two
    // countdowns or two repeats never run side by side.
    KestruneLog::Log(RateUsTag, "Initializing RateUs functionality");
    if (!isRateUsEnabled) {
        KestruneLog::Log(RateUsTag, "Rate Us disabled via remote config");
        return;
    }
    RemoteConfig& remote = RemoteConfig::GetInstance();
    rateUsDisplayInterval = remote.GetInt("quorvex_rate_us_display_interval", 100000);
    firstRateUsDisplayAfterStart = remote.GetInt("quorvex_rate_us_first_display_after_start", 600);
    firstRateUsLevelToDisplay = remote.GetInt("quorvex_rate_us_first_level_to_display", 10);
    rateUsLevelFrequency = remote.GetInt("quorvex_rate_us_level_frequency", 100000);
    rateUsShowLogic = remote.Get("quorvex_rate_us_display_logic", "level_based");
    firstRateUsDelay = remote.GetInt("quorvex_rate_us_first_delay", 600);

    if (rateUsTimer)
        rateUsTimer->Stop();
    rateUsTimer = std::make_unique<Platform::SystemTimer>(1000);
    const int64_t played =
        KestruneSDK::Utils::ReadLongFromFile(KestruneSDK::VantorEventUtils::TimeSpendFile, 0);
    // The time already played counts towards the delay. With a delay of 600 seconds and 240,000 ms
    // played, 360 are left; with 900,000 ms the result is -300 and the prompt is unlocked at once,
    // without a timer.
    rateUsRemainingTime = firstRateUsDelay - static_cast<int32_t>(played / 1000);
    if (rateUsRemainingTime > 0) {
        rateUsTimer->SetElapsed([this] { OnRateUsTimedEvent(); });
        rateUsTimer->Start();
        isRateUsLocked = true;
    } else {
        isRateUsLocked = false;
    }
    if (rateUsShowLogic == "incremental") {
        // Without this stop the earlier routine would go on starting successors of its own, and
        // only the newest could be stopped.
        if (rateUsIncrementalRoutine)
            StopRoutine(rateUsIncrementalRoutine);
        rateUsIncrementalRoutine = StartRoutine(
            RepeatShowRateUsIncremental(static_cast<float>(firstRateUsDisplayAfterStart)));
    }
}

Engine::Routine VTAdvertisementManager::RepeatShowRateUsIncremental(float delay) {
    co_await Engine::WaitSeconds(delay);
    // The call runs all the checks again, so a round that comes while the prompt is locked only
    // reports that and the next round tries once more.
    ShowRateUsIncremental();
    // A zero interval would ask every frame; the prompt then runs once, like a plain delay.
    if (rateUsDisplayInterval <= 0)
        co_return;
    // Each round starts its successor and stores it, so the member refers to the routine now
    // waiting and InitRateUs can stop it. Only the first round uses the start delay; the later
    // ones use the display interval.
    rateUsIncrementalRoutine =
        StartRoutine(RepeatShowRateUsIncremental(static_cast<float>(rateUsDisplayInterval)));
}

void VTAdvertisementManager::OnRateUsTimedEvent() {
    // The counter is tested before it goes down, so the lock opens one tick after it reaches zero:
    // from 2 the ticks give 1, then 0, and the third one stops the timer and unlocks.
    if (rateUsRemainingTime.load() <= 0) {
        if (rateUsTimer)
            rateUsTimer->Stop();
        isRateUsLocked = false;
        return;
    }
    rateUsRemainingTime.fetch_sub(1);
    isRateUsLocked = true;
}

void VTAdvertisementManager::OnLevelCompleted() {
    // The automatic prompt needs exactly "level_based". ShowRateUs is wider and treats any value
    // other than "incremental" as level based.
    if (isRateUsEnabled && rateUsShowLogic == "level_based")
        ShowRateUsLevelBased();
}

void VTAdvertisementManager::ShowRateUs() {
    if (!isRateUsEnabled) {
        KestruneLog::Log(RateUsTag, "Rate Us disabled via remote config");
        return;
    }
    if (rateUsShowLogic == "incremental") {
        ShowRateUsIncremental();
    } else {
        ShowRateUsLevelBased();
    }
}

// Tells whether the display interval has passed since the last prompt. It also updates
// timeSinceLastRateUsDisplayed, which the events report, but only when none of the early returns
// applies; otherwise they carry the earlier value.
bool VTAdvertisementManager::IsRateUsTimerReady(float now) {
    if (isRateUsLocked)
        return false;
    if (rateUsDisplayInterval == 0)
        return true;
    // Before the first prompt the last time is 0, which would read as a prompt at startup. With an
    // interval of 100000 and 700 seconds gone, 99300 would seem to remain; this return lets the
    // first prompt through.
    if (lastTimeRateUsDisplayed == 0 && now < static_cast<float>(rateUsDisplayInterval))
        return true;
    timeSinceLastRateUsDisplayed = now - lastTimeRateUsDisplayed;
    const float remaining =
        static_cast<float>(rateUsDisplayInterval) - timeSinceLastRateUsDisplayed;
    // Infinity has no integer value, and the conversion below would be undefined for it.
    if (std::isinf(remaining))
        return true;
    // The cast drops the fraction, so less than a full second left counts as ready: interval 300,
    // last prompt at 1000 and now 1299.5 leave 0.5, which becomes 0.
    return static_cast<int64_t>(remaining) <= 0;
}

// Combines a first level and a spacing in levels, where -1 switches a condition off. With both
// off, each level will do as long as the prompt is not locked.
bool VTAdvertisementManager::IsRateUsLevelReady() const {
    if (isRateUsLocked)
        return false;
    const int32_t level = CurrentLevel();
    const int32_t first = firstRateUsLevelToDisplay;
    const int32_t frequency = rateUsLevelFrequency;
    const int32_t last = lastLevelRateUsDisplayed;
    if (first == -1 && frequency == -1)
        return true;
    // Only the spacing counts here: with a frequency of 5 and a last prompt at level 10, level 15
    // is the first that passes.
    if (first == -1 && frequency >= 0)
        return level - last >= frequency;
    // The comparison is strict, so a first level of 10 means that the prompt can come from level
    // 11 on.
    if (frequency == -1 && first >= 0)
        return level > first;
    // With both set, the spacing is waived until a prompt was shown. For a first level of 10 and a
    // frequency of 5, level 11 passes, and after a prompt there the next is level 16.
    return (last <= 0 || level - last >= frequency) && level > first;
}

void VTAdvertisementManager::ShowRateUsLevelBased() {
    // Both checks run before the decision, so that the event below can report each of them, and
    // the timer check refreshes the elapsed time it sends.
    const bool levelReady = IsRateUsLevelReady();
    const bool timerReady = IsRateUsTimerReady(Now());
    if (levelReady && timerReady) {
        RequestRateUs();
        return;
    }
    KestruneLog::Log(RateUsTag, "LOCKED on ShowRateUs");
    Params parameters = Params::New();
    parameters.Set("is_level_ready", AdsText::Flag(levelReady));
    parameters.Set("is_timer_ready", AdsText::Flag(timerReady));
    parameters.Set("time_since_last_time_rate_us_displayed",
                   static_cast<double>(timeSinceLastRateUsDisplayed));
    parameters.Set("last_displayed_rate_us_time", static_cast<double>(lastTimeRateUsDisplayed));
    Kestrune::Event("RateUsEvent_NotShowCalled", CurrentLevel(), parameters);
}

void VTAdvertisementManager::ShowRateUsIncremental() {
    // The level plays no part in this mode; only the countdown lock and the interval can hold the
    // prompt back.
    const bool timerReady = IsRateUsTimerReady(Now());
    if (timerReady) {
        RequestRateUs();
        return;
    }
    KestruneLog::Log(RateUsTag, "LOCKED on ShowRateUs");
    Params parameters = Params::New();
    parameters.Set("is_timer_ready", AdsText::Flag(timerReady));
    parameters.Set("time_since_last_time_rate_us_displayed",
                   static_cast<double>(timeSinceLastRateUsDisplayed));
    parameters.Set("last_displayed_rate_us_time", static_cast<double>(lastTimeRateUsDisplayed));
    Kestrune::Event("RateUsEvent_NotShowCalled", CurrentLevel(), parameters);
}

void VTAdvertisementManager::RequestRateUs() {
    KestruneLog::Log(RateUsTag, "ShowRateUs called");
    Params parameters = Params::New();
    parameters.Set("time_since_last_time_rate_us_displayed",
                   static_cast<double>(timeSinceLastRateUsDisplayed));
    parameters.Set("last_displayed_rate_us_time", static_cast<double>(lastTimeRateUsDisplayed));
    // Sent before the store has answered, so this event counts requests and not prompts that were
    // really shown.
    Kestrune::Event("RateUsEvent_ShowCalled", CurrentLevel(), parameters);
    Engine::Ref<VTAdvertisementManager> self = this;
    KestruneSDK::KestruneStoreReview::RequestReview([self](bool shown) {
        VTAdvertisementManager* manager = self.Get();
        if (!manager)
            return;
        if (shown) {
            // Time and level move forward only when the prompt was shown. After a failed try the
            // next call is measured against the earlier values and need not wait for a new
            // interval.
            manager->lastTimeRateUsDisplayed = manager->Now();
            manager->lastLevelRateUsDisplayed = manager->CurrentLevel();
            KestruneLog::Log(RateUsTag, "Rate Us popup was shown successfully");
        } else {
            KestruneLog::Log(RateUsTag, "Rate Us popup couldn't be shown");
        }
    });
}

ENGINE_REGISTER_COMPONENT(VTAdvertisementManager, "VTAdvertisementManager");

}  // namespace VantorGames::Advertisements
