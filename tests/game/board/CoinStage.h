#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"

namespace Rotamint {
class Coin;
class LevelHelper;
class ObjectPool;
namespace Managers {
class ABManager;
class BackupManager;
class ScoreManager;
}  // namespace Managers
}  // namespace Rotamint

namespace TestSupport {

// A bare stage for coins and the pieces that catch them: the shipped coin templates in a pool
// (kinds 0 to 14, thrown and spline), a level parent, and dormant managers that the coin code
// reads (the open map, the current map, the live-event flag, the remote switches). Nothing
// else of the game runs, so a test drives contacts and time itself.
class CoinStage {
public:
    explicit CoinStage(uint64_t seed = 5);

    Engine::Runtime& Rt() { return rt; }
    // Sets the open board's map (M), the current map (C) and whether the live event runs (E).
    void At(int32_t board, int32_t current, bool inEvent = false);

    // A coin of the kind taken from the pool and thrown on map `map`, as a multiplier line does.
    Rotamint::Coin& Throw(int32_t kind, int32_t map, Engine::Vector3 at = {});
    // A spline coin of the kind put on the spline `spline` (null: none).
    Rotamint::Coin& Send(int32_t kind, int32_t map, Engine::Object* spline = nullptr);
    // Idle copies of the tag in the pool.
    size_t Idle(const std::string& tag) const;
    // An active object with a kinematic body and a trigger box, tagged `tag`, under `parent`.
    Engine::Object& Trigger(std::string name, std::string tag, Engine::Object* parent = nullptr);
    // Delivers the contact of the coin with the object (a trigger contact when `trigger`).
    static void Touch(Rotamint::Coin& coin, Engine::Object& other, bool trigger);

    Engine::PreferenceStore prefs;
    Engine::Runtime rt;
    Engine::Object* levelParent = nullptr;
    Rotamint::LevelHelper* helper = nullptr;
    Rotamint::Managers::ScoreManager* score = nullptr;
    Rotamint::Managers::ABManager* ab = nullptr;
    Rotamint::Managers::BackupManager* backup = nullptr;
    Rotamint::ObjectPool* pool = nullptr;
};

}  // namespace TestSupport
