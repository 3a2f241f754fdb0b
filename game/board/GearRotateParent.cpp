/*
 * Links a gear slot to its neighbours and guards the gear put into it. On waking it searches the
 * physics scene around itself, fills connections and triggerBoxes, and hands the connections to a
 * RotateParent. SetGear, SwapGear, RemoveGear and GetGear then work through that RotateParent, and
 * have no effect or give null while it does not exist. A nonAccesable slot accepts one SetGear and
 * refuses swaps and removals.
 */
#include "game/board/GearRotateParent.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskField.h"
#include "engine/ui/Text.h"
#include "game/board/OutsideGear.h"
#include "game/board/TriggerBox.h"

namespace Rotamint {
namespace {
constexpr std::string_view Tag = "GearRotateParent";
// Self and four neighbours; a fixed slot sits in a denser spot.
constexpr size_t DetectionBuffer = 5;
constexpr size_t DetectionBufferFixed = 9;
constexpr size_t TriggerBoxBuffer = 5;
}  // namespace

void GearRotateParent::OnWake() {
    FindConnections();
}

void GearRotateParent::FindConnections() {
    // Sized before the search, which fills these buffers; the loops below read as many entries as
    // the returned counts say, by index.
    connectionsDetection.assign(nonAccesable ? DetectionBufferFixed : DetectionBuffer, nullptr);
    triggerBoxConnectionsDetection.assign(TriggerBoxBuffer, nullptr);
    // A repeated call replaces the old RotateParent, and whatever that one held goes with it.
    rotateParent = std::make_unique<RotateParent>(*this);

    const Engine::Vector3 center = GetTransform().Position();
    const int n = Engine::Physics::OverlapSphere(center, connectionDetectionRadius,
                                                 connectionsDetection, gearParentLayer);
    const int boxes = Engine::Physics::OverlapSphere(
        center, connectionDetectionRadius, triggerBoxConnectionsDetection, triggerBoxLayer);
    triggerBoxes.clear();
    for (int i = 0; i < boxes; ++i) {
        // The collider that was hit may belong to a child of the box, so the component is sought
        // upwards.
        if (TriggerBox* box = triggerBoxConnectionsDetection[static_cast<size_t>(i)]
                                  ->GetObject()
                                  .GetComponentInParent<TriggerBox>())
            triggerBoxes.emplace_back(box);
    }

    // Sized by the raw hit count, which can include this slot and skipped ones, so null entries
    // may remain at the end. With this slot and three board neighbours hit, n is 4; given a limit
    // of at least 3, the list holds three pointers and one null.
    connections.assign(static_cast<size_t>(n), nullptr);
    const size_t limit = nonAccesable ? MaxConnectionsFixed : MaxConnections;
    size_t filled = 0;
    for (int i = 0; i < n; ++i) {
        Engine::Object& hit = connectionsDetection[static_cast<size_t>(i)]->GetObject();
        GearRotateParent* other = hit.GetComponentInChildren<GearRotateParent>();
        if (!other) {
            Engine::Log::Warning(Tag, "RotateParent couldn't be fetched!");
            continue;
        }
        // The sphere is centred on this slot, so the search can find the slot itself. Inventory
        // places are recognised by a flag that GearPlace sets on waking, so that has to happen
        // first.
        if (other == this || other->isGearPlaceParent)
            continue;
        if (filled < limit && filled < connections.size())
            connections[filled++] = other;
    }
    rotateParent->SetConnections(&connections);

    // A multiplier of 1 or less leaves the pin and label untouched; 3 shrinks the pin and shows
    // "x3".
    if (multiplierValue > 1) {
        if (Engine::Object* marker = pin.Get()) {
            marker->GetTransform().localScale = Engine::Vector3::One() * 0.35f;
            marker->GetTransform().localPosition = {0, -0.29f, 0};
        }
        if (Engine::UI::Text* label = multiplierText.Get()) {
            label->text = fmt::format("x{}", multiplierValue);
            label->GetObject().SetActive(true);
        }
    }
    if (isLockedWithLevel) {
        // A lockedLevel of 12 reads "12+". The text is set here, while
        // ChangeVisibilityOfLockedLevel shows or hides the lock.
        if (Engine::UI::Text* label = lockedLevelText.Get())
            label->text = fmt::format("{}+", lockedLevel);
    }
}

void GearRotateParent::SetGear(OutsideGear* gear) {
    if (!rotateParent)
        return;
    if (nonAccesable) {
        // The first call raises setCount to 1, and later calls on a fixed slot stop here.
        if (setCount > 0)
            return;
        setCount = 1;
    }
    // Read before SetGear, which can change the answer. outsideGear takes the new gear only if the
    // slot was free.
    const bool wasFree = !rotateParent->IsOccupied();
    rotateParent->SetGear(gear);
    if (wasFree)
        outsideGear = gear;
}

void GearRotateParent::SwapGear(OutsideGear* gear) {
    // A swap needs a gear already in place; an empty slot is filled through SetGear instead.
    if (!rotateParent || nonAccesable || !rotateParent->IsOccupied())
        return;
    rotateParent->SwapGears(gear);
    outsideGear = gear;
}

void GearRotateParent::RemoveGear(OutsideGear* currentGear) {
    if (!rotateParent || nonAccesable)
        return;
    // The caller must name the gear that sits here, so a call for a gear that has already been
    // replaced does not take out its successor. Null removes nothing.
    if (rotateParent->GetGear() == currentGear && currentGear)
        rotateParent->RemoveGear();
}

OutsideGear* GearRotateParent::GetGear() const {
    return rotateParent ? rotateParent->GetGear() : nullptr;
}

const RotateParent::Connections* GearRotateParent::GetConnections() const {
    // True until FindConnections has run, so callers have to handle a null result.
    if (!rotateParent) {
        Engine::Log::Warning(Tag, "Rotate Parent is null!");
        return nullptr;
    }
    return rotateParent->GetConnections();
}

void GearRotateParent::ChangeVisibilityOfLockedLevel(bool value) {
    if (!isLockedWithLevel)
        return;
    if (Engine::Object* label = lockedWithLevelGO.Get())
        label->SetActive(value);
}

void GearRotateParent::Describe(Engine::Fields<GearRotateParent>& f) {
    using G = GearRotateParent;
    // Each Optional note belongs to the entry just before it; the code above checks those
    // references for null before using them.
    f("isLocked", &G::isLocked)("isTutorialPlace", &G::isTutorialPlace)(
        "isThirdLevelInner", &G::isThirdLevelInner)("isThirdLevelOuter", &G::isThirdLevelOuter)(
        "isGearPlaceParent", &G::isGearPlaceParent)("levelIndex", &G::levelIndex)(
        "multiplierValue", &G::multiplierValue)("pin", &G::pin)
        .Optional("only a multiplier slot has a pin")("multiplierText", &G::multiplierText)
        .Optional("only a multiplier slot has a label")("isLockedWithLevel", &G::isLockedWithLevel)(
            "lockedLevel", &G::lockedLevel)("lockedWithLevelGO", &G::lockedWithLevelGO)
        .Optional("only a slot locked by level has a lock")("lockedLevelText", &G::lockedLevelText)
        .Optional("only a slot locked by level has a label")("nonAccesable", &G::nonAccesable)(
            "connectionDetectionRadius", &G::connectionDetectionRadius)(
            "gearParentLayer", &G::gearParentLayer)("triggerBoxLayer", &G::triggerBoxLayer);
}

ENGINE_REGISTER_COMPONENT(GearRotateParent, "GearRotateParent");

}  // namespace Rotamint
