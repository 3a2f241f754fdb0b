#pragma once
#include <memory>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/TempDir.h"

namespace SdkTest {

// A run context whose save folder is a fresh temporary folder, with credentials given as
// launch settings, for tests of the SDK services. The preference store outlives relaunches.
class Run {
public:
    explicit Run(bool withCredentials = true) : credentials(withCredentials) { Launch(); }

    void Launch(std::unordered_map<std::string, std::string> extra = {}) {
        runtime.reset();
        Engine::Runtime::Options options;
        options.prefs = &prefs;
        options.wallClockStart = Engine::UnixEpochDateTicks + startUnixMs * 10'000;
        options.settings["saveDir"] = dir.Path().string();
        if (credentials) {
            options.settings["kestruneGameId"] = "game-7";
            options.settings["kestruneGameSecret"] = Secret;
            options.settings["kestruneBackendHost"] = "https://backend.test";
        }
        for (auto& [k, v] : extra)
            options.settings[k] = v;
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
    }

    // Adds the core on a new object (it wakes at once).
    KestruneSDK::KestruneCore& AddCore() {
        return runtime->CreateObject("KestruneCore").AddComponent<KestruneSDK::KestruneCore>();
    }

    static constexpr const char* Secret =
        "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

    int64_t startUnixMs = 1'700'000'000'000;  // the wall clock at each launch
    TestSupport::TempDir dir;
    Engine::PreferenceStore prefs;
    bool credentials;
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace SdkTest
