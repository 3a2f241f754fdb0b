/*
 * Holds the remote configuration as key-to-text pairs and converts a value each time it is read.
 * The first GetInstance of a run context loads the file named in the launch setting, if there is
 * one, before handing the object out. Init merges a document into the held values pair by pair, so
 * a later document overrides only the keys it names. The typed getters go through Find and fall
 * back to the caller's default, while ReadFlag looks into a document without touching the held
 * state.
 */
#include "sdk/services/RemoteConfig.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "sdk/services/InvariantNumber.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view ConsoleTag = "RemoteConfig";

// A document's value as text. Texts are the format; numbers and flags are taken as their JSON
// text so that a hand-written document with bare numbers still reads.
std::optional<std::string> ValueText(const nlohmann::json& v) {
    // A null is kept as "no value" rather than refused. A bare 3 becomes "3" and a bare true
    // becomes "true"; an array or object throws, which stops the load at that entry.
    if (v.is_null())
        return std::nullopt;
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number() || v.is_boolean())
        return v.dump();
    throw std::runtime_error("a value is neither text nor null");
}

}  // namespace

RemoteConfig& RemoteConfig::GetInstance() {
    RemoteConfig& config = Engine::Runtime::Get().Statics<RemoteConfig>();
    // The flag lives in the object itself, so each run context prepares its own configuration
    // once.
    if (!config.prepared)
        config.PrepareForRun();
    return config;
}

void RemoteConfig::PrepareForRun() {
    // Set ahead of the early returns, so a run without a file, or with an unreadable one, does not
    // try again at every GetInstance.
    prepared = true;
    std::string file = Engine::Runtime::Get().Setting(RunFileSetting);
    if (file.empty())
        return;
    // Set before the file is opened: a run whose file cannot be read still counts as pinned and
    // stays on the defaults.
    pinned = true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::Log::Error(ConsoleTag, "Remote config file '" + file +
                                           "' cannot be read; every value keeps its default");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Init(text.str());
}

bool RemoteConfig::Init(std::string_view jsonText) {
    try {
        nlohmann::json doc = nlohmann::json::parse(jsonText);
        if (doc.is_null())
            throw std::runtime_error("the document is null");
        if (!doc.is_object())
            throw std::runtime_error("the document is not an object");
        auto tag = doc.find("tag");
        // The tag is taken before "data" is checked, so a document that fails further down has
        // already replaced or cleared the tag.
        if (tag == doc.end() || tag->is_null()) {
            userTag.reset();
        } else {
            userTag = tag->is_string() ? tag->get<std::string>() : tag->dump();
        }
        auto data = doc.find("data");
        if (data == doc.end() || !data->is_object())
            throw std::runtime_error("no data");
        auto keys = data->find("keys");
        if (keys == data->end() || !keys->is_array())
            throw std::runtime_error("no keys");
        auto values = data->find("values");
        // "values" is checked inside the loop, so a document with an empty "keys" array loads even
        // without it. Values beyond the last key are ignored.
        for (size_t i = 0; i < keys->size(); ++i) {
            if (values == data->end() || !values->is_array())
                throw std::runtime_error("no values");
            // With 3 keys and 2 values, the first two pairs are stored, then i = 2 fails here and
            // Init returns false with those two kept.
            if (i >= values->size()) {
                throw std::runtime_error("only " + std::to_string(values->size()) + " values for " +
                                         std::to_string(keys->size()) + " keys");
            }
            const nlohmann::json& key = (*keys)[i];
            if (!key.is_string())
                throw std::runtime_error("key " + std::to_string(i) + " is not text");
            // Assignment makes the last of several equal keys win. A null value overwrites too:
            // the key stays in the map without a text, and reads then give the caller's default
            // again.
            variables[key.get<std::string>()] = ValueText((*values)[i]);
        }
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Error(ConsoleTag,
                           std::string("Remote config could not be loaded: ") + e.what());
        return false;
    }
}

std::optional<std::string> RemoteConfig::Find(std::string_view key) const {
    // The transparent hash and equality let the map be searched by string_view, without building a
    // std::string for each lookup.
    auto it = variables.find(key);
    if (it == variables.end())
        return std::nullopt;
    return it->second;
}

std::string RemoteConfig::Get(std::string_view key, std::string_view def) const {
    auto it = variables.find(key);
    if (it == variables.end() || !it->second)
        return std::string(def);
    return *it->second;
}

int32_t RemoteConfig::GetInt(std::string_view key, int32_t def) const {
    auto text = Find(key);
    if (!text)
        return def;
    // A text that does not parse gives the same default as a missing key, so the caller cannot
    // tell the two apart.
    return InvariantNumber::ParseInt32(*text).value_or(def);
}

int64_t RemoteConfig::GetLong(std::string_view key, int64_t def) const {
    auto text = Find(key);
    if (!text)
        return def;
    return InvariantNumber::ParseInt64(*text).value_or(def);
}

bool RemoteConfig::GetBool(std::string_view key, bool def) const {
    auto text = Find(key);
    if (!text)
        return def;
    return InvariantNumber::ParseBool(*text).value_or(def);
}

// "NaN" and "Infinity" parse, but no setting can use them: a remote NaN compares false
// with every bound the callers check, and an infinite time or amount never ends or pays.
float RemoteConfig::GetFloat(std::string_view key, float def) const {
    auto text = Find(key);
    if (!text)
        return def;
    auto value = InvariantNumber::ParseFloat(*text, InvariantNumber::AnyStyle);
    return value && std::isfinite(*value) ? *value : def;
}

double RemoteConfig::GetDouble(std::string_view key, double def) const {
    auto text = Find(key);
    if (!text)
        return def;
    auto value = InvariantNumber::ParseDouble(*text, InvariantNumber::AnyStyle);
    return value && std::isfinite(*value) ? *value : def;
}

std::optional<bool> RemoteConfig::ReadFlag(std::string_view jsonText, std::string_view key) {
    try {
        nlohmann::json doc = nlohmann::json::parse(jsonText);
        // `at` throws when a member is missing, and the catch below turns that into nullopt, the
        // same answer as for a flag that is not there.
        const auto& keys = doc.at("data").at("keys");
        const auto& values = doc.at("data").at("values");
        std::optional<bool> found;
        // The last occurrence wins, as it would when the document is loaded.
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
            if (keys[i].is_string() && keys[i].get<std::string>() == key) {
                auto text = ValueText(values[i]);
                // A later null or unparsable occurrence resets `found`, so an earlier true does
                // not survive it.
                found = text ? InvariantNumber::ParseBool(*text) : std::nullopt;
            }
        }
        return found;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace KestruneSDK
