/*
 * Copies Android adapter versions from a JSON text resource into crash-report custom keys.
 * Reading, parsing and the shape checks come first, and a failure there is logged and ends the
 * work. After that a malformed network entry is skipped by itself, so the others are still
 * reported.
 */
#include "sdk/ads/MediationVersionReporter.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"

namespace VantorGames::Advertisements {

void MediationVersionReporter::ReportVersionsToCrashReporter() {
    using KestruneSDK::KestruneLog;
    try {
        std::string text;
        if (!Engine::Runtime::Get().GetResources().ReadText(ResourcePath, text)) {
            KestruneLog::Log(Tag,
                             "Network versions file was not found: " + std::string(ResourcePath));
            return;
        }
        // With exceptions turned off, bad text yields a discarded value, which the next test
        // catches.
        nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
        if (data.is_discarded() || !data.is_object() || !data.contains("Networks") ||
            !data["Networks"].is_object()) {
            KestruneLog::Log(Tag, "Network versions file cannot be parsed");
            return;
        }
        for (const auto& [network, versions] : data["Networks"].items()) {
            if (!versions.is_object())
                continue;
            auto android = versions.find("Android");
            if (android == versions.end() || !android->is_string())
                continue;
            // A network "MyNet" gives the key max_network_mynet_android_adapter. The cast to
            // unsigned char matters because std::tolower is undefined for negative characters.
            std::string key = network;
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            KestruneLog::LogCustomKey("max_network_" + key + "_android_adapter",
                                      android->get<std::string>());
        }
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("Failed to report network versions: ") + e.what());
    }
}

}  // namespace VantorGames::Advertisements
