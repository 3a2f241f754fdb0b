/*
 * Keeps running revenue totals in memory and writes each change through to the preference store.
 * The constructor loads the stored values, and each update changes the member, stores it and calls
 * Save at once. UpdateRevenue alone goes on to send events, which is why its order of steps
 * matters.
 */
#include "sdk/services/LtvManager.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneLinks.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/VantorEventUtils.h"

namespace VantorGames::Utils {
namespace {

Engine::PreferenceStore& Prefs() {
    return Engine::Runtime::Get().Prefs();
}

struct Slot {
    std::unique_ptr<LtvManager> instance;
};

// Returns true when the amount was refused, so callers leave at once, before a total or the store
// is touched.
bool RefuseNonFinite(std::string_view what, float rev) {
    if (std::isfinite(rev))
        return false;
    KestruneSDK::KestruneLog::LogError("LtvManager",
                                       std::string(what) + " ignored: not a finite amount");
    return true;
}

// Every analytics event carries the advertising revenue; the event layer reads it here.
const bool linked [[maybe_unused]] = KestruneSDK::KestruneLinks::LinkLifeTimeRevenue(
    [] { return Engine::Runtime::Current() ? LtvManager::GetInstance().LifeTimeRevenue() : 0.0f; });

}  // namespace

LtvManager& LtvManager::GetInstance() {
    auto& slot = Engine::Runtime::Get().Statics<Slot>().instance;
    if (!slot)
        slot = std::make_unique<LtvManager>();
    return *slot;
}

// A conversion value of -1 stands for none stored. The buyer flag isn't stored but derived from
// the purchase total, which works because iapLifetimeRevenue is declared, and so initialised,
// before isBuyer.
LtvManager::LtvManager()
    : lifeTimeRevenue(Prefs().GetFloat(LtvKey, 0.0f)),
      conversionValue(Prefs().GetInt(ConversionValueKey, -1)),
      iapLifetimeRevenue(Prefs().GetFloat(IapLtvKey, 0.0f)),
      isBuyer(iapLifetimeRevenue > 0) {}

void LtvManager::UpdateRevenue(float rev) {
    if (RefuseNonFinite("Ad revenue", rev))
        return;
    // The total must grow before the events go out, since they read it through the link above:
    // 1.25 plus 0.50 has to be reported as 1.75.
    lifeTimeRevenue += rev;
    Prefs().SetFloat(LtvKey, lifeTimeRevenue);
    Prefs().Save();
    KestruneSDK::VantorEventUtils& events = KestruneSDK::VantorEventUtils::GetInstance();
    events.SendRevenueEvents(rev);
    events.CheckDynamicEvents();
}

void LtvManager::UpdateIAPRevenue(float rev) {
    if (RefuseNonFinite("Purchase revenue", rev))
        return;
    isBuyer = true;
    iapLifetimeRevenue += rev;
    Prefs().SetFloat(IapLtvKey, iapLifetimeRevenue);
    Prefs().Save();
}

void LtvManager::UpdateConversionValue(int32_t value) {
    conversionValue = value;
    Prefs().SetInt(ConversionValueKey, value);
    Prefs().Save();
}

}  // namespace VantorGames::Utils
