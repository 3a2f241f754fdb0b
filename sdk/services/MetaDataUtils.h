#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace KestruneSDK {

// The SDK's persisted counters in the preference store (level starts and completions, the
// recent-results text, watched advertisements). One per run context, made on first use.
// Main thread only.
class MetaDataUtils final {
public:
    static constexpr std::string_view CurrentLevelKey = "kestrune_current_level";
    static constexpr std::string_view CurrentLevelIdKey = "kestrune_current_level_id";
    static constexpr std::string_view LastLevelKey = "kestrune_last_level";
    static constexpr std::string_view LastLevelIdKey = "kestrune_last_level_id";
    static constexpr std::string_view LastLevelStateKey = "kestrune_last_level_state";
    static constexpr std::string_view LevelStartCountKey = "kestrune_level_start_count";
    static constexpr std::string_view LevelCompleteCountKey = "kestrune_level_complete_count";
    static constexpr std::string_view SessionLevelStartCountKey =
        "kestrune_session_level_start_count";
    static constexpr std::string_view SessionLevelCompleteCountKey =
        "kestrune_session_level_complete_count";
    static constexpr std::string_view LastXLevelsFailCountKey = "kestrune_last_X_levels_fail_count";
    static constexpr std::string_view InterstitialWatchCounterKey =
        "kestrune_VT_Interstitial_watch_Counter";
    static constexpr std::string_view SessionInterstitialWatchCounterKey =
        "kestrune_session_VT_Interstitial_watch_Counter";
    static constexpr std::string_view RewardedWatchCounterKey =
        "kestrune_VT_rewarded_watch_Counter";
    static constexpr std::string_view SessionRewardedWatchCounterKey =
        "kestrune_session_VT_rewarded_watch_Counter";

    static MetaDataUtils& GetInstance();

    int32_t GetCurrentLevel() const;
    int32_t GetTotalInterstitialCount() const;
    int32_t GetTotalRewardedCount() const;
    int32_t GetLevelCompleteCount() const;
    void IncrementByOne(std::string_view key);
    // Appends the character and keeps the last 10.
    void UpdateLastXLevelsFailCount(char character);
    // Zeroes the counters of the current session (the core calls it when a session starts).
    void ResetSessionCounters();

    void SetToPrefs(std::string_view key, int32_t value);
    void SetToPrefs(std::string_view key, float value);
    void SetToPrefs(std::string_view key, std::string_view value);
    int32_t GetFromPrefs(std::string_view key, int32_t defaultValue) const;
    float GetFromPrefs(std::string_view key, float defaultValue) const;
    std::string GetFromPrefs(std::string_view key, std::string_view defaultValue) const;
};

}  // namespace KestruneSDK
