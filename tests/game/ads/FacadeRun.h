#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "tests/support/TempDir.h"

namespace KestruneSDK {
class KestruneCore;
}
namespace Platform {
class HeadlessAdMediation;
class HeadlessAnalyticsSdk;
class HeadlessAttributionSdk;
class HeadlessSocialNetworkSdk;
}  // namespace Platform
namespace Rotamint::Managers {
class ABManager;
class StoreManager;
}  // namespace Rotamint::Managers

namespace TestSupport {

// A launch of the shipped splash scene (the kept remote values, boot data, ad facade and store
// manager) over the headless mediation SDK, with an SDK core whose attribution, analytics and
// social-network stand-ins record what they are sent. Time is stepped by the test only; the
// system timers of the ads manager tick by hand.
class FacadeRun {
public:
    FacadeRun();
    ~FacadeRun();

    // Loads the splash scene; `tune` changes the remote values after they were read and before
    // anything starts. Then runs the first frame.
    void Splash(const std::function<void(Rotamint::Managers::ABManager&)>& tune = {});
    // Splash, then frames until the mediation SDK reported ready and the first interstitial and
    // rewarded ads loaded.
    void SplashReady(const std::function<void(Rotamint::Managers::ABManager&)>& tune = {});
    // Game seconds since launch.
    float Now() const;
    // Shows of full-screen ads of one format the SDK was asked for.
    size_t InterstitialShows() const;
    size_t RewardedShows() const;
    // Runs frames until the open full-screen ad closed by itself (at most a second).
    void UntilAdClosed();
    // Forgets what the attribution, analytics and social-network stand-ins were sent so far.
    void ClearRecorded();
    // The analytics events of one type queued on the core.
    size_t Queued(std::string_view type) const;

    Engine::Runtime& Rt() { return *runtime; }
    Rotamint::Managers::StoreManager& Store();

    TempDir dir;
    Engine::PreferenceStore prefs;
    std::unique_ptr<Engine::Runtime> runtime;
    Platform::HeadlessAdMediation* sdk = nullptr;
    KestruneSDK::KestruneCore* core = nullptr;
    Platform::HeadlessAttributionSdk* attribution = nullptr;
    Platform::HeadlessAnalyticsSdk* analytics = nullptr;
    Platform::HeadlessSocialNetworkSdk* social = nullptr;
};

}  // namespace TestSupport
