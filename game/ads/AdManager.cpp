#include "game/ads/AdManager.h"

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "sdk/ads/VTAdvertisementManager.h"

namespace Rotamint::Managers {
namespace {

using VantorGames::Advertisements::VTAdvertisementManager;
namespace Model = VantorGames::Model;

bool BoughtRemoveAds() {
    const BackupManager* backup = BackupManager::Instance();
    return backup && backup->isBoughtRemoveAds;
}

// Whether the ads manager of this run exists; the facade never makes it outside its own wake.
VTAdvertisementManager* Manager() {
    return Engine::InstanceOf<VTAdvertisementManager>().Get();
}

}  // namespace

AdManager::Statics& AdManager::State() {
    return Engine::Runtime::Get().Statics<Statics>();
}

float AdManager::Now() {
    return static_cast<float>(Engine::Runtime::Get().GetTime().TimeSeconds());
}

void AdManager::OnWake() {
    Statics& state = State();
    // A second copy (the splash scene loaded again) goes before it touches anything: the
    // first one's interstitial clock and first-interstitial flag stay, and the ads manager
    // is not configured a second time.
    if (AdManager* other = state.instance.Get(); other && other != this) {
        Engine::Log::Info(LogTag, "A second ad facade woke; the first one is kept");
        Engine::Destroy(GetObject());
        return;
    }
    VTAdvertisementManager::Instance().init(false);
    sdkInitializedSubscription = VTAdvertisementManager::OnVantorAdsSdkInitializedEvent().Subscribe(
        [] { AdsSdkInitializedEvent(); });
    state._lastInterstitialShowTime = Now();
    state.isWillWatchFirstInterstitial = true;
    state.instance = this;
    GetRuntime().KeepAcrossLoads(GetObject());
}

void AdManager::OnDestroyed() {
    VTAdvertisementManager::OnVantorAdsSdkInitializedEvent().Unsubscribe(
        sdkInitializedSubscription);
}

void AdManager::AdsSdkInitializedEvent() {
    Statics& state = State();
    state.isSdkInitialized = true;
    VTAdvertisementManager* manager = Manager();
    // One receiver for the run: a second ready report must not deliver each result twice.
    if (manager && state.resultSubscription == 0) {
        state.resultSubscription = manager->rewardedAdResultCallback().Subscribe(
            [](VTRewardedAdResult result) { RewardedAdResultCallback(result); });
    }
    LoadBanner();
}

bool AdManager::DisplayRewarded(std::string_view source, RewardedCallback rewardedCallback) {
    Statics& state = State();
    state._rewardedAdCallback = std::move(rewardedCallback);
    if (!state.isSdkInitialized || !IsRewardedAvailable())
        return false;
    const ABManager* ab = ABManager::Instance();
    if (ab && ab->isRwResetInterstitalTime)
        state._lastInterstitialShowTime = Now();
    // The caller's source names the button in the game's own events; the ads manager's
    // placement is always the generic one.
    Manager()->showRewardedVideo(Model::RewardedAdCategory::Other, Model::RewardedAdSource::Other,
                                 "other");
    return true;
}

bool AdManager::IsRewardedAvailable() {
    VTAdvertisementManager* manager = Manager();
    return manager && manager->isRewardedVideoAvailable();
}

bool AdManager::IsInterstitialAvailable() {
    VTAdvertisementManager* manager = Manager();
    return manager && manager->isInterstitialReady();
}

void AdManager::RewardedAdResultCallback(VTRewardedAdResult result) {
    Engine::Log::Info(
        LogTag,
        "Status:" + std::string(VantorGames::Advertisements::ResultName(result)) + "Call back");
    // Copied first: the receiver may ask for the next ad, which replaces the stored one.
    RewardedCallback callback = State()._rewardedAdCallback;
    if (callback)
        callback(result);
}

void AdManager::DisplayInterstitial(std::string_view source, CloseCallback closeCallback) {
    const Statics& state = State();
    const ABManager* ab = ABManager::Instance();
    const float interval = ab ? ab->interstitialIntervalTime : 0;
    const bool due = Now() >= state._lastInterstitialShowTime + interval;
    if (state.isSdkInitialized && IsInterstitialAvailable() && due && !BoughtRemoveAds()) {
        if (ab && ab->isShowStageCompletedPopUpBeforeInterstitial) {
            StoreManager::StageCompletedPopUpOpen(std::move(closeCallback));
        } else {
            WatchInterstitial(std::move(closeCallback));
        }
        return;
    }
    if (closeCallback)
        closeCallback();
}

void AdManager::WatchInterstitial(CloseCallback closeCallback) {
    VTAdvertisementManager* manager = Manager();
    // An ad that is gone by now (the stage-completed popup waited) is never shown and never
    // closes: the caller is answered at once instead of waiting for a close that never comes.
    if (!manager || !manager->isInterstitialReady()) {
        if (closeCallback)
            closeCallback();
        return;
    }

    // One-shot: the handlers leave the notifications at the close or the failure, so a later
    // interstitial's close never reaches this caller.
    struct Pending {
        uint64_t dismissed = 0;
        uint64_t failed = 0;
        uint64_t shown = 0;
        CloseCallback callback;
    };
    auto pending = std::make_shared<Pending>();
    pending->callback = std::move(closeCallback);
    auto finish = [pending](bool closed) {
        // Held here: leaving the notifications frees the handler that is running this.
        const std::shared_ptr<Pending> state = pending;
        if (!state->callback && state->dismissed == 0)
            return;
        VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent().Unsubscribe(
            state->dismissed);
        VTAdvertisementManager::OnVantorAdsInterstitialAdShowFailedEvent().Unsubscribe(
            state->failed);
        VTAdvertisementManager::OnVantorAdsInterstitialShownEvent().Unsubscribe(state->shown);
        state->dismissed = 0;
        state->shown = 0;
        if (closed)
            State()._lastInterstitialShowTime = Now();
        CloseCallback callback = std::move(state->callback);
        state->callback = nullptr;
        if (callback)
            callback();
    };
    pending->dismissed = VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent().Subscribe(
        [finish] { finish(true); });
    pending->failed = VTAdvertisementManager::OnVantorAdsInterstitialAdShowFailedEvent().Subscribe(
        [finish] { finish(false); });
    // Only an ad that was displayed counts as watched: one that fails to show leaves the count,
    // its milestones, the first-interstitial flag and the remove-ads offer as they were.
    pending->shown =
        VTAdvertisementManager::OnVantorAdsInterstitialShownEvent().Subscribe([pending] {
            const std::shared_ptr<Pending> state = pending;
            if (state->shown == 0)
                return;
            VTAdvertisementManager::OnVantorAdsInterstitialShownEvent().Unsubscribe(state->shown);
            state->shown = 0;
            InterstitialDisplayed();
        });

    manager->showInterstitial(Model::InterstitialAdSource::Other);
}

void AdManager::InterstitialDisplayed() {
    State().isWillWatchFirstInterstitial = false;
    if (StoreManager* store = StoreManager::Instance()) {
        store->InterstitialWatched();
        if (Engine::Runtime::Get().Prefs().GetInt(IsRemoveAdsOfferShowedKey, 0) == 0)
            store->OpenRemoveAdsOfferFirst();
    }
}

void AdManager::LoadBanner() {
    if (!State().isSdkInitialized)
        return;
    if (VTAdvertisementManager* manager = Manager())
        manager->loadBanner(true);
    ShowBanner();
}

void AdManager::ShowBanner() {
    VTAdvertisementManager* manager = Manager();
    if (State().isSdkInitialized && manager)
        manager->showBanner();
}

void AdManager::HideBanner() {
    VTAdvertisementManager* manager = Manager();
    if (State().isSdkInitialized && manager)
        manager->hideBanner();
}

ENGINE_REGISTER_COMPONENT(AdManager, "AdManager");

}  // namespace Rotamint::Managers
