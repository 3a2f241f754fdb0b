// Field declarations and registration of the board pieces that the map templates carry.
#include "engine/Registry.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LockedArea.h"
#include "game/board/MainGear.h"
#include "game/board/TriggerBox.h"

namespace Rotamint {

// Each call pairs a field's data name with its member and returns something callable, hence the
// chain. The strings are separate from the C++ names, so renaming a member does not change the
// data name.
void TriggerBox::Describe(Engine::Fields<TriggerBox>& f) {
    using T = TriggerBox;
    f("isLockedWithLineLevel", &T::isLockedWithLineLevel)("gearParents", &T::gearParents)(
        "neededLevelsToUnlock", &T::neededLevelsToUnlock)("rotateTime", &T::rotateTime);
}

// A field left out of this chain is not declared to the engine, so a new authored field needs an
// entry here.
void LockedArea::Describe(Engine::Fields<LockedArea>& f) {
    using L = LockedArea;
    f("cost", &L::cost)("index", &L::index)("levelAreaIndex", &L::levelAreaIndex)(
        "placedGearAreaIndex", &L::placedGearAreaIndex)("lockedGears", &L::lockedGears)(
        "isLevelLocked", &L::isLevelLocked)("isLineLevelLocked", &L::isLineLevelLocked)(
        "isPlacedGearLocked", &L::isPlacedGearLocked)("requiredLevel", &L::requiredLevel)(
        "isGetRequiredLevelFromInspector", &L::isGetRequiredLevelFromInspector)(
        "gearParentsForLineLock", &L::gearParentsForLineLock)("lockedMainGear", &L::lockedMainGear);
}

// The string is the name the component type is registered under, independent of the class name.
ENGINE_REGISTER_COMPONENT(TriggerBox, "TriggerBox");
ENGINE_REGISTER_COMPONENT(LockedArea, "LockedArea");

}  // namespace Rotamint
