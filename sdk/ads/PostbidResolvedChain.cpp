/*
 * Turns a post-bid section of the ad configuration's JSON into the PostBidConfig that a chain's
 * manager runs. The caller goes through three steps in order: read the section, match its slots
 * with the built-in unit ids, then sort, number and settle the units. An empty result passes down
 * the line, so a missing section ends as a config with PostBidEnabled false. Members of the wrong
 * kind do not stop the read; their names gather in one text for the caller. Nothing is kept
 * between calls, but the last step may load a persisted multiplier for dynamic units.
 */
#include "sdk/ads/PostbidResolvedChain.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "sdk/ads/AdsText.h"
#include "sdk/services/KestruneLog.h"

namespace VantorGames::Utils {
namespace {

using Advertisements::AdsText;
using nlohmann::json;

// A member of the expected kind, or the type's zero with the fault noted.
template <typename T>
T Member(const json& object, const char* name, std::string& faults) {
    auto it = object.find(name);
    // A missing member and a JSON null both give zero without a fault, so only a value of the
    // wrong kind is reported.
    if (it == object.end() || it->is_null())
        return T{};
    // bool is tested first because it is itself an integral type; in the other order a JSON true
    // would reach the integer branch and be noted as a fault.
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean())
            return it->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (it->is_number_integer()) {
            const auto value = it->get<int64_t>();
            // The value is read as 64 bits and checked before narrowing, so 3000000000 is noted as
            // a fault instead of wrapping. A number written as 3.0 is not an integer to the parser
            // and ends as a fault too.
            if (value >= INT32_MIN && value <= INT32_MAX)
                return static_cast<T>(value);
        }
    } else {
        if (it->is_number())
            return it->get<T>();
    }
    faults += std::string(faults.empty() ? "" : ", ") + name;
    return T{};
}

std::optional<PostbidAdunitConfig> Slot(const json& section, const char* name,
                                        std::string& faults) {
    auto it = section.find(name);
    if (it == section.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object()) {
        // The fault text is shared by the section and its slots and holds bare member names, so a
        // bad "multiplier" in adunit_b is listed just as "multiplier".
        faults += std::string(faults.empty() ? "" : ", ") + name;
        return std::nullopt;
    }
    PostbidAdunitConfig slot;
    // One bad member does not drop the slot, as the others keep their values. A bad "enabled"
    // reads as false, though, and TryAddResolvedUnit then leaves the slot out.
    slot.enabled = Member<bool>(*it, "enabled", faults);
    slot.multiplier = Member<double>(*it, "multiplier", faults);
    slot.max_retry = Member<int32_t>(*it, "max_retry", faults);
    slot.max_consecutive_fail_cycles = Member<int32_t>(*it, "max_consecutive_fail_cycles", faults);
    slot.order = Member<int32_t>(*it, "order", faults);
    slot.min_multiplier = Member<double>(*it, "min_multiplier", faults);
    slot.max_multiplier = Member<double>(*it, "max_multiplier", faults);
    slot.step_up = Member<double>(*it, "step_up", faults);
    slot.step_down = Member<double>(*it, "step_down", faults);
    return slot;
}

std::string Describe(const PostBidAdUnitState& u) {
    std::string head = "[" + std::to_string(u.Index) + "]" + u.Id;
    // For a dynamic unit the text gives the configured base and not the current FloorMultiplier,
    // so a persisted value that replaced the start does not show in the log.
    if (u.DynamicMultiplierEnabled) {
        return head + "(dynamic base=" + AdsText::General(u.BaseMultiplier) +
               ",min=" + AdsText::General(u.MinMultiplier) +
               ",max=" + AdsText::General(u.MaxMultiplier) +
               ",stepUp=" + AdsText::General(u.StepUp) +
               ",stepDown=" + AdsText::General(u.StepDown) +
               ",maxRetry=" + std::to_string(u.MaxRetryCount) +
               ",maxConsecFail=" + std::to_string(u.MaxConsecutiveFailCycles) + ")";
    }
    return head + "(mult=" + AdsText::General(u.FloorMultiplier) +
           ",maxRetry=" + std::to_string(u.MaxRetryCount) +
           ",maxConsecFail=" + std::to_string(u.MaxConsecutiveFailCycles) + ")";
}

}  // namespace

std::optional<PostbidAdunitsConfig> PostbidAdunitsConfig::Read(std::string_view adConfigJson,
                                                               std::string_view sectionName,
                                                               std::string* error) {
    // The last argument turns parser exceptions off; malformed text comes back as a discarded
    // value, which the next test catches.
    json config = json::parse(adConfigJson, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        // Empty text counts as having no configuration and sets no error; other text that is not
        // an object does.
        if (error && !adConfigJson.empty())
            *error = "the ad configuration is not an object";
        return std::nullopt;
    }
    auto it = config.find(sectionName);
    if (it == config.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object()) {
        if (error)
            *error = std::string(sectionName) + " is not an object";
        return std::nullopt;
    }
    std::string faults;
    PostbidAdunitsConfig section;
    section.enabled = Member<bool>(*it, "enabled", faults);
    section.disable_unit_after_consecutive_fail_cycles =
        Member<bool>(*it, "disable_unit_after_consecutive_fail_cycles", faults);
    section.persist_dynamic_multiplier = Member<bool>(*it, "persist_dynamic_multiplier", faults);
    section.fail_apply_next_cycle = Member<bool>(*it, "fail_apply_next_cycle", faults);
    section.mid_mult_retries = Member<bool>(*it, "mid_mult_retries", faults);
    section.adunit_a = Slot(*it, "adunit_a", faults);
    section.adunit_b = Slot(*it, "adunit_b", faults);
    section.adunit_c = Slot(*it, "adunit_c", faults);
    // The section is still returned when this error is set, so a caller must look at the result
    // and not take an error as a failed read.
    if (error && !faults.empty()) {
        *error = std::string(sectionName) + " has members of the wrong kind: " + faults;
    }
    return section;
}

void PostbidResolvedChain::TryAddResolvedUnit(std::vector<PostbidResolvedUnit>& units,
                                              const std::optional<PostbidAdunitConfig>& slot,
                                              std::string_view adUnitId,
                                              std::string_view postbidAdUnitName) {
    if (!slot || !slot->enabled || adUnitId.empty())
        return;
    PostbidResolvedUnit unit;
    unit.Order = slot->order;
    unit.Multiplier = slot->multiplier;
    unit.MaxRetry = slot->max_retry;
    unit.MaxConsecutiveFailCycles = slot->max_consecutive_fail_cycles;
    unit.MinMultiplier = slot->min_multiplier;
    unit.MaxMultiplier = slot->max_multiplier;
    unit.StepUp = slot->step_up;
    unit.StepDown = slot->step_down;
    unit.AdUnitId = std::string(adUnitId);
    unit.PostbidAdUnitName = std::string(postbidAdUnitName);
    // Enabled keeps its default of true, since slots that are switched off were turned away above.
    units.push_back(std::move(unit));
}

std::optional<PostbidResolvedChain> PostbidResolvedChain::TryFromAdChain(
    const std::optional<PostbidAdunitsConfig>& section, std::string_view idA, std::string_view idB,
    std::string_view idC, std::string_view postbidChainKey) {
    if (!section || !section->enabled)
        return std::nullopt;
    // The key and the slot letter make the unit's name, such as "postbid_rewarded_adunit_b". The
    // persisted multiplier is looked up by that name, so a changed order leaves each slot with its
    // own stored value.
    const std::string key(postbidChainKey);
    std::vector<PostbidResolvedUnit> units;
    TryAddResolvedUnit(units, section->adunit_a, idA, key + "_adunit_a");
    TryAddResolvedUnit(units, section->adunit_b, idB, key + "_adunit_b");
    TryAddResolvedUnit(units, section->adunit_c, idC, key + "_adunit_c");
    if (units.empty())
        return std::nullopt;
    PostbidResolvedChain chain;
    chain.Enabled = true;
    chain.DisableUnitAfterConsecutiveFailCycles =
        section->disable_unit_after_consecutive_fail_cycles;
    chain.PersistDynamicMultiplier = section->persist_dynamic_multiplier;
    chain.FailApplyNextCycle = section->fail_apply_next_cycle;
    chain.MidMultRetries = section->mid_mult_retries;
    chain.Units = std::move(units);
    return chain;
}

PostBidConfig PostbidResolvedChain::BuildConfig(const std::optional<PostbidResolvedChain>& chain) {
    if (!chain || !chain->Enabled)
        return {};
    std::vector<PostbidResolvedUnit> resolved;
    for (const PostbidResolvedUnit& unit : chain->Units) {
        if (unit.Enabled && !unit.AdUnitId.empty())
            resolved.push_back(unit);
    }
    // The stable sort keeps a, b, c order between equal values: orders 1, 0, 1 give b, a, c. Slots
    // that leave the order out all read 0 and stay as they were.
    std::stable_sort(resolved.begin(), resolved.end(),
                     [](const PostbidResolvedUnit& a, const PostbidResolvedUnit& b) {
                         return a.Order < b.Order;
                     });
    if (resolved.empty())
        return {};

    std::vector<PostBidAdUnitState> states;
    for (size_t i = 0; i < resolved.size(); ++i) {
        const PostbidResolvedUnit& r = resolved[i];
        PostBidAdUnitState s;
        // The index is the place after sorting, not the configured order: orders 10, 20 and 40
        // become 0, 1 and 2.
        s.Index = static_cast<int32_t>(i);
        s.Id = r.AdUnitId;
        // Any negative count becomes -1 for unlimited, and 0 becomes 1, so a slot without
        // max_retry gets 1.
        s.MaxRetryCount = r.MaxRetry < 0 ? -1 : (r.MaxRetry <= 1 ? 1 : r.MaxRetry);
        if (!chain->DisableUnitAfterConsecutiveFailCycles) {
            s.MaxConsecutiveFailCycles = 0;
        } else {
            // The first unit gets -1 and is never disabled, whatever its slot says, so the chain
            // keeps the unit that loads without a floor.
            s.MaxConsecutiveFailCycles = i == 0 ? -1 : r.MaxConsecutiveFailCycles;
        }
        s.PostbidAdUnitName = r.PostbidAdUnitName;
        const double start = r.Multiplier < 0 ? 0 : r.Multiplier;
        s.FloorMultiplier = start;
        // The first unit has no predecessor to take a floor from, so it has no multiplier to step
        // and stays static even with valid limits.
        if (i > 0 && PostBidAdUnitManager::IsDynamicMultiplierConfigValid(
                         r.MinMultiplier, r.MaxMultiplier, r.StepUp, r.StepDown)) {
            s.DynamicMultiplierEnabled = true;
            s.BaseMultiplier = start;
            s.MinMultiplier = r.MinMultiplier;
            s.MaxMultiplier = r.MaxMultiplier;
            s.StepUp = r.StepUp;
            s.StepDown = r.StepDown;
            s.PersistDynamicMultiplier = chain->PersistDynamicMultiplier;
            double value = start;
            if (s.PersistDynamicMultiplier) {
                // A stored value replaces only the running multiplier; BaseMultiplier keeps the
                // configured start. Without a stored value the start is used.
                if (auto kept = PostBidAdUnitManager::TryLoadPersistedFloorMultiplier(
                        s.PostbidAdUnitName, s.MinMultiplier, s.MaxMultiplier)) {
                    value = *kept;
                }
            }
            // The limits apply to the configured start as well as to a stored value, because the
            // start is not checked against them before.
            s.FloorMultiplier =
                PostBidAdUnitManager::ClampFloorMultiplier(value, s.MinMultiplier, s.MaxMultiplier);
        }
        states.push_back(std::move(s));
    }

    PostBidConfig config;
    config.PostBidEnabled = true;
    config.DisableUnitAfterConsecutiveFailCycles = chain->DisableUnitAfterConsecutiveFailCycles;
    config.FailApplyNextCycle = chain->FailApplyNextCycle;
    config.MidMultRetries = chain->MidMultRetries;
    config.Units = std::move(states);

    std::string line = "Floor units (persist_dynamic_multiplier=" +
                       std::string(AdsText::Flag(chain->PersistDynamicMultiplier)) +
                       ", fail_apply_next_cycle=" + AdsText::Flag(chain->FailApplyNextCycle) +
                       ", mid_mult_retries=" + AdsText::Flag(chain->MidMultRetries) + "): ";
    for (size_t i = 0; i < config.Units.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += Describe(config.Units[i]);
    }
    KestruneSDK::KestruneLog::Log(PostBidAdUnitManager::Tag, line);
    return config;
}

}  // namespace VantorGames::Utils
