// Remote-configuration documents as the backend or a stored copy delivers them, read back the
// way the SDK and the game read every key.
#include <nlohmann/json.hpp>

#include "sdk/services/RemoteConfig.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLogs();
    const std::string_view text = FuzzSupport::Text(data, size);
    KestruneSDK::RemoteConfig config;
    config.Init(text);
    (void)KestruneSDK::RemoteConfig::ReadFlag(text, "kestrune_team_chat_enabled");
    // The keys a document names, whether or not it loaded.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("data") || !doc["data"].is_object())
        return 0;
    const nlohmann::json& keys = doc["data"].value("keys", nlohmann::json::array());
    if (!keys.is_array())
        return 0;
    for (const nlohmann::json& key : keys) {
        if (!key.is_string())
            continue;
        const std::string name = key.get<std::string>();
        (void)config.Get(name, "");
        (void)config.GetInt(name, 0);
        (void)config.GetLong(name, 0);
        (void)config.GetBool(name, false);
        (void)config.GetFloat(name, 0.0f);
        (void)config.GetDouble(name, 0.0);
    }
    return 0;
}
