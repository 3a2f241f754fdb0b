#include "tests/game/shop/ShopHarness.h"

#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "game/boot/ABManager.h"
#include "game/shop/IAPManager.h"
#include "platform/HeadlessAnalyticsSdk.h"
#include "platform/HeadlessAttributionSdk.h"
#include "platform/HeadlessInAppStore.h"
#include "platform/HeadlessSocialNetworkSdk.h"
#include "sdk/services/KestruneCore.h"

namespace TestSupport {

Shop::Shop(const std::function<void()>& beforeMain,
           const std::function<void(Platform::HeadlessInAppStore&)>& beforeStore,
           Engine::PreferenceStore* sharedPrefs)
    : prefs(sharedPrefs ? *sharedPrefs : ownPrefs) {
    if (!sharedPrefs)
        SeedReturningPlayer(prefs, 1, 1000);
    launch = std::make_unique<ScreensLaunch>(prefs);
    launch->Splash();
    if (beforeMain)
        beforeMain();
    // The SDK core outlives the scene load, so it sees what the manager reports at start.
    core = &AddAnalytics(Rt());
    auto attributionSdk = std::make_unique<Platform::HeadlessAttributionSdk>();
    auto analyticsSdk = std::make_unique<Platform::HeadlessAnalyticsSdk>();
    auto socialSdk = std::make_unique<Platform::HeadlessSocialNetworkSdk>();
    attribution = attributionSdk.get();
    analytics = analyticsSdk.get();
    social = socialSdk.get();
    core->AddAdapters(std::move(attributionSdk));
    core->AddAdapters(std::move(analyticsSdk));
    core->AddAdapters(std::move(socialSdk));
    // The scene's purchase manager registers with the store when the scene starts.
    auto headless = std::make_unique<Platform::HeadlessInAppStore>();
    store = headless.get();
    Platform::InAppStore::Install(std::move(headless));
    if (beforeStore)
        beforeStore(*store);
    launch->EnterMain();
    iap = IAPManager::Instance();
    EXPECT_NE(iap, nullptr) << "the game scene has no purchase manager";
    // The store answers the catalogue a frame after the manager registered it.
    Rt().RunFrames(2);
}

Shop::~Shop() = default;

void Shop::Buy(const std::string& id) {
    iap->InitializeOffer(id);
    Rt().RunFrames(1);
}

std::vector<QueuedEvent> Shop::Events(const std::string& type) const {
    return Queued(*core, type);
}

}  // namespace TestSupport
