/*
 * Builds a runtime on the caller's preference store and takes it through the splash and main
 * scenes, stepping frames so that objects can start. Remote values are handed over in the
 * constructor, before any scene is loaded.
 */
#include "tests/support/game/EconomyHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/services/RemoteConfig.h"

namespace TestSupport {

// The runtime gets the store by pointer, so the store must outlive the launch. With no remote
// values RemoteConfig is not initialised here.
EconomyLaunch::EconomyLaunch(Engine::PreferenceStore& prefs, uint64_t seed, const Remote& remote) {
    runtime = std::make_unique<Engine::Runtime>(
        Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs, .seed = seed});
    if (!remote.empty())
        KestruneSDK::RemoteConfig::GetInstance().Init(Document(remote));
}

EconomyLaunch::~EconomyLaunch() = default;

void EconomyLaunch::Splash() {
    ASSERT_TRUE(runtime->LoadSceneNow("Splash"));
    runtime->Frame();
}

void EconomyLaunch::Main(bool startBoard) {
    Splash();
    EnterMain(startBoard);
}

void EconomyLaunch::EnterMain(bool startBoard) {
    ASSERT_TRUE(runtime->LoadSceneNow("RuvuDudodEruri"));
    // The map manager makes the board in the first frame, the board loads its map in the next.
    if (startBoard)
        runtime->RunFrames(2);
}

std::string EconomyLaunch::Document(const Remote& remote) {
    // Keys and values are parallel arrays matched by position: the pairs (a, 1) and (b, 2) become
    // keys ["a","b"] and values ["1","2"].
    nlohmann::json keys = nlohmann::json::array(), values = nlohmann::json::array();
    for (const auto& [k, v] : remote) {
        keys.push_back(k);
        values.push_back(v);
    }
    return nlohmann::json{{"tag", "test"}, {"data", {{"keys", keys}, {"values", values}}}}.dump();
}

}  // namespace TestSupport
