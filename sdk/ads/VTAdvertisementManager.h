#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/WallClock.h"
#include "platform/AdMediation.h"
#include "sdk/ads/AdsNotification.h"
#include "sdk/ads/PostBidAdUnitManager.h"
#include "sdk/ads/VantorMediationIds.h"
#include "sdk/services/AdPlacement.h"
#include "sdk/services/VantorInterstitialAd.h"
#include "sdk/services/VantorRewardedAd.h"

namespace KestruneSDK {
class Ilrd;
struct MediationAdInfo;
}  // namespace KestruneSDK

namespace Platform {
struct PreBidResponse;
struct PreBidError;
class AttributionSdk;
class AnalyticsSdk;
class SocialNetworkSdk;
class ITolvoPublishingKestruneAdapter;
class SystemTimer;
}  // namespace Platform

namespace VantorGames::Utils {
class RevenueForwardingUtils;
class LtvManager;
}  // namespace VantorGames::Utils

namespace VantorGames::Advertisements {

// The outcome of one rewarded show.
enum class VTRewardedAdResult { Failed = 0, Skipped = 1, Finished = 2 };
std::string_view ResultName(VTRewardedAdResult result);

// The answer of a pacing decision; events carry the member's name.
enum class AdShowResult {
    Allowed = 0,
    AdFreePeriod = 1,
    TimerCooldown = 2,
    LevelNotReached = 3,
    LevelFrequency = 4,
    FirstDelayLock = 5,
    BannerDelayLock = 6,
    InterstitialDisabled = 7,
    BannerDisabled = 8,
};
std::string_view ResultName(AdShowResult result);

// Which formats load by themselves once the mediation SDK is ready.
struct AdInitConfig {
    bool loadInterstitial = true;
    bool loadRewarded = true;
    bool loadBanner = false;
};

// The error record of an interstitial load failure as the notification carries it.
struct VTAdError {
    int32_t code = 0;
    std::string description;
};

// An interstitial shown in place of a rewarded ad, with the rewarded placement it serves.
struct ReplacementImpression {
    std::string adUnitId;
    std::string adUuid;
    std::string category;
    std::string source;
    std::string item;
    std::string reason;  // "ecpm" or "no_fill"
};

// The content of the file "recent_shown_ecpms".
struct RecentEcpmSnapshot {
    std::vector<double> interstitialEcpms;
    std::vector<double> rewardedEcpms;
};

// The advertising manager between the game's ad facade and the ad mediation SDK (with its
// pre-bid partner): it takes its ad units and switches from the built-in settings, remote
// configuration and the SDK core's ad configuration, starts the mediation SDK, keeps one
// interstitial and one rewarded ad loaded (a single unit, three bid-floor tiers or a post-bid
// chain), retries failed loads in real time, shows ads and turns the SDK's callbacks into
// results, notifications, ad events and revenue reports, runs the banner, the pacing rules
// and the rate-us prompt. One per run, made on first use and kept across scene loads; it
// drains its main-thread queue every frame. Main thread only, except where a member says so.
class VTAdvertisementManager final : public Engine::Component,
                                     private Platform::AdMediationListener {
public:
    using RewardedResultEvent = Engine::Event<VTRewardedAdResult>;

    // ---- Log tags and names ---------------------------------------------------------------
    static constexpr std::string_view EventsTag = "VTADS-EVENTS";
    static constexpr std::string_view PostBidTag = "POSTBID";
    static constexpr std::string_view BidFloorTag = "Bidfloor test: ";
    static constexpr std::string_view ReplacementTag = "RW-REPLACEMENT";
    static constexpr std::string_view GrantTag = "RW-GRANT";
    static constexpr std::string_view InterstitialRulesTag = "INTERSTITIAL-RULES";
    static constexpr std::string_view BannerRulesTag = "BANNER-RULES";
    static constexpr std::string_view MediationTag = "MEDIATION";
    static constexpr std::string_view RateUsTag = "RATE-US";
    static constexpr std::string_view PreBidTag = "PREBID";
    static constexpr std::string_view RecentEcpmsFile = "recent_shown_ecpms";
    static constexpr std::string_view NotInitializedError =
        "VTAdvertisementManager has not been initialized!";
    static constexpr int32_t MaxRecentEcpms = 20;
    // Real seconds a load waits for the pre-bid partner before it goes out without its payload.
    static constexpr float PreBidTimeoutSeconds = 3.0f;

    // ---- Start-up and configuration -------------------------------------------------------
    // The surviving copy; the first one in the scenes when none; else a new object named
    // "VTAdvertisementManager" with the manager on it (its wake runs at once).
    static VTAdvertisementManager& Instance();
    static void StartAdManager() { Instance(); }

    void init(bool isDebugEnabled);
    void Init(std::optional<AdInitConfig> config);
    void InitInternal(std::string_view appKey, bool isDebugEnabled);
    void InitMediation(std::string_view message);
    // Where the platform asks for the advertising identifier first: starts the mediation SDK
    // with the answer once it is resolved (checked every frame).
    Engine::Routine CheckIdfaStatus();
    bool IsInterstitialPostBidActive() const;
    bool IsRewardedPostBidActive() const;
    bool IsIntBidFloorAdUnitIdsOk() const;
    bool IsRwBidFloorAdUnitIdsOk() const;
    bool ValidateBidFloorTestIds();
    void SetSegmentTargeting();

    // ---- Notifications (any thread) -------------------------------------------------------
    static AdsNotification<>& OnVantorAdsSdkInitializedEvent();
    static AdsNotification<>& OnVantorAdsAdLoadedEvent();
    static AdsNotification<const std::string&>& OnVantorAdsAdFailedEvent();
    static AdsNotification<>& OnVantorAdsAdClickedEvent();
    static AdsNotification<const std::string&>& OnVantorAdsAdExpandedEvent();
    static AdsNotification<const std::string&>& OnVantorAdsAdCollapsedEvent();
    static AdsNotification<const std::string&>& OnVantorAdsInterstitialLoadedEvent();
    static AdsNotification<const VTAdError&>& OnVantorAdsInterstitialFailedEvent();
    static AdsNotification<>& OnVantorAdsInterstitialDismissedEvent();
    static AdsNotification<const std::string&>& OnVantorAdsInterstitialExpiredEvent();
    static AdsNotification<>& OnVantorAdsInterstitialShownEvent();
    static AdsNotification<>& OnVantorAdsInterstitialAdShowFailedEvent();
    static AdsNotification<>& OnVantorAdsInterstitialClickedEvent();
    static AdsNotification<const std::string&>& OnVantorAdsRewardedVideoLoadedEvent();
    static AdsNotification<const std::string&, const std::string&>&
    OnVantorAdsRewardedVideoFailedEvent();
    static AdsNotification<>& OnVantorAdsRewardedVideoShownEvent();
    static AdsNotification<>& OnVantorAdsRewardedVideoClickedEvent();
    static AdsNotification<>& OnVantorAdsRewardedVideoFailedToPlayEvent();
    static AdsNotification<const std::string&>& OnVantorAdsRewardedVideoReceivedRewardEvent();
    static AdsNotification<>& OnVantorAdsRewardedVideoClosedEvent();
    static AdsNotification<const std::string&>& OnVantorAdsRewardedVideoLeavingApplicationEvent();
    static AdsNotification<>& OnAnalyticsSdkInitialized();

    // Appends an action to the main-thread queue (null ignored); any thread once the run's
    // manager exists. The queue drains in the manager's update, in order, each frame.
    static void ExecuteOnMainThread(std::function<void()> action);

    // The receivers of rewarded results.
    RewardedResultEvent& rewardedAdResultCallback() { return rewardedResultReceivers; }

    // ---- Rate us --------------------------------------------------------------------------
    void InitRateUs();
    void OnLevelCompleted();
    void ShowRateUs();
    void ShowRateUsLevelBased();
    void ShowRateUsIncremental();
    void RequestRateUs();
    bool IsRateUsTimerReady(float now);
    bool IsRateUsLevelReady() const;
    void OnRateUsTimedEvent();

    // ---- Interstitials --------------------------------------------------------------------
    bool isInterstitialReady();
    void showInterstitial(Model::InterstitialAdSource source);
    void RequestInterstitial(std::string_view adUnitId);
    Engine::Routine RequestInterstitialAgain(std::optional<std::string> adUnitId);
    void ReportInterstitialShowCall(std::string_view attemptedAdUnitId, bool isReady);
    // Whole milliseconds from `since` to now (UTC), toward zero; none without a start.
    static std::optional<int64_t> GetElapsedMs(std::optional<Engine::DateTicks> since);

    // ---- Rewarded ads ---------------------------------------------------------------------
    bool isRewardedVideoAvailable();
    void showRewardedVideo(Model::RewardedAdCategory category, Model::RewardedAdSource source,
                           std::string_view item);
    void RequestRewardedAd(std::string_view adUnitId);
    Engine::Routine RequestRewardedAgain(std::optional<std::string> adUnitId);
    bool IsMediationReady() const;
    bool IsAnyRewardedUnitReady();
    void CheckReward();
    // The placement tapped last has ended: the next one gets an identity of its own, unless a
    // request since the tap has already given it one.
    void RenewRewardedTracker();

    // ---- eCPM windows, no-fill guard, replacement -----------------------------------------
    int32_t GetRecentEcpmWindowSize() const;
    std::vector<double> GetRecentEcpmWindow(const std::vector<double>& list) const;
    void TrackShownEcpm(std::vector<double>& list, double ecpm);
    void ApplyRecentEcpms(KestruneSDK::Ilrd& record) const;
    void PersistRecentEcpms();
    void LoadPersistedRecentEcpms();
    static void RestoreRecentEcpms(std::vector<double>& target,
                                   const std::vector<double>& persisted);
    static bool IsValidEcpm(double ecpm);
    double GetRecentRewardedEcpmAverage() const;
    std::optional<std::string> SelectRewardedUnitToShow();
    std::optional<std::string> SelectInterstitialUnitToShow();
    bool IsInterstitialUnitEligibleForReplacement(std::string_view interstitialUnitId);
    std::optional<std::string> GetRewardedReplacementInterstitialUnit();
    bool IsNoFillReplacementAvailable();
    bool PassesNoFillEcpmGuard(std::string_view interstitialUnitId);
    bool HasNoFillGuardTimedOut() const;
    void ReportNoFillGuardBlock(std::string_view interstitialUnitId, double guardMultiplier,
                                double recentRewardedEcpmAverage, double interstitialEcpm);
    void FallbackToRewardedAfterReplacementFailure();
    void ReportReplacementRewardedFailure();

    // ---- Banner ---------------------------------------------------------------------------
    void loadBanner(bool autoShow);
    void showBanner();
    void hideBanner();
    void destroyBanner();
    void SetBannerBackground(std::string_view color) { bannerBackgroundColor = color; }
    void SetAdaptiveBannerEnabled(bool enabled) { isAdaptiveBannerEnabled = enabled; }
    float GetBannerHeight() const;
    void RequestBanner();
    void CreateMaxBannerAd();
    Engine::Routine RequestBannerAgain();

    // ---- Pacing rules ---------------------------------------------------------------------
    void InitInterstitialRules();
    void InitBannerRules();
    void OnIntTimedEvent();          // timer thread
    void OnBannerDelayTimedEvent();  // timer thread
    bool IsTimerReady(float realTimeSinceStartup);
    AdShowResult CheckLevelRules() const;
    AdShowResult ShouldShowInterstitial();
    AdShowResult ShouldShowBanner();

    // ---- Revenue and consent --------------------------------------------------------------
    // Any thread: the report itself runs on the main thread.
    void OnImpressionTrackedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo,
                                  std::string_view adFormat);
    void LogRevenue(const Platform::AdInfo& adInfo, std::string_view adFormat);
    void OnOnCCPAStateChangeEvent(bool accepted);
    void OnOnGDPRStateChangeEvent(bool accepted);

    // ---- State (read by the facade, the Parts' rules and tests) ----------------------------
    VantorMediationIds ids;
    std::string appKey;
    std::string interstitialAdUnit, rewardedVideoAdUnit, bannerAdUnit;
    std::string interstitialHighAdUnit, interstitialMidAdUnit, interstitialNormalAdUnit;
    std::string rewardedVideoHighAdUnit, rewardedVideoMidAdUnit, rewardedVideoNormalAdUnit;
    bool isBidFloorEnabled = false;
    bool isBidFloorIntEnabled = false;
    bool isBidFloorRwEnabled = false;
    bool isBidFloorTestFlowEnabled = false;
    std::optional<Utils::PostBidConfig> interstitialPostBidConfig;
    std::optional<Utils::PostBidConfig> rewardedPostBidConfig;
    std::unique_ptr<Utils::PostBidAdUnitManager> interstitialPostBidManager;
    std::unique_ptr<Utils::PostBidAdUnitManager> rewardedPostBidManager;
    std::optional<std::vector<int32_t>> timers;  // retry periods in seconds; none before Init
    std::vector<std::string> defaultTimerList = {"2", "4", "8", "16"};
    Utils::RevenueForwardingUtils* revenueForwardingUtils = nullptr;
    Utils::LtvManager* ltvManager = nullptr;
    bool isFirstVideoInterstitialRequest = true;
    bool isFirstRewardedVideoRequest = true;
    std::map<std::string, bool, std::less<>> interstitialAdUnitIdStatus;
    std::map<std::string, bool, std::less<>> rewardedAdUnitIdStatus;
    std::string bannerBackgroundColor;
    bool isBannerAutoShowEnabled = true;
    bool isAdaptiveBannerEnabled = false;
    std::optional<AdInitConfig> adInitConfig;
    bool isAdFreeDay = false;
    bool isConfigured = false;  // the configuration step ran; it runs once per run
    bool hasInitMediationStarted = false;
    bool isMediationInitialized = false;
    int64_t mediationInitializeTime = 0;
    float lastRewardedPresenceAt = 0;

    // Interstitial loading and showing.
    bool isInterstitialReadyFlag = false;  // the single unit's readiness ("isInterstitialReady")
    int32_t interstitialCycleId = 0;
    int32_t interstitialRequestTimerIndex = 0;
    bool pendingInterstitialShowAfterFail = false;
    std::string pendingShowInterstitialAdUnitId;
    std::optional<Engine::DateTicks> interstitialShowRequestedAt;
    bool hasReportedShowCall = false;
    bool lastShowCallIsReady = false;
    std::string lastShowCallAdUnitId;
    float lastShowCallEventAt = 0;
    int32_t suppressedShowCallCount = 0;
    // The tracker of the request under way; every request replaces it.
    Model::VantorInterstitialAd interstitialAd;
    // The ad on screen, or the last one shown: it takes over the request's tracker at the show
    // call, so its show, close and revenue steps keep that identity while the refill (which may
    // start before the close is reported) renews the request's tracker.
    Model::VantorInterstitialAd shownInterstitialAd;

    // Rewarded ads.
    int32_t rewardedAdCycleId = 0;
    int32_t rewardedRequestTimerIndex = 0;
    bool pendingRewardedShowAfterFail = false;
    std::string pendingShowRewardedAdUnitId;
    std::optional<Engine::DateTicks> rewardedShowRequestedAt;
    bool isRewardAvailable = false;
    // The tracker of the next placement (renewed by every request and after every placement) and
    // that of the placement tapped last, which its show, skip and revenue steps keep using.
    Model::VantorRewardedAd rewardedAd;
    Model::VantorRewardedAd shownRewardedAd;

    // eCPM memory and replacement.
    std::map<std::string, double, std::less<>> loadedEcpmByAdUnit;
    std::vector<double> recentShownInterstitialEcpms;
    std::vector<double> recentShownRewardedEcpms;
    bool recentEcpmsLoaded = false;
    bool noFillGuardBlockReported = false;
    bool isRewardedReplacementInFlight = false;
    std::string replacementRequestedUnitId;
    std::optional<ReplacementImpression> activeReplacementImpression;

    // Banner.
    int32_t bannerAdCycleId = 0;
    int32_t bannerRequestTimerIndex = 0;

    // Pacing rules.
    bool rulesInitialized = false;
    bool bannerRulesInitialized = false;
    int32_t interstitialDisplayInterval = 0;
    int32_t firstLevelToDisplay = 0;
    int32_t levelFrequency = 0;
    int32_t firstInterstitialDelay = 0;
    std::string interShowLogic;
    int32_t firstInterDisplayTimeAfterStart = 0;
    bool isInterstitialEnabled = false;
    bool rewardedResetsInterTimer = false;
    bool rewardedResetsInterLevelFrequency = false;
    bool isBannerEnabled = false;
    int32_t firstBannerDelay = 0;
    std::atomic<int32_t> intRemainingTime{0};
    std::atomic<bool> isIntLocked{false};
    std::atomic<int32_t> bannerDelayRemainingTime{0};
    std::atomic<bool> isBannerDelayLocked{false};
    float lastTimeAdDisplayed = 0;
    int32_t lastLevelAdDisplayed = 0;
    float lastTimeRewardedDisplayed = 0;

    // Rate us (scene data: whether the module is on).
    bool isRateUsEnabled = false;
    int32_t rateUsDisplayInterval = 0;
    int32_t firstRateUsDisplayAfterStart = 0;
    int32_t firstRateUsLevelToDisplay = 0;
    int32_t rateUsLevelFrequency = 0;
    std::string rateUsShowLogic;
    int32_t firstRateUsDelay = 0;
    std::atomic<int32_t> rateUsRemainingTime{0};
    std::atomic<bool> isRateUsLocked{false};
    float lastTimeRateUsDisplayed = 0;
    float timeSinceLastRateUsDisplayed = 0;
    int32_t lastLevelRateUsDisplayed = 0;

    // The SDK core's adapters, taken when the manager wakes.
    Platform::AttributionSdk* attributionAdapter = nullptr;
    Platform::SocialNetworkSdk* socialNetworkAdapter = nullptr;
    Platform::ITolvoPublishingKestruneAdapter* parentPublisherAdapter = nullptr;
    Platform::AnalyticsSdk* analyticsAdapter = nullptr;

    Platform::SystemTimer* RateUsTimer() const { return rateUsTimer.get(); }
    Platform::SystemTimer* IntTimer() const { return intTimer.get(); }
    Platform::SystemTimer* BannerDelayTimer() const { return bannerDelayTimer.get(); }

    ~VTAdvertisementManager() override;
    static void Describe(Engine::Fields<VTAdvertisementManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    enum class UnitMode { Chain, Tiers, Single };
    enum class RecordKind { Request, Load, LoadFailure, Show };

    Platform::AdMediation& Mediation() const;
    float Now() const;
    int32_t CurrentLevel() const;
    UnitMode InterstitialMode() const;
    UnitMode RewardedMode() const;
    Utils::PostBidAdUnitManager* InterstitialChain() const;
    Utils::PostBidAdUnitManager* RewardedChain() const;
    void SendAdEvent(std::string_view type, KestruneSDK::Ilrd& record) const;
    static void ApplyPostbidFields(KestruneSDK::Ilrd& record, Utils::PostBidAdUnitManager* chain,
                                   const Utils::PostBidAdUnitState* unit,
                                   std::optional<double> multiplier, RecordKind kind);
    static std::optional<double> GetPostbidShownFloorMultiplier(
        const Utils::PostBidAdUnitState* unit);
    static KestruneSDK::MediationAdInfo ToRecordInfo(const Platform::AdInfo& info);
    void InitializePostBidFlow();
    // The wait before a retry: a period of 0 or less would retry within the failure's own
    // frame, so it waits for the next frame instead (and says so once per run).
    Engine::Routine WaitRetryPeriod(int32_t seconds);
    // Asks the pre-bid partner for one slot and then loads exactly once: with the answer's
    // payload attached, or without it when no answer came within PreBidTimeoutSeconds of real
    // time (an answer after that is ignored).
    void RequestThroughPreBid(
        bool banner, const std::string& slotId, int width, int height, std::string name,
        std::function<void(VTAdvertisementManager&, const Platform::PreBidResponse&)> onSuccess,
        std::function<void(VTAdvertisementManager&, const Platform::PreBidError&)> onFailure,
        std::function<void(VTAdvertisementManager&)> load);
    Engine::Routine PreBidTimeout(uint64_t ticket, std::string name,
                                  std::function<void(VTAdvertisementManager&)> load);
    void AddUnitIdsToStatus(std::map<std::string, bool, std::less<>>& status,
                            const std::vector<std::string>& ids, bool interstitial,
                            std::string_view tag, std::string_view errorPrefix);
    void InitAnalyticsSdk();
    void StartResetSound();
    void ShowInterstitialUnit(std::string_view adUnitId);
    void ShowRewardedUnit(std::string_view adUnitId);
    std::optional<std::string> InterstitialUuid() const;
    std::optional<std::string> RewardedUuid() const;

    Engine::Routine AttributionIdWhenReady();
    Engine::Routine LoadAdsAfterInitialization();
    Engine::Routine SendSdkInitEvents();
    Engine::Routine loadBannerAsync();
    Engine::Routine RepeatShowRateUsIncremental(float delay);

    // Mediation callbacks.
    void OnSdkInitialized() override { OnSdkInitializedEvent(); }
    void OnSdkInitializedEvent();
    void OnInterstitialLoaded(const std::string& id, const Platform::AdInfo& info) override {
        OnInterstitialLoadedEvent(id, info);
    }
    void OnInterstitialLoadFailed(const std::string& id, const Platform::AdErrorInfo& e) override {
        OnInterstitialFailedEvent(id, e);
    }
    void OnInterstitialDisplayed(const std::string& id, const Platform::AdInfo& info) override {
        OnInterstitialShownEvent(id, info);
    }
    void OnInterstitialClicked(const std::string& id, const Platform::AdInfo& info) override {
        OnInterstitialClickedEvent(id, info);
    }
    void OnInterstitialHidden(const std::string& id, const Platform::AdInfo& info) override {
        OnInterstitialDismissedEvent(id, info);
    }
    void OnInterstitialDisplayFailed(const std::string& id, const Platform::AdErrorInfo& e,
                                     const Platform::AdInfo& info) override {
        OnInterstitialFailedToShowEvent(id, e, info);
    }
    void OnRewardedLoaded(const std::string& id, const Platform::AdInfo& info) override {
        OnRewardedVideoLoadedEvent(id, info);
    }
    void OnRewardedLoadFailed(const std::string& id, const Platform::AdErrorInfo& e) override {
        OnRewardedVideoFailedEvent(id, e);
    }
    void OnRewardedDisplayed(const std::string& id, const Platform::AdInfo& info) override {
        OnRewardedVideoShownEvent(id, info);
    }
    void OnRewardedClicked(const std::string& id, const Platform::AdInfo& info) override {
        OnRewardedVideoClickedEvent(id, info);
    }
    void OnRewardedHidden(const std::string& id, const Platform::AdInfo& info) override {
        OnRewardedVideoClosedEvent(id, info);
    }
    void OnRewardedDisplayFailed(const std::string& id, const Platform::AdErrorInfo& e,
                                 const Platform::AdInfo& info) override {
        OnRewardedVideoFailedToPlayEvent(id, e, info);
    }
    void OnRewardedReceivedReward(const std::string& id, const Platform::AdReward& reward,
                                  const Platform::AdInfo& info) override {
        OnRewardedVideoReceivedRewardEvent(id, reward.label, reward.amount, info);
    }
    void OnBannerLoaded(const std::string& id, const Platform::AdInfo& info) override {
        OnAdLoadedEvent(id, info);
    }
    void OnBannerClicked(const std::string& id, const Platform::AdInfo& info) override {
        OnAdClickedEvent(id, info);
    }
    void OnBannerLoadFailed(const std::string& id, const Platform::AdErrorInfo& e) override {
        OnAdFailedEvent(id, e);
    }
    void OnBannerCollapsed(const std::string& id, const Platform::AdInfo& info) override {
        OnAdCollapsedEvent(id, info);
    }
    void OnBannerExpanded(const std::string& id, const Platform::AdInfo& info) override {
        OnAdExpandedEvent(id, info);
    }
    void OnInterstitialRevenuePaid(const std::string& id, const Platform::AdInfo& info) override;
    void OnRewardedRevenuePaid(const std::string& id, const Platform::AdInfo& info) override;
    void OnBannerRevenuePaid(const std::string& id, const Platform::AdInfo& info) override;

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const Platform::AdErrorInfo& error);
    void OnInterstitialShownEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnInterstitialFailedToShowEvent(const std::string& adUnitId,
                                         const Platform::AdErrorInfo& error,
                                         const Platform::AdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedVideoFailedEvent(const std::string& adUnitId,
                                    const Platform::AdErrorInfo& error);
    void OnRewardedVideoShownEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                          const Platform::AdErrorInfo& error,
                                          const Platform::AdInfo& adInfo);
    void OnRewardedVideoClickedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, std::string_view label,
                                            int32_t amount, const Platform::AdInfo& adInfo);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnAdLoadedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnAdFailedEvent(const std::string& adUnitId, const Platform::AdErrorInfo& error);
    void OnAdClickedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnAdCollapsedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnAdExpandedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);

    RewardedResultEvent rewardedResultReceivers;
    std::unique_ptr<Platform::SystemTimer> rateUsTimer;
    std::unique_ptr<Platform::SystemTimer> intTimer;
    std::unique_ptr<Platform::SystemTimer> bannerDelayTimer;
    Engine::Event<>::Id levelCompletedSubscription = 0;
    Engine::Event<bool>::Id ccpaSubscription = 0;
    Engine::Event<bool>::Id gdprSubscription = 0;
    Engine::RoutineHandle rateUsIncrementalRoutine;
    bool listening = false;
    bool survivor = false;
    bool warnedNonPositiveRetryPeriod = false;
    uint64_t nextPreBidTicket = 1;
    std::set<uint64_t> pendingPreBids;  // requests still waiting for the partner's answer
};

}  // namespace VantorGames::Advertisements
