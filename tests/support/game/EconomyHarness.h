#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"

namespace TestSupport {

// Launches of the game on the shipped data, the way the scenes follow each other, sharing one
// preference store so that a test can relaunch as a player would.
class EconomyLaunch {
public:
    // A remote value for the next launch: the key and its text.
    using Remote = std::vector<std::pair<std::string, std::string>>;

    explicit EconomyLaunch(Engine::PreferenceStore& prefs, uint64_t seed = 7,
                           const Remote& remote = {});
    ~EconomyLaunch();

    Engine::Runtime& Runtime() { return *runtime; }
    // The splash scene loaded and its objects started (the boot data is built).
    void Splash();
    // The splash scene, then the main scene; with `startBoard` the saved map's board is made
    // and started as well (two frames), else the scene has only woken.
    void Main(bool startBoard = true);
    // The main scene after Splash(), as Main does.
    void EnterMain(bool startBoard = true);

    // A remote-configuration document holding the given values.
    static std::string Document(const Remote& remote);

private:
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace TestSupport
