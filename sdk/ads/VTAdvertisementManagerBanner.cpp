// The banner of the ads manager: loading once the mediation is up, requests through the
// pre-bid partner, the SDK's banner callbacks and reloads after failures.
#include <stdexcept>

#include "engine/ColorUtility.h"
#include "engine/Runtime.h"
#include "platform/ITolvoPublishingKestruneAdapter.h"
#include "platform/PreBidPartner.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/ads/VantorAdsAndroid.h"
#include "sdk/services/Ilrd.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Utils.h"
#include "sdk/services/VTAdFormat.h"

namespace VantorGames::Advertisements {
namespace {

using KestruneSDK::Ilrd;
using KestruneSDK::KestruneLog;
using Model::VTAdFormat;

constexpr int64_t BannerSettleMilliseconds = 2000;

}  // namespace

// Drops the call when the mediation is not ready: nothing is queued, so the caller has to ask
// again. The auto-show choice is only stored here and takes effect in OnAdLoadedEvent, when a
// banner arrives.
void VTAdvertisementManager::loadBanner(bool autoShow) {
    if (!IsMediationReady())
        return;
    StartRoutine(loadBannerAsync());
    isBannerAutoShowEnabled = autoShow;
}

// Checks the flag once per frame until the SDK has reported itself ready, then requests the banner
// and applies the background colour.
Engine::Routine VTAdvertisementManager::loadBannerAsync() {
    while (!isMediationInitialized)
        co_await Engine::WaitNextFrame();
    // The SDK's first seconds belong to the full-screen formats.
    if (KestruneSDK::Utils::Timestamp() - mediationInitializeTime <= BannerSettleMilliseconds) {
        // Waits the full two seconds, not the rest of the window. With initialization at 10000 ms
        // and arrival here at 11500 ms, the difference is 1500, so the request goes out at about
        // 13500 ms; arriving at 12001 ms, it goes out at once.
        co_await Engine::WaitRealSeconds(2.0f);
    }
    RequestBanner();
    if (!bannerBackgroundColor.empty()) {
        // A colour string that does not parse is skipped silently, and no colour is sent to the
        // SDK.
        if (std::optional<Engine::Color> color =
                Engine::ColorUtility::TryParseHtmlString(bannerBackgroundColor)) {
            Mediation().SetBannerBackgroundColor(bannerAdUnit, *color);
        }
    }
}

void VTAdvertisementManager::showBanner() {
    Mediation().ShowBanner(bannerAdUnit);
}

void VTAdvertisementManager::hideBanner() {
    Mediation().HideBanner(bannerAdUnit);
}

// After this, showBanner alone brings nothing back, since it creates no banner; a new one has to
// come through loadBanner.
void VTAdvertisementManager::destroyBanner() {
    Mediation().DestroyBanner(bannerAdUnit);
}

// Gives the height in pixels, converted from the SDK's density-independent value. The result is -1
// while the mediation is not ready, so callers must check for a negative height before using it in
// a layout.
float VTAdvertisementManager::GetBannerHeight() const {
    if (!IsMediationReady())
        return -1;
    return VantorAdsAndroid::ConvertDpToPixel(Mediation().GetAdaptiveBannerHeight(-1));
}

void VTAdvertisementManager::RequestBanner() {
    KestruneLog::Log(EventsTag, "RequestBanner");
    // Raised before the record is built, so the request and the callbacks that follow it report
    // the same cycle number. A retry comes through here too and gets a number of its own.
    ++bannerAdCycleId;
    Ilrd record = Ilrd::CreateIlrd(bannerAdUnit, VTAdFormat::Banner, bannerAdCycleId);
    SendAdEvent("OnBannerRequested", record);
    if (parentPublisherAdapter)
        parentPublisherAdapter->LogAdLoadEvent(bannerAdUnit);
    // Without a pre-bid slot there is no answer to wait for, so the banner is created within this
    // call.
    if (ids.PreBidBannerSlotIdAndroid.empty()) {
        CreateMaxBannerAd();
        return;
    }
    // The two answer handlers only attach a payload to the ad unit, under the response key or the
    // error key. Creating the banner is left to the last function, so it happens on success,
    // failure and timeout alike.
    RequestThroughPreBid(
        true, ids.PreBidBannerSlotIdAndroid, 320, 50, "Banner",
        [](VTAdvertisementManager& manager, const Platform::PreBidResponse& response) {
            KestruneLog::Log(PreBidTag, "Banner success: " + response.ToString());
            manager.Mediation().SetBannerLocalExtraParameter(
                manager.bannerAdUnit, Platform::PreBidPartner::ResponseKey, response.payload);
        },
        [](VTAdvertisementManager& manager, const Platform::PreBidError& error) {
            KestruneLog::Log(PreBidTag, "Banner failed: " + error.message);
            manager.Mediation().SetBannerLocalExtraParameter(
                manager.bannerAdUnit, Platform::PreBidPartner::ErrorKey, error.payload);
        },
        [](VTAdvertisementManager& manager) { manager.CreateMaxBannerAd(); });
}

void VTAdvertisementManager::CreateMaxBannerAd() {
    Platform::AdMediation& sdk = Mediation();
    sdk.CreateBanner(bannerAdUnit, Platform::BannerPosition::BottomCenter);
    sdk.SetBannerPlacement(bannerAdUnit, "MY_BANNER_PLACEMENT");
    // SetAdaptiveBannerEnabled only stores the flag, and it reaches the SDK here as text. Changing
    // it later does not by itself alter a banner already created.
    sdk.SetBannerExtraParameter(bannerAdUnit, "adaptive_banner",
                                isAdaptiveBannerEnabled ? "True" : "False");
}

// Waits one retry period and then goes through the whole load path again. With periods 2, 4, 8 and
// 16, failures in a row wait 2, 4, 8, 16 and then 2 seconds again, because index 3 moves to (3 +
// 1) % 4 = 0. Needs the periods that Init sets and throws without them.
Engine::Routine VTAdvertisementManager::RequestBannerAgain() {
    if (!timers || timers->empty())
        throw std::runtime_error(std::string(NotInitializedError));
    // Keeps the lookup below within the list, for instance when the index was left at 3 and the
    // list now has two periods.
    if (bannerRequestTimerIndex < 0 ||
        bannerRequestTimerIndex >= static_cast<int32_t>(timers->size())) {
        bannerRequestTimerIndex = 0;
    }
    co_await WaitRetryPeriod((*timers)[bannerRequestTimerIndex]);
    bannerRequestTimerIndex = (bannerRequestTimerIndex + 1) % static_cast<int32_t>(timers->size());
    loadBanner(true);
}

void VTAdvertisementManager::OnAdLoadedEvent(const std::string& adUnitId,
                                             const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnAdLoadedEvent: " + adInfo.ToString());
    // A successful load ends the run of failures, so the next failure starts again from the
    // shortest wait at the head of the list.
    bannerRequestTimerIndex = 0;
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Banner, bannerAdCycleId, false);
    SendAdEvent("OnAdLoadedEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdLoadedEvent(std::nullopt, adInfo.creativeIdentifier,
                                                 adInfo.latencyMillis);
        parentPublisherAdapter->LogAdLoadedDetailsEvent(adUnitId, std::nullopt, adInfo.networkName,
                                                        Platform::TBAdFormat::Banner,
                                                        adInfo.revenue);
    }
    OnVantorAdsAdLoadedEvent().Invoke();
    if (isBannerAutoShowEnabled)
        showBanner();
    StartResetSound();
}

// Schedules the retry and reports the failure. The record is built from the unit id and the error,
// since a failed load brings no ad info.
void VTAdvertisementManager::OnAdFailedEvent(const std::string& adUnitId,
                                             const Platform::AdErrorInfo& error) {
    KestruneLog::Log(EventsTag, "OnAdFailedEvent: " + error.ToString());
    StartRoutine(RequestBannerAgain());
    const KestruneSDK::MediationErrorInfo info{error.message, error.adLoadFailureInfo};
    Ilrd record = Ilrd::CreateError(&info, adUnitId, VTAdFormat::Banner, bannerAdCycleId);
    SendAdEvent("OnAdFailedEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdLoadFailedEvent(
            std::nullopt, error.latencyMillis, Platform::ErrorCodeName(error.code), error.message);
    }
    OnVantorAdsAdFailedEvent().Invoke(error.message);
}

void VTAdvertisementManager::OnAdClickedEvent(const std::string&, const Platform::AdInfo& adInfo) {
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Banner, bannerAdCycleId, false);
    SendAdEvent("OnAdClickedEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdClickEvent(std::nullopt, adInfo.creativeIdentifier,
                                                adInfo.latencyMillis);
    }
    OnVantorAdsAdClickedEvent().Invoke();
}

// Listeners receive the name of the ad's network, not the ad unit id.
void VTAdvertisementManager::OnAdCollapsedEvent(const std::string&,
                                                const Platform::AdInfo& adInfo) {
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Banner, bannerAdCycleId, false);
    SendAdEvent("OnAdCollapsedEvent", record);
    OnVantorAdsAdCollapsedEvent().Invoke(adInfo.networkName);
}

// Passes on the network name, as the collapse callback does, under the cycle number of the latest
// banner request.
void VTAdvertisementManager::OnAdExpandedEvent(const std::string&, const Platform::AdInfo& adInfo) {
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Banner, bannerAdCycleId, false);
    SendAdEvent("OnAdExpandedEvent", record);
    OnVantorAdsAdExpandedEvent().Invoke(adInfo.networkName);
}

}  // namespace VantorGames::Advertisements
