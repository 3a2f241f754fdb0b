/*
 * Builds a launch of the splash scene over headless SDKs and gives tests the means to step it and
 * read what was recorded. The constructor sets up the runtime, the mediation SDK and the core with
 * its three adapters, but loads no scene. Splash must come next, because the managers that Store()
 * and the tests reach exist only once the scene is loaded. The raw pointers to the SDKs stay valid
 * only while their owners, reached through the runtime, are alive.
 */
#include "tests/game/ads/FacadeRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "platform/AdMediation.h"
#include "platform/HeadlessAdMediation.h"
#include "platform/HeadlessAnalyticsSdk.h"
#include "platform/HeadlessAttributionSdk.h"
#include "platform/HeadlessSocialNetworkSdk.h"
#include "platform/SystemTimer.h"
#include "sdk/services/KestruneCore.h"

namespace TestSupport {

using Platform::HeadlessAdMediation;

FacadeRun::FacadeRun() {
    Engine::Runtime::Options options;
    options.dataDir = ROTAMINT_DATA_DIR;
    // The runtime works on the fixture's own store, so tests can seed values before Splash and
    // read them back later. The store is declared before the runtime in the class and therefore
    // outlives it.
    options.prefs = &prefs;
    options.seed = 7;
    options.settings["saveDir"] = dir.Path().string();
    runtime = std::make_unique<Engine::Runtime>(std::move(options));
    Platform::ManualTimerTicks::Install(*runtime);
    auto mediation = std::make_unique<HeadlessAdMediation>();
    // The plain pointer is taken before ownership moves away with Install. The same holds for the
    // three adapters below.
    sdk = mediation.get();
    Platform::AdMediation::Install(std::move(mediation));

    core = &runtime->CreateObject("KestruneCore").AddComponent<KestruneSDK::KestruneCore>();
    auto attributionSdk = std::make_unique<Platform::HeadlessAttributionSdk>();
    attribution = attributionSdk.get();
    auto analyticsSdk = std::make_unique<Platform::HeadlessAnalyticsSdk>();
    analytics = analyticsSdk.get();
    auto socialSdk = std::make_unique<Platform::HeadlessSocialNetworkSdk>();
    social = socialSdk.get();
    core->AddAdapters(std::move(attributionSdk));
    core->AddAdapters(std::move(analyticsSdk));
    core->AddAdapters(std::move(socialSdk));
}

FacadeRun::~FacadeRun() = default;

// The order matters: loading creates ABManager, tune then changes its values, and the first frame
// starts the components that read them. A failed assertion leaves only this function, not the
// calling test.
void FacadeRun::Splash(const std::function<void(Rotamint::Managers::ABManager&)>& tune) {
    ASSERT_TRUE(runtime->LoadSceneNow("Splash"));
    Rotamint::Managers::ABManager* ab = Rotamint::Managers::ABManager::Instance();
    ASSERT_NE(ab, nullptr);
    if (tune)
        tune(*ab);
    runtime->Frame();
}

void FacadeRun::SplashReady(const std::function<void(Rotamint::Managers::ABManager&)>& tune) {
    Splash(tune);
    // Ready a frame after the start; the first loads go out 1 and 2 s later.
    runtime->RunSeconds(2.1);
}

float FacadeRun::Now() const {
    return static_cast<float>(runtime->GetTime().TimeSeconds());
}

size_t FacadeRun::InterstitialShows() const {
    size_t n = 0;
    for (const auto& show : sdk->shows)
        n += show.format == HeadlessAdMediation::Format::Interstitial;
    return n;
}

size_t FacadeRun::RewardedShows() const {
    size_t n = 0;
    for (const auto& show : sdk->shows)
        n += show.format == HeadlessAdMediation::Format::Rewarded;
    return n;
}

void FacadeRun::UntilAdClosed() {
    runtime->Frame();  // displayed
    // The frame before this loop is needed: an ad just asked for isn't open yet, and the loop
    // would end at once. The limit of 60 frames keeps an ad that stays open from hanging the test.
    for (int i = 0; i < 60 && sdk->HasOpenAd(); ++i)
        runtime->Frame();
    ASSERT_FALSE(sdk->HasOpenAd());
}

// The core's event queue isn't touched, so Queued still counts from launch after this call.
void FacadeRun::ClearRecorded() {
    attribution->events.clear();
    analytics->events.clear();
    social->appEvents.clear();
}

size_t FacadeRun::Queued(std::string_view type) const {
    size_t n = 0;
    for (const auto& request : core->Queue()) {
        nlohmann::json j = nlohmann::json::parse(request.data);
        // An entry without a type reads as an empty string and so doesn't match a named type.
        n += j.value("type", "") == type;
    }
    return n;
}

Rotamint::Managers::StoreManager& FacadeRun::Store() {
    Rotamint::Managers::StoreManager* store = Rotamint::Managers::StoreManager::Instance();
    EXPECT_NE(store, nullptr);
    return *store;
}

}  // namespace TestSupport
