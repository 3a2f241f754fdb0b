/*
 * Adds up advertising revenue, keeps the sums in the preference store, and reports the collected
 * amount as a purchase and an analytics event once it reaches the threshold. UpdateRevenue saves
 * the new sums, decides whether forwarding is unlocked, then calls Forward, which does nothing
 * while locked. A forward empties the collected amount, lowers the threshold to the frequency and
 * locks again. The constructor restores this state, so a relaunch continues where the last run
 * stopped.
 */
#include "sdk/services/RevenueForwardingUtils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "platform/SocialNetworkSdk.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MonitoringUtils.h"
#include "sdk/services/Params.h"
#include "sdk/services/Utils.h"

namespace VantorGames::Utils {
namespace {

Engine::PreferenceStore& Prefs() {
    return Engine::Runtime::Get().Prefs();
}

// The instance needs constructor arguments, so the run context holds this wrapper, which starts
// empty and is filled by the first GetInstance.
struct Slot {
    std::unique_ptr<RevenueForwardingUtils> instance;
};

bool ReadFlag(std::string_view key) {
    std::string text = Prefs().GetString(key, "false");
    // FlagText writes "True" and "False" while the default is "false"; lowering the case lets one
    // comparison serve them all.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "true";
}

const char* FlagText(bool value) {
    return value ? "True" : "False";
}

void StoreDouble(std::string_view key, double value) {
    // The store takes floats: a relaunch resumes from the rounded amount, while the running
    // instance goes on with the full double.
    Prefs().SetFloat(key, static_cast<float>(value));
    Prefs().Save();
}

}  // namespace

RevenueForwardingUtils& RevenueForwardingUtils::GetInstance(double threshold,
                                                            int32_t frequencyPercentage) {
    auto& slot = Engine::Runtime::Get().Statics<Slot>().instance;
    if (!slot)
        slot = std::make_unique<RevenueForwardingUtils>(threshold, frequencyPercentage);
    return *slot;
}

RevenueForwardingUtils::RevenueForwardingUtils(double threshold, int32_t frequencyPercentage)
    : _threshold(threshold),
      _frequency(frequencyPercentage * threshold / 100.0),
      _revenueToSend(Prefs().GetFloat(RevenueToSendKey, 0.0f)),
      _lifeTimeRevenue(Prefs().GetFloat(LtvKey, 0.0f)),
      _isRevenueForwardingUnlocked(ReadFlag(LockKey)),
      _firstForwarding(ReadFlag(FirstForwardKey)) {
    // `_frequency` was computed from the threshold argument, not from this lowered value, so
    // relaunches do not shrink it further. With a threshold of 10 and 20 percent it is 2 in every
    // run.
    if (_firstForwarding)
        _threshold = _frequency;
    KestruneSDK::KestruneLog::Log(Tag, std::string("_isRevenueForwardingUnlocked value = ") +
                                           FlagText(_isRevenueForwardingUnlocked));
}

bool RevenueForwardingUtils::IsFirstDay() {
    std::optional<std::string> text =
        KestruneSDK::Utils::ReadFromFile(KestruneSDK::KestruneCore::FirstOpenFile);
    if (!text)
        return false;
    std::string_view digits = *text;
    // from_chars does not skip leading spaces, and a trailing line break would fail the check
    // below that the whole text was consumed.
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) {
        digits.remove_suffix(1);
    }
    int64_t firstOpen = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), firstOpen);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    return KestruneSDK::Utils::Timestamp() - firstOpen < OneDayMilliseconds;
}

void RevenueForwardingUtils::StoreLock() {
    Prefs().SetString(LockKey, FlagText(_isRevenueForwardingUnlocked));
    Prefs().Save();
}

void RevenueForwardingUtils::UpdateRevenue(double revenue) {
    // A NaN or infinity added once would stay in both sums and be saved with them.
    if (!std::isfinite(revenue)) {
        KestruneSDK::KestruneLog::LogError(Tag, "Revenue ignored: not a finite amount");
        return;
    }
    _lifeTimeRevenue += revenue;
    StoreDouble(LtvKey, _lifeTimeRevenue);
    _revenueToSend += revenue;
    StoreDouble(RevenueToSendKey, _revenueToSend);

    // After the first day without a forward the lock stays closed, yet the amount above keeps
    // growing and being saved.
    if (IsFirstDay() || _firstForwarding) {
        _isRevenueForwardingUnlocked = _revenueToSend >= _threshold;
    } else {
        _isRevenueForwardingUnlocked = false;
    }
    StoreLock();
    // With a threshold of 10, first-day revenues of 4 and 7 forward the whole 11, not just 10;
    // nothing is carried over. `amount` is a copy, so it outlives the reset of the member.
    Forward(_revenueToSend);
}

void RevenueForwardingUtils::Forward(double amount) {
    if (!_isRevenueForwardingUnlocked)
        return;
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    if (core && core->SocialNetwork()) {
        core->SocialNetwork()->ReportPurchase(static_cast<float>(amount), "USD");
    }
    // Filled before the threshold is lowered, so the first event reports the threshold that was
    // actually reached.
    KestruneSDK::Params params;
    params.Set("lifetime_revenue", _lifeTimeRevenue)
        .Set("revenue_to_send", amount)
        .Set("frequency", _frequency)
        .Set("threshold", _threshold);
    KestruneSDK::Kestrune::Event(
        EventName, KestruneSDK::MonitoringUtils::GetInstance().CurrentLevelOrEmpty().level, params);

    _revenueToSend = 0;
    StoreDouble(RevenueToSendKey, _revenueToSend);
    _firstForwarding = true;
    _threshold = _frequency;
    Prefs().SetString(FirstForwardKey, FlagText(true));
    Prefs().Save();
    _isRevenueForwardingUnlocked = false;
    StoreLock();
}

}  // namespace VantorGames::Utils
