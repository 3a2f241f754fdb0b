#pragma once
#include <functional>
#include <memory>
#include <string>

#include "tests/support/game/ScreensHarness.h"

class IAPManager;
namespace Platform {
class HeadlessAnalyticsSdk;
class HeadlessAttributionSdk;
class HeadlessInAppStore;
class HeadlessSocialNetworkSdk;
}  // namespace Platform

namespace TestSupport {

// A returning player in the game scene with the SDK core (its device SDKs recording) and a
// purchase manager on a scripted store; `beforeMain` sets remote switches and amounts, and
// `beforeStore` scripts the store before the manager registers its catalogue.
struct Shop {
    explicit Shop(const std::function<void()>& beforeMain = {},
                  const std::function<void(Platform::HeadlessInAppStore&)>& beforeStore = {},
                  Engine::PreferenceStore* sharedPrefs = nullptr);
    ~Shop();

    Engine::PreferenceStore ownPrefs;
    Engine::PreferenceStore& prefs;
    std::unique_ptr<ScreensLaunch> launch;
    Platform::HeadlessInAppStore* store = nullptr;
    IAPManager* iap = nullptr;
    KestruneSDK::KestruneCore* core = nullptr;
    Platform::HeadlessAttributionSdk* attribution = nullptr;
    Platform::HeadlessAnalyticsSdk* analytics = nullptr;
    Platform::HeadlessSocialNetworkSdk* social = nullptr;

    Engine::Runtime& Rt() { return launch->Rt(); }
    // A purchase asked for and its answer delivered.
    void Buy(const std::string& id);
    std::vector<QueuedEvent> Events(const std::string& type) const;
};

}  // namespace TestSupport
