/*
 * Resolves deployment values from the launch settings, the environment and a JSON settings file.
 * Load reads the file once and picks its values from that one document, while Lookup, and
 * HttpCaFile through it, read the file again on each call. A missing or damaged file doesn't stop
 * the caller: it counts as an empty object, and a value found nowhere comes out empty.
 */
#include "sdk/services/KestruneThirdPartyIds.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace KestruneSDK {
namespace {

// getenv gives null for an unset variable, and a std::string must not be built from null, so unset
// and empty both become an empty text.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

nlohmann::json ReadSettingsFile(const Engine::Runtime& runtime) {
    std::string path = runtime.Setting("kestruneSettingsFile");
    if (path.empty())
        path = Environment("KESTRUNE_SETTINGS_FILE");
    bool named = !path.empty();
    if (!named) {
        std::string saveDir = runtime.Setting("saveDir");
        if (saveDir.empty())
            return nlohmann::json::object();
        path = (std::filesystem::path(saveDir) / "kestrune_settings.json").string();
    }
    std::ifstream in(path);
    if (!in) {
        // Only a file someone named is reported when it can't be opened; the default file in the
        // save folder is optional and its absence stays silent.
        if (named)
            Engine::Log::Error("KestruneThirdPartyIds",
                               "Settings file '" + path + "' cannot be read");
        return nlohmann::json::object();
    }
    // A parse error and valid JSON of another kind, such as a list, both fall through to the one
    // error line below.
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (j.is_object())
            return j;
    } catch (const std::exception&) {
    }
    Engine::Log::Error("KestruneThirdPartyIds",
                       "Settings file '" + path + "' is not a JSON object");
    return nlohmann::json::object();
}

std::string Pick(const Engine::Runtime& runtime, const nlohmann::json& file,
                 std::string_view setting, std::string_view variable, std::string_view member) {
    std::string value = runtime.Setting(setting);
    if (value.empty())
        value = Environment(std::string(variable).c_str());
    auto it = file.find(member);
    // A member that isn't a text is passed over without a message: "gameId": 42 leaves the value
    // empty.
    if (value.empty() && it != file.end() && it->is_string())
        value = it->get<std::string>();
    return value;
}

}  // namespace

std::string KestruneThirdPartyIds::Lookup(const Engine::Runtime& runtime, std::string_view setting,
                                          std::string_view variable, std::string_view member) {
    return Pick(runtime, ReadSettingsFile(runtime), setting, variable, member);
}

std::string KestruneThirdPartyIds::HttpCaFile(const Engine::Runtime& runtime) {
    return Lookup(runtime, "httpCaFile", "KESTRUNE_HTTP_CA_FILE", "httpCaFile");
}

KestruneThirdPartyIds KestruneThirdPartyIds::Load(const Engine::Runtime& runtime) {
    nlohmann::json file = ReadSettingsFile(runtime);
    auto pick = [&](const char* setting, const char* variable, const char* member) {
        return Pick(runtime, file, setting, variable, member);
    };
    KestruneThirdPartyIds ids;
    ids.gameID = pick("kestruneGameId", "KESTRUNE_GAME_ID", "gameId");
    ids.gameSecret = pick("kestruneGameSecret", "KESTRUNE_GAME_SECRET", "gameSecret");
    ids.backendHost = pick("kestruneBackendHost", "KESTRUNE_BACKEND_HOST", "backendHost");
    // Strips repeated slashes too, so "host//" becomes "host"; a value made only of slashes ends
    // up empty.
    while (!ids.backendHost.empty() && ids.backendHost.back() == '/')
        ids.backendHost.pop_back();
    return ids;
}

}  // namespace KestruneSDK
