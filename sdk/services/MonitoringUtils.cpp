/*
 * Holds the record of the level last started and mirrors it as JSON text in the preference store.
 * The constructor restores the record, and SetCurrentLevel replaces it, stores it and then sends
 * the level events. Readers get either a pointer into the held record or a copy.
 */
#include "sdk/services/MonitoringUtils.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneLinks.h"
#include "sdk/services/Utils.h"

namespace KestruneSDK {

MonitoringUtils& MonitoringUtils::GetInstance() {
    return Engine::Runtime::Get().Statics<MonitoringUtils>();
}

MonitoringUtils::MonitoringUtils() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return;
    std::string stored = runtime->Prefs().GetString(CurrentLevelKey, "");
    if (stored.empty())
        return;
    try {
        auto j = nlohmann::json::parse(stored);
        // Filled on the side and assigned only after the last member was read, so a failure
        // halfway leaves no partial record. A missing level or level_time throws, while a missing
        // or null original_level just stays without a value.
        KestruneLevel record;
        record.level = j.at("level").get<int32_t>();
        if (j.contains("original_level") && !j["original_level"].is_null()) {
            record.original_level = j["original_level"].get<std::string>();
        }
        record.level_time = j.at("level_time").get<int64_t>();
        _currentLevel = record;
    } catch (const std::exception& e) {
        // A damaged record is left in the store untouched; the monitor starts without one.
        Engine::Log::Error("MonitoringUtils",
                           std::string("Stored current level could not be read: ") + e.what());
    }
}

// The pointer refers to the held record itself, so the next SetCurrentLevel changes what it shows;
// take CurrentLevelOrEmpty for a lasting copy.
const KestruneLevel* MonitoringUtils::GetCurrentLevel() const {
    return _currentLevel ? &*_currentLevel : nullptr;
}

KestruneLevel MonitoringUtils::CurrentLevelOrEmpty() const {
    return _currentLevel.value_or(KestruneLevel{});
}

void MonitoringUtils::SetCurrentLevel(int32_t level, std::string_view originalLevelId) {
    // An empty id is kept as an empty text, not as null, so original_level can be dereferenced
    // below.
    KestruneLevel record{level, std::string(originalLevelId), Utils::Timestamp()};
    _currentLevel = record;
    // The record's members in their declared order, as other readers of the saved text expect.
    nlohmann::ordered_json j = {{"level", record.level},
                                {"original_level", *record.original_level},
                                {"level_time", record.level_time}};
    // With the replace handler, bytes that aren't valid UTF-8 in the id become replacement
    // characters; by default dump would throw on them.
    Engine::Runtime::Get().Prefs().SetString(
        CurrentLevelKey, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Comes last, so whatever reads the current level while the events are sent gets the new
    // record.
    KestruneLinks::SendLevelEvents(level);
}

}  // namespace KestruneSDK
