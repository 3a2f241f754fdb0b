#pragma once
#include <cstdint>

#include "engine/Component.h"

namespace Rotamint {

// A board slot: the anchor a gear sits on, with its lock and multiplier. The slot's place in
// its map's `LevelHelper.gearParents` is its place in the saved per-slot levels. Main thread
// only.
class GearRotateParent final : public Engine::Component {
public:
    bool isLocked = false;           // a locked area covers it: no gear is dropped or turns here
    bool isTutorialPlace = false;    // template
    bool isThirdLevelInner = false;  // template
    bool isThirdLevelOuter = false;  // template
    bool isGearPlaceParent = false;  // belongs to an inventory place
    int32_t levelIndex = 0;          // template: the map of the slot
    float multiplierValue = 1;       // template: above 1 for a multiplier slot
    bool nonAccesable = false;       // template: a fixed slot

    static void Describe(Engine::Fields<GearRotateParent>& f);
};

}  // namespace Rotamint
