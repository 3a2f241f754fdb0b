#pragma once
#include <string_view>

namespace VantorGames::Advertisements {

// Writes the mediation SDK's network adapter versions as crash-report keys
// ("max_network_<network>_android_adapter"), read from the application's text resource
// {"Networks": {name: {"Android": version, "Ios": version}}}. A missing or unreadable
// resource is logged and nothing is written. Called once when the ads manager wakes.
// Main thread only.
class MediationVersionReporter final {
public:
    static constexpr std::string_view ResourcePath = "VantorAds/NetworkVersions.json";
    static constexpr std::string_view Tag = "MediationVersionReporter";

    static void ReportVersionsToCrashReporter();
};

}  // namespace VantorGames::Advertisements
