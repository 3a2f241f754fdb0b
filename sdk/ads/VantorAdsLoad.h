#pragma once
#include <string_view>

#include "sdk/services/AdsAdapter.h"

namespace VantorGames::Advertisements {

// The advertising manager as the SDK core holds it: the core's level events go to the
// mediation SDK's own event tracking, and the core's start of advertising runs the manager's
// configuration step. Main thread only.
class VantorAdsAdapter final : public KestruneSDK::AdsAdapter {
public:
    std::string_view AdapterName() const override { return "VantorAdsAdapter"; }
    void TrackEvent(std::string_view eventName, const Values& values) override;
    void StartAds();
};

// Registers the ads adapter with the SDK core once the first scene has loaded (the command
// calls it right after loading scene 0). Main thread only.
class VantorAdsLoad final {
public:
    static void FirstSceneLoading();
};

}  // namespace VantorGames::Advertisements
