// Field declarations and registration of the board pieces that the map templates carry.
#include "engine/Registry.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LockedArea.h"
#include "game/board/MultiplierParent.h"
#include "game/board/TriggerBox.h"

namespace Rotamint {

void GearRotateParent::Describe(Engine::Fields<GearRotateParent>& f) {
    using G = GearRotateParent;
    f("isLocked", &G::isLocked)("isTutorialPlace", &G::isTutorialPlace)(
        "isThirdLevelInner", &G::isThirdLevelInner)("isThirdLevelOuter", &G::isThirdLevelOuter)(
        "isGearPlaceParent", &G::isGearPlaceParent)("levelIndex", &G::levelIndex)(
        "multiplierValue", &G::multiplierValue)("nonAccesable", &G::nonAccesable);
}

void MultiplierParent::Describe(Engine::Fields<MultiplierParent>& f) {
    using M = MultiplierParent;
    f("levelIndex", &M::levelIndex)("multiplierValue", &M::multiplierValue)(
        "gearParents", &M::gearParents)("isNotLock", &M::isNotLock);
}

void TriggerBox::Describe(Engine::Fields<TriggerBox>& f) {
    using T = TriggerBox;
    f("isLockedWithLineLevel", &T::isLockedWithLineLevel)("gearParents", &T::gearParents)(
        "neededLevelsToUnlock", &T::neededLevelsToUnlock)("rotateTime", &T::rotateTime);
}

void LockedArea::Describe(Engine::Fields<LockedArea>& f) {
    using L = LockedArea;
    f("cost", &L::cost)("index", &L::index)("levelAreaIndex", &L::levelAreaIndex)(
        "placedGearAreaIndex", &L::placedGearAreaIndex)("lockedGears", &L::lockedGears)(
        "isLevelLocked", &L::isLevelLocked)("isLineLevelLocked", &L::isLineLevelLocked)(
        "isPlacedGearLocked", &L::isPlacedGearLocked)("requiredLevel", &L::requiredLevel)(
        "isGetRequiredLevelFromInspector", &L::isGetRequiredLevelFromInspector)(
        "gearParentsForLineLock", &L::gearParentsForLineLock);
}

ENGINE_REGISTER_COMPONENT(GearRotateParent, "GearRotateParent");
ENGINE_REGISTER_COMPONENT(MultiplierParent, "MultiplierParent");
ENGINE_REGISTER_COMPONENT(TriggerBox, "TriggerBox");
ENGINE_REGISTER_COMPONENT(LockedArea, "LockedArea");

}  // namespace Rotamint
