#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KestruneSDK {

// The level the player last started through the SDK.
struct KestruneLevel {
    int32_t level = 0;
    std::optional<std::string> original_level;  // null: no id
    int64_t level_time = 0;                     // Unix milliseconds at which the level started
};

// The SDK's monitor: holds the current level record, persisted under
// "KestruneSDK_CurrentLevel" so a relaunch keeps it. One per run context, made on first use.
// Main thread only.
class MonitoringUtils final {
public:
    static constexpr std::string_view CurrentLevelKey = "KestruneSDK_CurrentLevel";

    static MonitoringUtils& GetInstance();

    // The current level record, or null before any level was started.
    const KestruneLevel* GetCurrentLevel() const;
    // The current record, or an empty one (level 0, no id, time 0) before any level started.
    KestruneLevel CurrentLevelOrEmpty() const;
    // Makes a new record stamped now, persists it, then sends the level milestones.
    void SetCurrentLevel(int32_t level, std::string_view originalLevelId);

    MonitoringUtils();

private:
    std::optional<KestruneLevel> _currentLevel;
};

}  // namespace KestruneSDK
