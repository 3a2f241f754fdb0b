#pragma once
#include <string>
#include <string_view>

namespace Engine {
class Runtime;
}

namespace KestruneSDK {

// The application's credentials and backend address, never written in code. Each value comes
// from the first source that has it: the run's launch settings ("kestruneGameId",
// "kestruneGameSecret", "kestruneBackendHost"), the environment ("KESTRUNE_GAME_ID",
// "KESTRUNE_GAME_SECRET", "KESTRUNE_BACKEND_HOST"), then a JSON settings file
// {"gameId", "gameSecret", "backendHost"} named by the launch setting "kestruneSettingsFile" or
// the variable "KESTRUNE_SETTINGS_FILE", else "kestrune_settings.json" in the save folder.
// Read by the SDK core when it wakes. Main thread only.
struct KestruneThirdPartyIds {
    std::string gameID;
    std::string gameSecret;   // 64 lower-case hexadecimal characters
    std::string backendHost;  // scheme and host, no trailing "/"

    static KestruneThirdPartyIds Load(const Engine::Runtime& runtime);
    // Another deployment value by the same rule (launch setting, environment variable, member
    // of the settings file); empty when no source has it. For services above the core that
    // need hosts of their own.
    static std::string Lookup(const Engine::Runtime& runtime, std::string_view setting,
                              std::string_view variable, std::string_view member);
    // A PEM file of certificates the HTTP and web-socket clients trust for their TLS peers
    // ("httpCaFile", KESTRUNE_HTTP_CA_FILE, member "httpCaFile"); empty when none is named.
    // It names whom to trust; peers are verified (chain and host name) either way.
    static std::string HttpCaFile(const Engine::Runtime& runtime);
};

}  // namespace KestruneSDK
