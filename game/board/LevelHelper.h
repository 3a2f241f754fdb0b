#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

class GearRotateParent;
class LockedArea;
class MultiplierParent;
class TriggerBox;

// The map board: the root component of each map template in the resource folder "LEVELS",
// holding the map's pieces in saved order (board slots, locked areas, multiplier lines, trigger
// boxes) and its gear-price parameters. One board exists per main scene; when it starts it
// has ScoreManager load the map's saved arrays. Main thread only.
class LevelHelper final : public Engine::Component {
public:
    static LevelHelper* Instance();

    int32_t levelIndex = 0;  // the map number from 1; 0 = the current live event, -1 = another
    std::vector<Engine::Ref<Engine::Object>> gearParents;  // slot anchors, in saved order
    int32_t gearParentsOffset = 0;
    std::vector<Engine::Ref<MultiplierParent>> multiplierParents;
    std::vector<Engine::Ref<TriggerBox>> triggerBoxes;
    std::vector<Engine::Ref<LockedArea>> lockedAreas;
    int32_t gearCostStartValue = 0;
    int32_t gearCostMultiplierPerLevel = 0;

    // The slot component of board slot j, or null.
    GearRotateParent* Slot(size_t j) const;

    static void Describe(Engine::Fields<LevelHelper>& f);

protected:
    void OnWake() override;
    void OnStart() override;
};

}  // namespace Rotamint
