/*
 * Runs a chain of ad units in which the price floor of one unit is the last eCPM of the unit
 * before it times its own multiplier. Units are linked by Index, and unit 0 is the base without a
 * floor. LoadWithEcpmFloor hands over the floor and then starts the load; UpdateLastEcpm records a
 * price and steps the multiplier up, while HasRetryAttemptsLeft takes a failure and either counts
 * a retry or steps it down. Steps are clamped to the unit's range and, where the unit asks for it,
 * saved to a file for later loading.
 */
#include "sdk/ads/PostBidAdUnitManager.h"

#include <cmath>

#include "sdk/ads/AdsText.h"
#include "sdk/services/InvariantNumber.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"

namespace VantorGames::Utils {
namespace {

using Advertisements::AdsText;
using KestruneSDK::KestruneLog;

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n\v\f");
    return text.substr(first, last - first + 1);
}

}  // namespace

PostBidAdUnitManager::PostBidAdUnitManager(PostBidConfig config) : Config(std::move(config)) {}

// ---- Lookup ---------------------------------------------------------------------------------

PostBidAdUnitState* PostBidAdUnitManager::UnitAt(int32_t index) {
    // The Index field is matched, not the position in the list, so a gap in the numbering gives
    // null and ends a walk made with GetNextUnit.
    for (PostBidAdUnitState& unit : Config.Units) {
        if (unit.Index == index)
            return &unit;
    }
    return nullptr;
}

PostBidAdUnitState* PostBidAdUnitManager::GetUnit(std::string_view adUnitId) {
    for (PostBidAdUnitState& unit : Config.Units) {
        if (unit.Id == adUnitId)
            return &unit;
    }
    return nullptr;
}

PostBidAdUnitState* PostBidAdUnitManager::GetNextUnit(const PostBidAdUnitState* unit) {
    return unit ? UnitAt(unit->Index + 1) : nullptr;
}

PostBidAdUnitState* PostBidAdUnitManager::GetPreviousUnit(const PostBidAdUnitState* unit) {
    return unit && unit->Index > 0 ? UnitAt(unit->Index - 1) : nullptr;
}

// The start of the cycle, which SetCycleStartUnit may have moved off unit 0; GetChainFirstUnit
// ignores that move.
PostBidAdUnitState* PostBidAdUnitManager::GetFirstUnit() {
    return UnitAt(cycleStartIndex);
}

PostBidAdUnitState* PostBidAdUnitManager::GetChainFirstUnit() {
    return UnitAt(0);
}

bool PostBidAdUnitManager::IsFirstUnit(std::string_view adUnitId) const {
    for (const PostBidAdUnitState& unit : Config.Units) {
        if (unit.Index == 0)
            return unit.Id == adUnitId;
    }
    return false;
}

// Tries the highest Index first and stops at the cycle's start: with four units and a start index
// of 1 it asks about 3, 2 and 1, but not 0. The scan begins at the list's size minus one, so it
// relies on indexes running from 0 without gaps.
PostBidAdUnitState* PostBidAdUnitManager::GetHighestPriorityReadyUnit(const IsReady& isReady) {
    if (!Config.IsFlowActive() || !isReady)
        return nullptr;
    for (int32_t i = static_cast<int32_t>(Config.Units.size()) - 1; i >= cycleStartIndex; --i) {
        PostBidAdUnitState* unit = UnitAt(i);
        if (unit && isReady(unit->Id))
            return unit;
    }
    return nullptr;
}

// The same scan carried down to unit 0, so an ad held by a unit before the cycle's start is found
// too.
PostBidAdUnitState* PostBidAdUnitManager::GetAnyReadyUnit(const IsReady& isReady) {
    if (!Config.IsFlowActive() || !isReady)
        return nullptr;
    for (int32_t i = static_cast<int32_t>(Config.Units.size()) - 1; i >= 0; --i) {
        PostBidAdUnitState* unit = UnitAt(i);
        if (unit && isReady(unit->Id))
            return unit;
    }
    return nullptr;
}

// ---- Floors ---------------------------------------------------------------------------------

std::optional<std::string> PostBidAdUnitManager::TryGetFloorPrice(const PostBidAdUnitState* unit) {
    if (!Config.PostBidEnabled || !unit || unit->Index == 0)
        return std::nullopt;
    const PostBidAdUnitState* previous = GetPreviousUnit(unit);
    // Written as a negated comparison so that NaN is refused along with zero and negative prices.
    if (!previous || !(previous->LastECPM > 0))
        return std::nullopt;
    // A multiplier of 1.1 over a previous eCPM of 2.5 gives the floor "2.75".
    const double floor = GetFloorMultiplier(unit) * previous->LastECPM;
    // The product is tested as well, because the multiplier comes back as 0 when it is unset or so
    // small, like 0.00004, that it rounds away.
    if (!(floor > 0))
        return std::nullopt;
    return AdsText::Fixed(floor, 2);
}

// The floor is handed over before the load function runs, so it is in place when the load begins.
// Without a floor the load still goes ahead.
void PostBidAdUnitManager::LoadWithEcpmFloor(
    std::string_view adUnitId, const std::function<void(const std::string&)>& loadAdFunc) {
    const std::string id(adUnitId);
    if (Config.PostBidEnabled) {
        const std::string key =
            KestruneSDK::RemoteConfig::GetInstance().Get(FloorKeySetting, DefaultFloorKey);
        PostBidAdUnitState* unit = GetUnit(adUnitId);
        if (std::optional<std::string> floor = TryGetFloorPrice(unit)) {
            // The unit cannot be null here, since TryGetFloorPrice gives no floor for null. The
            // multiplier is noted per load because later steps change FloorMultiplier.
            unit->LastLoadFloorMultiplier = NormalizeFloorMultiplier(unit->FloorMultiplier);
            if (OnApplyFloorPrice)
                OnApplyFloorPrice(unit->Id, key, *floor);
        }
    }
    if (loadAdFunc)
        loadAdFunc(id);
}

// ---- Multipliers ----------------------------------------------------------------------------

double PostBidAdUnitManager::NormalizeFloorMultiplier(double value) {
    // Zero, negative and NaN values pass through unchanged; callers test for them.
    if (!(value > 0))
        return value;
    // Scaled, then the midpoint taken away from zero, as the platform's decimal rounding does.
    if (std::fabs(value) >= 1e16)
        return value;
    // Keeps four decimals: 1.23456 scales to 12345.6, splits into 12345 and 0.6, carries to 12346
    // and returns as 1.2346.
    double whole = 0;
    const double fraction = std::modf(value * 10000.0, &whole);
    if (std::fabs(fraction) >= 0.5)
        whole += fraction > 0 ? 1 : -1;
    return whole / 10000.0;
}

double PostBidAdUnitManager::GetFloorMultiplier(const PostBidAdUnitState* unit) {
    if (!unit || !(unit->FloorMultiplier > 0))
        return 0;
    return NormalizeFloorMultiplier(unit->FloorMultiplier);
}

bool PostBidAdUnitManager::IsDynamicMultiplierConfigValid(double min, double max, double stepUp,
                                                          double stepDown) {
    // Comparisons with NaN are false, so a NaN setting also turns stepping off. Equal bounds are
    // refused, as they leave no room to step.
    return min > 0 && max > 0 && min < max && stepUp > 0 && stepDown > 0;
}

bool PostBidAdUnitManager::IsDynamicMultiplierEnabled(const PostBidAdUnitState* unit) {
    return unit && unit->DynamicMultiplierEnabled &&
           IsDynamicMultiplierConfigValid(unit->MinMultiplier, unit->MaxMultiplier, unit->StepUp,
                                          unit->StepDown);
}

// Both sides are rounded first, so the residue of repeated steps does not count: 1.00001 is not
// above a minimum of 1.
bool PostBidAdUnitManager::IsAboveMinMultiplier(const PostBidAdUnitState* unit) {
    return unit && NormalizeFloorMultiplier(unit->FloorMultiplier) >
                       NormalizeFloorMultiplier(unit->MinMultiplier);
}

double PostBidAdUnitManager::ClampFloorMultiplier(double value, double min, double max) {
    value = NormalizeFloorMultiplier(value);
    min = NormalizeFloorMultiplier(min);
    max = NormalizeFloorMultiplier(max);
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// Loading, saving and clearing all build the name here, so changing the mapping would cut units
// off from values already saved. For example, "postbid_inter_adunit_2" becomes the prefix followed
// by "inter_2".
std::string PostBidAdUnitManager::GetDynamicFloorMultiplierFileName(
    std::string_view postbidAdUnitName) {
    std::string name(postbidAdUnitName);
    constexpr std::string_view Leading = "postbid_";
    if (name.compare(0, Leading.size(), Leading) == 0)
        name.erase(0, Leading.size());
    constexpr std::string_view Slot = "_adunit_";
    // The search resumes after the underscore just written, so "a_adunit_adunit_b" becomes
    // "a_adunit_b", with the second match left in place.
    for (size_t at = name.find(Slot); at != std::string::npos; at = name.find(Slot, at + 1)) {
        name.replace(at, Slot.size(), "_");
    }
    return std::string(FilePrefix) + name;
}

std::optional<double> PostBidAdUnitManager::TryLoadPersistedFloorMultiplier(
    std::string_view postbidAdUnitName, double min, double max) {
    if (postbidAdUnitName.empty())
        return std::nullopt;
    const std::string file = GetDynamicFloorMultiplierFileName(postbidAdUnitName);
    // A missing file simply means no saved value, so nothing is logged or cleared.
    if (!KestruneSDK::Utils::IsFileExists(file))
        return std::nullopt;
    const std::optional<std::string> text = KestruneSDK::Utils::ReadFromFile(file);
    if (text && !IsBlank(*text)) {
        const std::optional<double> value = KestruneSDK::InvariantNumber::ParseDouble(
            Trim(*text), KestruneSDK::InvariantNumber::FloatStyle);
        // A value outside the range is dropped, not clamped: with bounds 1 and 2, a saved 2.5
        // falls through to the discard below.
        if (value && *value > 0 && *value >= min && *value <= max) {
            return NormalizeFloorMultiplier(*value);
        }
    }
    // Whatever cannot be used is emptied, so the configured start value holds from now on.
    KestruneLog::Log(Tag, "Discarded persisted floor multiplier of " +
                              std::string(postbidAdUnitName) + ": \"" +
                              KestruneSDK::Utils::Preview(text.value_or("")) + "\"");
    ClearPersistedFloorMultiplier(postbidAdUnitName);
    return std::nullopt;
}

void PostBidAdUnitManager::ClearPersistedFloorMultiplier(std::string_view postbidAdUnitName) {
    KestruneSDK::Utils::SaveToFile(GetDynamicFloorMultiplierFileName(postbidAdUnitName), "");
}

void PostBidAdUnitManager::PersistFloorMultiplier(const PostBidAdUnitState* unit) {
    // Both the persist flag and a valid dynamic configuration are needed, so the step methods can
    // call this for any unit.
    if (!unit || !unit->PersistDynamicMultiplier || !IsDynamicMultiplierEnabled(unit) ||
        !(unit->FloorMultiplier > 0)) {
        return;
    }
    KestruneSDK::Utils::SaveToFile(
        GetDynamicFloorMultiplierFileName(unit->PostbidAdUnitName),
        AdsText::General(NormalizeFloorMultiplier(unit->FloorMultiplier)));
}

void PostBidAdUnitManager::StepFloorMultiplierUp(PostBidAdUnitState* unit) {
    if (!IsDynamicMultiplierEnabled(unit))
        return;
    // Rounding and clamping happen on each step: 1.95 plus 0.1 with a maximum of 2 stays at 2.
    unit->FloorMultiplier = ClampFloorMultiplier(unit->FloorMultiplier + unit->StepUp,
                                                 unit->MinMultiplier, unit->MaxMultiplier);
    PersistFloorMultiplier(unit);
}

void PostBidAdUnitManager::StepFloorMultiplierDown(PostBidAdUnitState* unit) {
    if (!IsDynamicMultiplierEnabled(unit))
        return;
    unit->FloorMultiplier = ClampFloorMultiplier(unit->FloorMultiplier - unit->StepDown,
                                                 unit->MinMultiplier, unit->MaxMultiplier);
    PersistFloorMultiplier(unit);
}

// ---- Results and failures -------------------------------------------------------------------

bool PostBidAdUnitManager::IsEcpmValid(const PostBidAdUnitState* unit, double ecpm) {
    if (!unit)
        return false;
    if (unit->Index == 0)
        return true;
    // The price must be strictly higher than the previous unit's: after 2.00, 2.01 passes and 2.00
    // does not. With no previous price to compare, nothing passes.
    const PostBidAdUnitState* previous = GetPreviousUnit(unit);
    return previous && previous->LastECPM > 0 && previous->LastECPM < ecpm;
}

void PostBidAdUnitManager::UpdateLastEcpm(PostBidAdUnitState* unit, double ecpm) {
    // An unusable price, infinity and NaN included, must not be stored, because the next unit's
    // floor is computed from it.
    if (!unit || !(ecpm > 0) || !std::isfinite(ecpm))
        return;
    unit->LastECPM = ecpm;
    // A price ends both failure counts, which also lifts a disabling caused by consecutive failed
    // cycles.
    unit->RetryAttempts = 0;
    unit->ConsecutiveFailCycles = 0;
    StepFloorMultiplierUp(unit);
    KestruneLog::Log(Tag, "Updated eCPM: unit[" + std::to_string(unit->Index) + "] " + unit->Id +
                              ": " + AdsText::Fixed(ecpm, 4));
}

// More than a query: it counts the failure and may lower and save the multiplier, so call it once
// per failed load.
bool PostBidAdUnitManager::HasRetryAttemptsLeft(PostBidAdUnitState* unit) {
    if (!unit)
        return false;
    // Unit 0 may retry without limit; its attempts are still counted.
    if (unit->Index == 0) {
        ++unit->RetryAttempts;
        return true;
    }
    if (!IsDynamicMultiplierEnabled(unit))
        return HasMaxRetryAttemptsLeft(unit);
    // Read before any step down, so the handlers decide on the multiplier that was current when
    // the load failed.
    const bool aboveMin = IsAboveMinMultiplier(unit);
    if (Config.FailApplyNextCycle)
        return HandleNextCycleFail(unit, aboveMin, Config.MidMultRetries);
    return HandleSameCycleFail(unit, aboveMin, Config.MidMultRetries);
}

bool PostBidAdUnitManager::HasMaxRetryAttemptsLeft(PostBidAdUnitState* unit) {
    if (!unit)
        return false;
    // -1 means no limit. With a limit of 2, successive calls give true, true, false; the refusal
    // resets the count, so the call after it starts over.
    const bool allowed = unit->MaxRetryCount == -1 || unit->RetryAttempts < unit->MaxRetryCount;
    if (allowed) {
        ++unit->RetryAttempts;
    } else {
        unit->RetryAttempts = 0;
    }
    return allowed;
}

bool PostBidAdUnitManager::HandleSameCycleFail(PostBidAdUnitState* unit, bool aboveMin,
                                               bool midMultRetries) {
    if (!unit)
        return false;
    if (!aboveMin)
        return HasMaxRetryAttemptsLeft(unit);
    // The order matters, because the second call counts an attempt and must not run when retries
    // between steps are off.
    if (midMultRetries && HasMaxRetryAttemptsLeft(unit))
        return true;
    // Retries used up (or not counted): the same unit is tried again at a lower floor.
    StepFloorMultiplierDown(unit);
    // Each lower floor starts with its full number of retries. From 1.2 with a step of 0.1 and a
    // minimum of 1, two steps lead to 1; from there the plain retry limit decides.
    unit->RetryAttempts = 0;
    return true;
}

bool PostBidAdUnitManager::HandleNextCycleFail(PostBidAdUnitState* unit, bool aboveMin,
                                               bool midMultRetries) {
    if (!unit)
        return false;
    if (!aboveMin)
        return HasMaxRetryAttemptsLeft(unit);
    if (midMultRetries) {
        if (HasMaxRetryAttemptsLeft(unit))
            return true;
        unit->RetryAttempts = 0;
    }
    // The lower floor waits for the next cycle; this one moves on.
    StepFloorMultiplierDown(unit);
    // False ends this unit's turn even though the multiplier has just been lowered.
    return false;
}

// Clears the retry count alone; LastECPM stays and still feeds the next unit's floor.
void PostBidAdUnitManager::ResetEcpm(PostBidAdUnitState* unit) {
    if (unit)
        unit->RetryAttempts = 0;
}

void PostBidAdUnitManager::AddConsecutiveFailCycle(PostBidAdUnitState* unit) {
    // Unit 0 is not counted, so the base of the chain cannot be disabled, and a negative limit
    // switches counting off for a unit.
    if (!unit || unit->Index == 0 || !Config.DisableUnitAfterConsecutiveFailCycles ||
        unit->MaxConsecutiveFailCycles < 0) {
        return;
    }
    ++unit->ConsecutiveFailCycles;
    KestruneLog::Log(
        Tag, "Unit[" + std::to_string(unit->Index) + "] " + unit->Id +
                 " consecutive fail cycles: " + std::to_string(unit->ConsecutiveFailCycles) + "/" +
                 std::to_string(unit->MaxConsecutiveFailCycles));
}

bool PostBidAdUnitManager::IsUnitDisabledDueToConsecutiveFails(
    const PostBidAdUnitState* unit) const {
    // With a limit of 3 the unit is disabled from its third failed cycle in a row; a limit of 0
    // disables it from the start.
    return unit && Config.DisableUnitAfterConsecutiveFailCycles && unit->Index != 0 &&
           unit->MaxConsecutiveFailCycles >= 0 &&
           unit->ConsecutiveFailCycles >= unit->MaxConsecutiveFailCycles;
}

// ---- Cycles ---------------------------------------------------------------------------------

void PostBidAdUnitManager::SetCycleStartUnit(std::string_view adUnitId) {
    // An unknown id leaves the previous start in force.
    const PostBidAdUnitState* unit = GetUnit(adUnitId);
    if (!unit)
        return;
    cycleStartIndex = unit->Index;
    KestruneLog::Log(
        Tag, "Next cycle will start from unit[" + std::to_string(unit->Index) + "] " + unit->Id);
}

// Renews the retry counts only. The start index, prices, multipliers and fail-cycle counts carry
// over into the next cycle.
void PostBidAdUnitManager::ResetCycle() {
    for (PostBidAdUnitState& unit : Config.Units)
        unit.RetryAttempts = 0;
    KestruneLog::Log(Tag, "Cycle reset. Start index = " + std::to_string(cycleStartIndex));
}

}  // namespace VantorGames::Utils
