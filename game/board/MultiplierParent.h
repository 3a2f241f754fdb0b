#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

class GearRotateParent;

// A multiplier line of a map: a row of slots whose gears earn more once the line is opened and
// full. Its place in the map's `LevelHelper.multiplierParents` is its place in the saved flags.
// Main thread only.
class MultiplierParent final : public Engine::Component {
public:
    int32_t levelIndex = 0;     // template: the map of the line
    int32_t index_ = 0;         // position in the flat array of all maps' lines
    float multiplierValue = 1;  // template
    std::vector<Engine::Ref<GearRotateParent>> gearParents;  // template: the slots of the line
    bool isNotLock = false;                                  // template at first: the line is open
    bool isRewarded = false;

    static void Describe(Engine::Fields<MultiplierParent>& f);
};

}  // namespace Rotamint
