#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace Platform {

// What the ad mediation SDK reports about one advertisement (a load, a show, a paid
// impression). Revenue is the impression's revenue in US dollars.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // the SDK's own format text ("INTER", "REWARDED", "BANNER")
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;
    std::string revenuePrecision;
    int64_t latencyMillis = 0;

    std::string ToString() const;
};

enum class MediationErrorCode {
    Unspecified,
    NoFill,
    AdLoadFailed,
    AdDisplayFailed,
    NetworkError,
    NetworkTimeout,
    NoNetwork,
    FullscreenAdAlreadyShowing,
    FullscreenAdNotReady,
};
std::string_view ErrorCodeName(MediationErrorCode code);

// Why a load or a show failed.
struct AdErrorInfo {
    MediationErrorCode code = MediationErrorCode::Unspecified;
    std::string message;
    int32_t mediatedNetworkErrorCode = 0;
    std::string mediatedNetworkErrorMessage;
    std::string adLoadFailureInfo;
    int64_t latencyMillis = 0;

    std::string ToString() const;
};

struct AdReward {
    std::string label;
    int32_t amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

// One user segment handed to the SDK's targeting: the segment id and the matched categories.
struct MediationSegment {
    int32_t key = 0;
    std::vector<int32_t> values;
};

// Receives the mediation SDK's callbacks. Every callback arrives on the main thread except the
// three revenue callbacks, which may arrive on any thread.
class AdMediationListener {
public:
    virtual ~AdMediationListener() = default;

    virtual void OnSdkInitialized() = 0;

    virtual void OnInterstitialLoaded(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnInterstitialLoadFailed(const std::string& adUnitId,
                                          const AdErrorInfo& error) = 0;
    virtual void OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnInterstitialClicked(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnInterstitialHidden(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnInterstitialDisplayFailed(const std::string& adUnitId, const AdErrorInfo& error,
                                             const AdInfo& info) = 0;

    virtual void OnRewardedLoaded(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedLoadFailed(const std::string& adUnitId, const AdErrorInfo& error) = 0;
    virtual void OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedClicked(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedHidden(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedDisplayFailed(const std::string& adUnitId, const AdErrorInfo& error,
                                         const AdInfo& info) = 0;
    virtual void OnRewardedReceivedReward(const std::string& adUnitId, const AdReward& reward,
                                          const AdInfo& info) = 0;

    virtual void OnBannerLoaded(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnBannerClicked(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnBannerLoadFailed(const std::string& adUnitId, const AdErrorInfo& error) = 0;
    virtual void OnBannerCollapsed(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnBannerExpanded(const std::string& adUnitId, const AdInfo& info) = 0;

    // Any thread.
    virtual void OnInterstitialRevenuePaid(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedRevenuePaid(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnBannerRevenuePaid(const std::string& adUnitId, const AdInfo& info) = 0;
};

// The ad mediation SDK as the advertising manager drives it: started once with its key, then
// loads, readiness queries and shows of interstitial and rewarded ads per ad unit, one banner
// per ad unit, extra parameters (SDK-wide, per unit, and opaque local ones from the pre-bid
// partner), the user id, segments and consent. The run context holds one SDK (the headless one
// unless a test installs another before first use). Calls are main-thread only.
class AdMediation {
public:
    virtual ~AdMediation() = default;

    virtual void SetListener(AdMediationListener* listener) = 0;

    virtual void SetSdkKey(std::string_view key) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetExtraParameter(std::string_view key, std::string_view value) = 0;
    virtual void SetSegmentCollection(const std::vector<MediationSegment>& segments) = 0;
    virtual void InitializeSdk() = 0;
    virtual void ShowMediationDebugger() = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    // The SDK's own event tracking (level events of the publisher SDK).
    virtual void TrackEvent(std::string_view name,
                            const std::vector<std::pair<std::string, std::string>>& values) = 0;
    // The identifier of the mediation platform in revenue reports.
    virtual std::string PlatformName() const = 0;

    virtual void LoadInterstitial(std::string_view adUnitId) = 0;
    virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
    virtual void ShowInterstitial(std::string_view adUnitId) = 0;
    virtual void SetInterstitialExtraParameter(std::string_view adUnitId, std::string_view key,
                                               std::string_view value) = 0;
    virtual void SetInterstitialLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                                    std::string_view payload) = 0;

    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewardedAd(std::string_view adUnitId) = 0;
    virtual void SetRewardedAdExtraParameter(std::string_view adUnitId, std::string_view key,
                                             std::string_view value) = 0;
    virtual void SetRewardedAdLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                                  std::string_view payload) = 0;

    // Creating a banner starts its load.
    virtual void CreateBanner(std::string_view adUnitId, BannerPosition position) = 0;
    virtual void SetBannerPlacement(std::string_view adUnitId, std::string_view placement) = 0;
    virtual void SetBannerExtraParameter(std::string_view adUnitId, std::string_view key,
                                         std::string_view value) = 0;
    virtual void SetBannerLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                              std::string_view payload) = 0;
    virtual void SetBannerBackgroundColor(std::string_view adUnitId, Engine::Color color) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;
    virtual void DestroyBanner(std::string_view adUnitId) = 0;
    // In density-independent points; width -1 means the whole screen width.
    virtual float GetAdaptiveBannerHeight(float width) const = 0;

    // The current run context's SDK, made on first use.
    static AdMediation& Instance();
    static void Install(std::unique_ptr<AdMediation> sdk);
};

}  // namespace Platform
