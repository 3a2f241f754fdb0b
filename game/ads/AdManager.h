#pragma once
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace VantorGames::Advertisements {
enum class VTRewardedAdResult;
}

namespace Rotamint::Managers {

// The game's one door to advertising, kept from the splash scene to the end of the run: it
// starts the advertising manager and lays the game's rules over it (the interstitial interval,
// the bought removal of ads, the stage-completed popup before an interstitial, a rewarded ad
// moving the interstitial clock) and hands each rewarded result to the one caller that asked
// last. Its state lives in the run context, so every operation is static. Main thread only.
class AdManager final : public Engine::Component {
public:
    using VTRewardedAdResult = VantorGames::Advertisements::VTRewardedAdResult;
    using RewardedCallback = std::function<void(VTRewardedAdResult)>;
    using CloseCallback = std::function<void()>;

    static constexpr std::string_view LogTag = "AdManager";
    static constexpr std::string_view IsRemoveAdsOfferShowedKey = "isRemoveAdsOfferShowed";

    // What the game reads of the facade, one per run context.
    struct Statics {
        Engine::Ref<AdManager> instance;
        // Game time (scaled seconds since launch) of the last interstitial occasion that counts
        // for pacing.
        float _lastInterstitialShowTime = 0;
        bool isSdkInitialized = false;
        bool isWillWatchFirstInterstitial = true;
        RewardedCallback _rewardedAdCallback;
        uint64_t resultSubscription = 0;  // the receiver added to the ads manager, 0 none
    };
    static Statics& State();
    static AdManager* instance() { return State().instance.Get(); }

    // Stores the callback as the receiver of the next result (also when nothing is shown) and
    // asks for a rewarded ad; true when one is being shown.
    static bool DisplayRewarded(std::string_view source, RewardedCallback rewardedCallback);
    static bool IsRewardedAvailable();
    static bool IsInterstitialAvailable();
    // A paced interstitial occasion; `closeCallback` (may be empty) runs exactly once, after the
    // interstitial closes or at once when none is shown.
    static void DisplayInterstitial(std::string_view source, CloseCallback closeCallback);
    // Shows an interstitial now; `closeCallback` runs once when it closes (or, when it cannot
    // be shown, at once).
    static void WatchInterstitial(CloseCallback closeCallback);
    static void LoadBanner();
    static void ShowBanner();
    static void HideBanner();
    static void RewardedAdResultCallback(VTRewardedAdResult result);

protected:
    void OnWake() override;
    void OnDestroyed() override;

private:
    static void AdsSdkInitializedEvent();
    // The interstitial asked for by WatchInterstitial is on screen.
    static void InterstitialDisplayed();
    static float Now();

    uint64_t sdkInitializedSubscription = 0;
};

}  // namespace Rotamint::Managers
