/*
 * Keeps an inventory place's lock state in step across its icon, its box colour and its slot. Lock
 * and Unlock write isUnlocked here and the opposite value to the slot's isLocked, so the two flags
 * have to change together. CheckIsEmpty judges by the children of gearParent, and OnWake marks the
 * slot so that the board's neighbour search leaves it out.
 */
#include "game/board/GearPlace.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/fx/Renderer.h"
#include "game/board/GearRotateParent.h"

namespace Rotamint {

void GearPlace::OnWake() {
    // Before the board slots search their neighbours, which skip inventory places.
    if (GearRotateParent* slot = gearParentSc.Get())
        slot->isGearPlaceParent = true;
}

// The lock plays no part: a locked place without a gear counts as empty too, so isUnlocked has to
// be asked separately.
bool GearPlace::CheckIsEmpty() const {
    const Engine::Object* parent = gearParent.Get();
    // A place without its gear parent can hold no gear.
    return parent && parent->ChildCount() == 0;
}

void GearPlace::Unlock() {
    if (Engine::Object* icon = lockedIconGO.Get())
        icon->SetActive(false);
    if (Engine::SpriteRenderer* box = innerBoxSpriteRenderer.Get())
        box->color = innerBoxUnlockedColor;
    isUnlocked = true;
    if (GearRotateParent* slot = gearParentSc.Get())
        slot->isLocked = false;
}

void GearPlace::Lock(bool isMiddle) {
    if (isMiddle) {
        if (Engine::Object* button = unlockButton.Get())
            button->SetActive(true);
    } else if (Engine::Object* icon = lockedIconGO.Get()) {
        // Only the other places centre their icon; the middle one leaves it where the template put
        // it, and both kinds show it below.
        icon->GetTransform().localPosition = Engine::Vector3::Zero();
    }
    if (Engine::Object* icon = lockedIconGO.Get())
        icon->SetActive(true);
    if (Engine::SpriteRenderer* box = innerBoxSpriteRenderer.Get())
        box->color = innerBoxLockedColor;
    isUnlocked = false;
    if (GearRotateParent* slot = gearParentSc.Get())
        slot->isLocked = true;
}

void GearPlace::Describe(Engine::Fields<GearPlace>& f) {
    using G = GearPlace;
    // The Optional note belongs to the entry just before it, unlockButton, which Lock looks up
    // only for the middle place.
    f("gearParent", &G::gearParent)("gearParentSc", &G::gearParentSc)("isUnlocked", &G::isUnlocked)(
        "innerBoxSpriteRenderer", &G::innerBoxSpriteRenderer)("innerBoxLockedColor",
                                                              &G::innerBoxLockedColor)(
        "innerBoxUnlockedColor", &G::innerBoxUnlockedColor)("lockedIconGO", &G::lockedIconGO)(
        "unlockButton", &G::unlockButton)
        .Optional("only the middle extra place is opened by a button");
}

ENGINE_REGISTER_COMPONENT(GearPlace, "GearPlace");

}  // namespace Rotamint
