#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "tests/support/game/EconomyHarness.h"

namespace Rotamint {
class LevelHelper;
class OutsideGear;
namespace Managers {
class ScoreManager;
}
}  // namespace Rotamint

namespace TestSupport {

// A saved board of a player past the first-run tutorial and the one-time migrations: the
// levels on map `map`'s slots (by the slot's index on that map) and inventory places.
struct BoardSave {
    int32_t map = 1;
    std::map<int32_t, int32_t> slots;
    std::vector<int32_t> places;
};

// The shipped game launched on a saved board: splash, then the main scene with the board
// made and started. The main gears stand still unless a test sets them going, so that only
// what a test does turns gears.
class BoardLaunch {
public:
    explicit BoardLaunch(const BoardSave& save, const EconomyLaunch::Remote& remote = {},
                         bool stillMainGears = true);
    // A relaunch on the same store; `beforeBoardStarts` runs once the board is made.
    void Relaunch(bool stillMainGears = true, const std::function<void()>& beforeBoardStarts = {});

    Engine::Runtime& Rt() { return launch->Runtime(); }
    Rotamint::Managers::ScoreManager& Score();
    Rotamint::LevelHelper& Board();
    // The gear under board slot j's anchor, or null.
    Rotamint::OutsideGear* GearOn(size_t slot);
    Rotamint::OutsideGear* GearAtPlace(size_t place);
    void StopMainGears();
    // The flat index of map `map`'s first slot.
    static int32_t SlotOffset(int32_t map);

    Engine::PreferenceStore prefs;

private:
    void Start(bool stillMainGears, const std::function<void()>& beforeBoardStarts = {});

    EconomyLaunch::Remote remote;
    bool eventBoard = false;
    std::unique_ptr<EconomyLaunch> launch;
};

}  // namespace TestSupport
