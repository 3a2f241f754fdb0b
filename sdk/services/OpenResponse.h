#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KestruneSDK {

// A key/value pair that the backend asks every request to mirror back.
struct MirrorData {
    std::string key;
    std::string value;
};

struct AdConfigParameter {
    std::string key;
    std::string value;
};

// The ad configuration of the open response. The sections that only the ads manager reads
// stay as their JSON text in `json` (the whole "ad_config" object).
struct AdConfig {
    bool ad_callback_logs = false;
    std::vector<AdConfigParameter> parameters;
    std::string json;

    // The first parameter with this key, its value split at every ","; `def` when there is no
    // such parameter or the split gives no entry.
    std::vector<std::string> GetList(std::string_view key,
                                     const std::vector<std::string>& def) const;
};

// The internal configuration of the open response; `json` is the whole object.
struct InternalConfig {
    bool ads_disabled = false;
    bool dynamic_events_enabled = false;
    std::string json;
};

// The backend's answer to the SDK's open request, as the core keeps it.
struct OpenResponse {
    std::optional<AdConfig> ad_config;
    std::optional<InternalConfig> internal_config;
    std::vector<MirrorData> mirror_data;
    std::optional<std::string> remote_config_json;  // a configuration document
    // The user-segment configuration as its JSON text (the ads manager reads it); empty when
    // the answer has none.
    std::string segment_config_json;
    bool gdpr_required = false;

    // Reads the answer's JSON; nullopt when it is not an object or a member has the wrong
    // shape (the error text says which).
    static std::optional<OpenResponse> Parse(std::string_view json, std::string* error = nullptr);
};

}  // namespace KestruneSDK
