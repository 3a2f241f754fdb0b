#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"

namespace KestruneSDK {
class KestruneCore;
}
namespace Rotamint {
class LevelHelper;
class LevelManager;
namespace Managers {
class ABManager;
class BackupManager;
class ScoreManager;
}  // namespace Managers
namespace UI {
class UIManager;
}
}  // namespace Rotamint

namespace TestSupport {

// A launch of the game on the shipped data, splash then the game scene, on a store the test
// seeded; remote values are given as key and text.
class ScreensLaunch {
public:
    using Remote = std::vector<std::pair<std::string, std::string>>;

    explicit ScreensLaunch(Engine::PreferenceStore& prefs, const Remote& remote = {});
    ~ScreensLaunch();

    Engine::Runtime& Rt() { return *runtime; }
    // The splash scene loaded and started: the kept boot data exists.
    void Splash();
    // The game scene loaded and its first two frames run (the board is made and started).
    void EnterMain();
    void Main() {
        Splash();
        EnterMain();
    }
    // The object at a path from a root of the game scene; fails the test when missing.
    Engine::Object& Find(const std::string& path);

private:
    std::unique_ptr<Engine::Runtime> runtime;
};

// One launch of a returning player (or, with `returning` off, of a fresh install) up to the
// game scene; `beforeMain` runs between the splash and the game scene, where a test sets the
// remote switches and the boot data.
struct Game {
    explicit Game(int map = 1, double money = 1000, bool returning = true,
                  const std::function<void()>& beforeMain = {});
    Engine::PreferenceStore prefs;
    std::unique_ptr<ScreensLaunch> launch;

    Engine::Runtime& Rt() { return launch->Rt(); }
    Engine::Object& Find(const std::string& path) { return launch->Find(path); }
    static Rotamint::UI::UIManager& Ui();
    static Rotamint::Managers::ScoreManager& Score();
    static Rotamint::Managers::ABManager& Ab();
    static Rotamint::Managers::BackupManager& Backup();
    static Rotamint::LevelHelper& Board();
    static Rotamint::LevelManager& Levels();
};

// A player past the first-run tutorial and the one-time migrations, on classic map `map` (0:
// the live event) with that much money.
void SeedReturningPlayer(Engine::PreferenceStore& prefs, int map = 1, double money = 1000);

// An SDK core on an object of its own, so that analytics events are queued; the level and
// parameters of each queued event of that type, parameters as text.
KestruneSDK::KestruneCore& AddAnalytics(Engine::Runtime& runtime);
struct QueuedEvent {
    int level = 0;
    std::vector<std::pair<std::string, std::string>> params;
};
std::vector<QueuedEvent> Queued(const KestruneSDK::KestruneCore& core, const std::string& type);

}  // namespace TestSupport
