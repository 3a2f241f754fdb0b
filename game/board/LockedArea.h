#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

class GearRotateParent;

// A locked area of a map: it covers a group of slots until it is bought, opened for a gear
// level or a line sum, or granted for a rewarded advertisement. Its place in the map's
// `LevelHelper.lockedAreas` is its place in the saved flags. Main thread only.
class LockedArea final : public Engine::Component {
public:
    int64_t cost = 0;
    int32_t index = 0;                // 1-based position in ABManager.areaPrices
    int32_t levelAreaIndex = 0;       // 1-based position in ABManager.areaLvlRequirements
    int32_t placedGearAreaIndex = 0;  // 0-based position in ABManager.placedGearAreaPrices
    std::vector<Engine::Ref<GearRotateParent>> lockedGears;  // the slots it covers
    bool isUnlocked = false;
    bool isReward = false;
    bool isLevelLocked = false;
    bool isLineLevelLocked = false;
    bool isPlacedGearLocked = false;
    int32_t requiredLevel = 0;
    bool isGetRequiredLevelFromInspector = false;
    std::vector<Engine::Ref<GearRotateParent>> gearParentsForLineLock;

    static void Describe(Engine::Fields<LockedArea>& f);
};

}  // namespace Rotamint
