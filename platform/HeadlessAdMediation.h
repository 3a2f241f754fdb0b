#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AdMediation.h"

namespace Platform {

class CallbackDispatcher;

// The shipped stand-in for the ad mediation SDK: scriptable, and it calls back the way the real
// SDK does. A load is answered in the next frame (loaded, or failed by its scripted outcome); a
// show of a ready ad is displayed in the next frame, with its revenue reported on a background
// thread right then, earns its reward a frame later (rewarded ads) and closes a frame after that
// unless its outcome keeps it open until Close. A show of an ad that is not ready, or while
// another full-screen ad is open, fails to display in the next frame. Everything it is told is
// recorded. Main thread only (it makes the revenue thread itself).
class HeadlessAdMediation final : public AdMediation {
public:
    enum class Format { Interstitial, Rewarded, Banner };

    struct LoadOutcome {
        bool fills = true;
        double revenue = 0.01;  // US dollars per impression of the ad that loads
        std::string networkName = "HeadlessNetwork";
        MediationErrorCode errorCode = MediationErrorCode::NoFill;
        std::string errorMessage = "No fill";
        int32_t networkErrorCode = 204;
    };
    struct ShowOutcome {
        bool displays = true;
        bool earnsReward = true;  // rewarded ads only
        bool closesByItself = true;
        bool paysRevenue = true;
    };
    struct Request {
        Format format;
        std::string adUnitId;
    };
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    HeadlessAdMediation();
    ~HeadlessAdMediation() override;

    // ---- Scripting ------------------------------------------------------------------------
    // Outcomes are taken in order per ad unit; without one the default applies.
    void ScriptLoad(std::string_view adUnitId, LoadOutcome outcome);
    void ScriptShow(std::string_view adUnitId, ShowOutcome outcome);
    LoadOutcome defaultLoad;
    ShowOutcome defaultShow;
    bool answersInitialization = true;

    // Closes the open full-screen ad (with its reward first when it earns one and has not yet).
    void CloseOpenAd();
    bool HasOpenAd() const { return !open.adUnitId.empty(); }
    const std::string& OpenAdUnit() const { return open.adUnitId; }
    void Click(Format format, std::string_view adUnitId);
    // The loaded ad of the unit is no longer ready (it expired).
    void Expire(Format format, std::string_view adUnitId) { ready.erase(Key(format, adUnitId)); }
    void CollapseBanner(std::string_view adUnitId);
    void ExpandBanner(std::string_view adUnitId);
    // Reports a paid impression on a background thread, as the real SDK may.
    void PayRevenue(Format format, const AdInfo& info);

    // ---- What it was told -------------------------------------------------------------------
    std::vector<Request> loads;
    std::vector<Request> shows;
    Parameters extraParameters;                              // SDK-wide, in the order set
    std::map<std::string, Parameters> unitExtraParameters;   // "format/unit" -> in order
    std::map<std::string, Parameters> localExtraParameters;  // "format/unit" -> in order
    std::vector<MediationSegment> segments;
    bool segmentsSet = false;
    std::string sdkKey;
    bool verboseLogging = false;
    std::string userId;
    int initializeCalls = 0;
    int debuggerShown = 0;
    std::optional<bool> hasUserConsent;
    std::optional<bool> doNotSell;
    std::vector<std::pair<std::string, Parameters>> trackedEvents;
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        std::string placement;
        std::optional<Engine::Color> background;
        bool visible = false;
        bool loaded = false;
        int creations = 0;
        bool destroyed = false;
    };
    std::map<std::string, Banner> banners;
    float adaptiveBannerHeight = 50;

    static std::string Key(Format format, std::string_view adUnitId);
    AdInfo MakeInfo(Format format, std::string_view adUnitId, const LoadOutcome& outcome);

    // ---- AdMediation ----------------------------------------------------------------------
    void SetListener(AdMediationListener* value) override { listener = value; }
    void SetSdkKey(std::string_view key) override { sdkKey = key; }
    void SetVerboseLogging(bool enabled) override { verboseLogging = enabled; }
    void SetUserId(std::string_view id) override { userId = id; }
    void SetExtraParameter(std::string_view key, std::string_view value) override;
    void SetSegmentCollection(const std::vector<MediationSegment>& value) override;
    void InitializeSdk() override;
    void ShowMediationDebugger() override { ++debuggerShown; }
    void SetHasUserConsent(bool consent) override { hasUserConsent = consent; }
    void SetDoNotSell(bool value) override { doNotSell = value; }
    void TrackEvent(std::string_view name, const Parameters& values) override;
    std::string PlatformName() const override { return "headless_mediation"; }

    void LoadInterstitial(std::string_view adUnitId) override {
        Load(Format::Interstitial, adUnitId);
    }
    bool IsInterstitialReady(std::string_view adUnitId) const override;
    void ShowInterstitial(std::string_view adUnitId) override {
        Show(Format::Interstitial, adUnitId);
    }
    void SetInterstitialExtraParameter(std::string_view adUnitId, std::string_view key,
                                       std::string_view value) override;
    void SetInterstitialLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                            std::string_view payload) override;

    void LoadRewardedAd(std::string_view adUnitId) override { Load(Format::Rewarded, adUnitId); }
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId) override { Show(Format::Rewarded, adUnitId); }
    void SetRewardedAdExtraParameter(std::string_view adUnitId, std::string_view key,
                                     std::string_view value) override;
    void SetRewardedAdLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                          std::string_view payload) override;

    void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
    void SetBannerPlacement(std::string_view adUnitId, std::string_view placement) override;
    void SetBannerExtraParameter(std::string_view adUnitId, std::string_view key,
                                 std::string_view value) override;
    void SetBannerLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                      std::string_view payload) override;
    void SetBannerBackgroundColor(std::string_view adUnitId, Engine::Color color) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;
    void DestroyBanner(std::string_view adUnitId) override;
    float GetAdaptiveBannerHeight(float width) const override { return adaptiveBannerHeight; }

private:
    struct OpenAd {
        Format format = Format::Interstitial;
        std::string adUnitId;
        AdInfo info;
        ShowOutcome outcome;
        bool rewarded = false;
    };

    void Load(Format format, std::string_view adUnitId);
    void Show(Format format, std::string_view adUnitId);
    LoadOutcome NextLoad(std::string_view key);
    ShowOutcome NextShow(std::string_view key);
    void Later(std::function<void()> callback);
    void Displayed();
    void Reward();
    void Hidden();

    AdMediationListener* listener = nullptr;
    CallbackDispatcher* dispatcher;
    std::map<std::string, std::deque<LoadOutcome>, std::less<>> loadScript;
    std::map<std::string, std::deque<ShowOutcome>, std::less<>> showScript;
    std::map<std::string, AdInfo, std::less<>> ready;  // "format/unit" -> the loaded ad
    OpenAd open;
    int creativeCounter = 0;
};

}  // namespace Platform
