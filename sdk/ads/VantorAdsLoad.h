#pragma once
#include <string_view>

#include "engine/Component.h"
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

// Registers the ads adapter with the SDK core once the first scene has loaded: it stands in
// the SDK's first scene beside the core and registers when it starts, after the whole scene
// has woken. Main thread only.
class VantorAdsLoad final : public Engine::Component {
public:
    static void FirstSceneLoading();
    static void Describe(Engine::Fields<VantorAdsLoad>&) {}

protected:
    void OnStart() override { FirstSceneLoading(); }
};

}  // namespace VantorGames::Advertisements
