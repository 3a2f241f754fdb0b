#pragma once
#include <cstdint>
#include <string>

#include "sdk/services/AdPlacement.h"

namespace KestruneSDK {
class Ilrd;
}

namespace VantorGames::Model {

// Follows one interstitial advertisement from request to close under its own ad uuid (a
// ULID) and sends its placement events. The ads manager holds the current tracker and calls
// the static steps in the order of the advertisement's life. Main thread only.
class VantorInterstitialAd final {
public:
    static constexpr std::string_view Tag = "VantorInterstitialAd";

    std::string _source;
    std::string adUuid;
    std::string mediation_info;
    std::string _eventType;
    int32_t _result = -1;

    static VantorInterstitialAd RefreshAd();
    static VantorInterstitialAd& ShowCalled(VantorInterstitialAd& ad, InterstitialAdSource source);
    static VantorInterstitialAd& VideoAdReady(VantorInterstitialAd& ad,
                                              const KestruneSDK::Ilrd& record);
    static VantorInterstitialAd& VideoFailedToLoad(VantorInterstitialAd& ad);
    static VantorInterstitialAd& VideoShown(VantorInterstitialAd& ad);
    static VantorInterstitialAd& VideoFailedToPlay(VantorInterstitialAd& ad);
    static VantorInterstitialAd& VideoClosed(VantorInterstitialAd& ad);
    static VantorInterstitialAd& Impression(VantorInterstitialAd& ad);

    std::string ToString() const;

private:
    void FireEvent() const;
};

}  // namespace VantorGames::Model
