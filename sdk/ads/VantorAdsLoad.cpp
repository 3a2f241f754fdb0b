/*
 * Links the SDK core to advertising: a component gives the core an adapter, whose calls go on to
 * the mediation platform and the advertisement manager.
 */
#include "sdk/ads/VantorAdsLoad.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "platform/AdMediation.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/KestruneCore.h"

namespace VantorGames::Advertisements {

void VantorAdsAdapter::TrackEvent(std::string_view eventName, const Values& values) {
    Platform::AdMediation::Instance().TrackEvent(eventName, values);
}

void VantorAdsAdapter::StartAds() {
    VTAdvertisementManager::Instance().InitInternal("", false);
}

void VantorAdsLoad::FirstSceneLoading() {
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    // The core must exist by now: without it no adapter is registered, and nothing here tries
    // again.
    if (!core) {
        Engine::Log::Warning("VantorAds",
                             "VantorAds failed to load due to uninitialized "
                             "KestruneCore. Check scene loading order.");
        return;
    }
    // Each call makes a new adapter and gives up ownership of it.
    core->AddAdapters(std::make_unique<VantorAdsAdapter>());
}

ENGINE_REGISTER_COMPONENT(VantorAdsLoad, "VantorAdsLoad");

}  // namespace VantorGames::Advertisements
