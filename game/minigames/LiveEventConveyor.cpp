/*
 * The belt runs while three flags hold together: first slot full, cutter ready and box ready. A
 * call that clears a flag stops the belt at once, and a call that sets one starts it only when the
 * other two already hold, so the calls may come in any order. OnUpdate looks at isMoving alone and
 * then scrolls the texture and shifts the holder.
 */
#include "game/minigames/LiveEventConveyor.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"

namespace Rotamint::LiveEvent {

namespace {

// Only direct children count, and an inactive child is passed over even when it carries a gear
// component.
bool HoldsGear(const Engine::Object& slot) {
    for (size_t i = 0; i < slot.ChildCount(); ++i) {
        const Engine::Object& child = slot.Child(i);
        if (child.ActiveSelf() && child.GetComponent<OutsideGear>())
            return true;
    }
    return false;
}

}  // namespace

Conveyor* Conveyor::Instance() {
    return Engine::InstanceOf<Conveyor>().Get();
}

// The first belt to wake keeps the instance. A later one destroys its whole object and leaves the
// instance untouched.
void Conveyor::OnWake() {
    Engine::Ref<Conveyor>& instance = Engine::InstanceOf<Conveyor>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void Conveyor::OnStart() {
    // The board starts before its belt and may already have found a gear on the first slot.
    AxeReady();
}

// A missing map, an empty slot list or a slot that no longer exists counts as an empty slot and
// stops the belt.
void Conveyor::CheckFirstSlot() {
    const LevelHelper* map = LevelHelper::Instance();
    const GearRotateParent* first = map && !map->gearParentsLevel1StartPoints.empty()
                                        ? map->gearParentsLevel1StartPoints[0].Get()
                                        : nullptr;
    if (first && HoldsGear(first->GetObject())) {
        isFirstSlotFull = true;
        if (isAxeReady && isBoxReady)
            StartMove();
    } else {
        isFirstSlotFull = false;
        StopMove();
    }
}

void Conveyor::AxeMoving() {
    isAxeReady = false;
    StopMove();
}

void Conveyor::AxeReady() {
    isAxeReady = true;
    if (isFirstSlotFull && isBoxReady)
        StartMove();
}

void Conveyor::BoxMoving() {
    isBoxReady = false;
    StopMove();
}

void Conveyor::BoxReady() {
    isBoxReady = true;
    if (isFirstSlotFull && isAxeReady)
        StartMove();
}

void Conveyor::OnUpdate() {
    if (!isMoving)
        return;
    const float dt = GetTime().DeltaTime();
    offset += dt * virtualMoveSpeed;
    if (Engine::MeshRenderer* renderer = meshRenderer.Get()) {
        if (Engine::Material* material = renderer->GetMaterial())
            material->SetTextureOffset("_BaseMap", {1, offset});
    }
    if (Engine::Object* holder = movingObject.Get()) {
        Engine::Transform& t = holder->GetTransform();
        // The step is a share of moveSpeed that grows with the frame time: a frame of 0.02 seconds
        // moves the holder 0.2 of moveSpeed. The clamp limits any frame longer than 0.1 seconds to
        // one whole moveSpeed, so a stall cannot throw the goods far ahead.
        const float fraction = std::clamp(dt * Catchup, 0.0f, 1.0f);
        t.SetPosition(t.Position() + t.Right() * (moveSpeed * fraction));
    }
}

void Conveyor::Describe(Engine::Fields<Conveyor>& f) {
    using C = Conveyor;
    f("isMoving", &C::isMoving)("moveSpeed", &C::moveSpeed)(
        "virtualMoveSpeed", &C::virtualMoveSpeed)("meshRenderer", &C::meshRenderer)(
        "offset", &C::offset)("movingObject", &C::movingObject)("isAxeReady", &C::isAxeReady)(
        "isFirstSlotFull", &C::isFirstSlotFull)("isBoxReady", &C::isBoxReady);
}

ENGINE_REGISTER_COMPONENT(Conveyor, "LiveEventConveyor");
ENGINE_REGISTER_OPERATION(Conveyor, "CheckFirstSlot", &Conveyor::CheckFirstSlot);

}  // namespace Rotamint::LiveEvent
