/*
 * Turns the JSON answer to the SDK's open request into typed records, and splits comma-separated
 * ad parameters on demand. Parse takes the sections one after another, reading flags and texts
 * through helpers that throw on a wrong type. One catch around it all turns such a throw, or a
 * JSON syntax error, into nullopt plus the error text, so a caller gets a whole record or none.
 * GetList later works on the parameters that Parse kept.
 */
#include "sdk/services/OpenResponse.h"

#include <nlohmann/json.hpp>

namespace KestruneSDK {
namespace {

// A missing or null member reads as false. Any other type, such as 1 or "true" in quotes, throws
// and so ends the whole Parse.
bool Flag(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        throw std::runtime_error(std::string(name) + " is not a flag");
    return it->get<bool>();
}

std::string Text(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw std::runtime_error(std::string(name) + " is not text");
    return it->get<std::string>();
}

}  // namespace

std::vector<std::string> AdConfig::GetList(std::string_view key,
                                           const std::vector<std::string>& def) const {
    for (const AdConfigParameter& parameter : parameters) {
        if (parameter.key != key)
            continue;
        std::vector<std::string> out;
        size_t start = 0;
        // For "10,25" the first comma is at 2, which gives "10" and a new start of 3; the next
        // search finds none, and substr clips the huge count to the end of the text, giving "25".
        // Empty pieces are kept, so "a,,b" has three entries.
        while (true) {
            size_t comma = parameter.value.find(',', start);
            out.push_back(parameter.value.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return out.empty() ? def : out;
    }
    return def;
}

std::optional<OpenResponse> OpenResponse::Parse(std::string_view json, std::string* error) {
    try {
        nlohmann::json j = nlohmann::json::parse(json);
        if (!j.is_object())
            throw std::runtime_error("the answer is not an object");
        OpenResponse out;
        if (auto it = j.find("ad_config"); it != j.end() && !it->is_null()) {
            if (!it->is_object())
                throw std::runtime_error("ad_config is not an object");
            AdConfig config;
            config.ad_callback_logs = Flag(*it, "ad_callback_logs");
            // Unlike a wrongly shaped "ad_config", a "parameters" member that is not an array is
            // passed over and leaves the list empty.
            if (auto p = it->find("parameters"); p != it->end() && p->is_array()) {
                for (const auto& entry : *p) {
                    config.parameters.push_back({Text(entry, "key"), Text(entry, "value")});
                }
            }
            config.json = it->dump();
            out.ad_config = std::move(config);
        }
        if (auto it = j.find("internal_config"); it != j.end() && !it->is_null()) {
            if (!it->is_object())
                throw std::runtime_error("internal_config is not an object");
            InternalConfig config;
            config.ads_disabled = Flag(*it, "ads_disabled");
            config.dynamic_events_enabled = Flag(*it, "dynamic_events_enabled");
            config.json = it->dump();
            out.internal_config = std::move(config);
        }
        if (auto it = j.find("mirror_data"); it != j.end() && it->is_array()) {
            for (const auto& entry : *it)
                out.mirror_data.push_back({Text(entry, "key"), Text(entry, "value")});
        }
        if (auto it = j.find("remote_config_json"); it != j.end() && !it->is_null()) {
            // The document may come as its text or as the object itself.
            out.remote_config_json = it->is_string() ? it->get<std::string>() : it->dump();
        }
        if (auto it = j.find("segment_config"); it != j.end() && !it->is_null()) {
            // Dumped whatever its type, so a plain text keeps its JSON quotes here, unlike in
            // remote_config_json.
            out.segment_config_json = it->dump();
        }
        out.gdpr_required = Flag(j, "gdpr_required");
        return out;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

}  // namespace KestruneSDK
