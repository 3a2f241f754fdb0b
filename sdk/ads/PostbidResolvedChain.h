#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/PostBidAdUnitManager.h"

namespace VantorGames::Utils {

// One slot of a post-bid section of the ad configuration ("adunit_a" ...). Members the
// configuration leaves out read as their type's zero.
struct PostbidAdunitConfig {
    bool enabled = false;
    double multiplier = 0;
    int32_t max_retry = 0;
    int32_t max_consecutive_fail_cycles = 0;
    int32_t order = 0;
    double min_multiplier = 0;
    double max_multiplier = 0;
    double step_up = 0;
    double step_down = 0;
};

// A post-bid section of the ad configuration ("postbid_interstitial", "postbid_rewarded").
struct PostbidAdunitsConfig {
    bool enabled = false;
    bool disable_unit_after_consecutive_fail_cycles = false;
    bool persist_dynamic_multiplier = false;
    bool fail_apply_next_cycle = false;
    bool mid_mult_retries = false;
    std::optional<PostbidAdunitConfig> adunit_a;
    std::optional<PostbidAdunitConfig> adunit_b;
    std::optional<PostbidAdunitConfig> adunit_c;

    // The section of that name in the ad configuration's JSON, or nullopt when it has none.
    // A section or member of the wrong shape is reported through `error` and read as absent.
    static std::optional<PostbidAdunitsConfig> Read(std::string_view adConfigJson,
                                                    std::string_view sectionName,
                                                    std::string* error = nullptr);
};

struct PostbidResolvedUnit {
    bool Enabled = true;
    int32_t Order = 0;
    double Multiplier = 1;
    int32_t MaxRetry = 1;
    int32_t MaxConsecutiveFailCycles = 0;
    std::string AdUnitId;
    std::string PostbidAdUnitName;
    double MinMultiplier = 0;
    double MaxMultiplier = 0;
    double StepUp = 0;
    double StepDown = 0;
};

// A post-bid section resolved against the format's three built-in slot ids: the usable slots
// in a, b, c order. Stateless helpers; main thread only (building reads persisted files).
struct PostbidResolvedChain {
    bool Enabled = false;
    bool DisableUnitAfterConsecutiveFailCycles = false;
    bool PersistDynamicMultiplier = false;
    bool FailApplyNextCycle = false;
    bool MidMultRetries = false;
    std::vector<PostbidResolvedUnit> Units;

    // Nullopt without a section, with the section off, or without a usable slot.
    static std::optional<PostbidResolvedChain> TryFromAdChain(
        const std::optional<PostbidAdunitsConfig>& section, std::string_view idA,
        std::string_view idB, std::string_view idC, std::string_view postbidChainKey);
    static void TryAddResolvedUnit(std::vector<PostbidResolvedUnit>& units,
                                   const std::optional<PostbidAdunitConfig>& slot,
                                   std::string_view adUnitId, std::string_view postbidAdUnitName);

    // The chain as its manager runs it: units ordered and numbered, their retry and failure
    // limits and dynamic multipliers settled (a persisted multiplier replaces the start value
    // when the chain keeps them). A missing or disabled chain, or one without units left,
    // gives a config that is switched off. Logs the units under "POSTBID".
    static PostBidConfig BuildConfig(const std::optional<PostbidResolvedChain>& chain);
};

}  // namespace VantorGames::Utils
