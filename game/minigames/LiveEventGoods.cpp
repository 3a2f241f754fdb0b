/*
 * Pooled goods go through a cycle: ResetObject makes them whole and hangs them on the belt's
 * holder, and Break hands their pieces over to physics. The base class does the shared work and
 * asks the derived classes for the piece scale, the collider and whether pieces fall. Starting
 * poses are recorded in the first reset, so that reset must come before the first break. The
 * diamond cube also returns itself to the pool.
 */
#include "game/minigames/LiveEventGoods.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tweens.h"
#include "game/board/ObjectPool.h"
#include "game/minigames/DiamondCube.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/minigames/MoneyObjectLiveEvent.h"
#include "game/minigames/WoodObjectLiveEvent.h"

namespace Rotamint::LiveEvent {

// ---- Goods -----------------------------------------------------------------------------------

Engine::Physics::Collider* Goods::OwnCollider() const {
    return GetObject().GetComponent<Engine::Physics::Collider>();
}

void Goods::ResetObject() {
    isBroken = false;
    if (Engine::Physics::Collider* collider = OwnCollider())
        collider->SetEnabled(true);
    // Poses are taken once, while the pieces are still in place. Later resets can follow a break
    // that scattered them, and recording again would keep the scattered poses as the whole shape.
    if (!isStartPositionsAssigned) {
        childStartPositions.clear();
        childStartRotations.clear();
        for (const auto& body : childRigidbodies) {
            // A missing body still adds a zero entry, so that index i names the same piece in all
            // three lists.
            const Engine::Transform* t = body ? &body->GetObject().GetTransform() : nullptr;
            childStartPositions.push_back(t ? t->localPosition : Engine::Vector3{});
            childStartRotations.push_back(t ? t->LocalEulerAngles() : Engine::Vector3{});
        }
        isStartPositionsAssigned = true;
    }
    for (size_t i = 0; i < childRigidbodies.size(); ++i) {
        Engine::Physics::RigidBody* body = childRigidbodies[i].Get();
        if (!body)
            continue;
        // A kinematic body is not driven by forces, so the piece stays where the next lines put
        // it.
        body->isKinematic = true;
        Engine::Transform& t = body->GetObject().GetTransform();
        t.localScale = PieceScale();
        // A body added to the list after the recording has no pose; it gets its scale and stays
        // where it is.
        if (i < childStartPositions.size()) {
            t.localPosition = childStartPositions[i];
            t.SetLocalEulerAngles(childStartRotations[i]);
        }
    }
    // Goods ride by being children of the holder. Without a belt or holder they keep the parent
    // they have.
    if (const Conveyor* belt = Conveyor::Instance()) {
        if (Engine::Object* holder = belt->movingObject.Get())
            GetObject().SetParent(holder);
    }
}

// isBroken is set here but not tested. Callers test it first, since a second call would start the
// derived classes' routines again.
void Goods::Break() {
    for (const auto& ref : childRigidbodies) {
        if (Engine::Physics::RigidBody* body = ref.Get()) {
            body->isKinematic = false;
            if (PiecesFall())
                body->useGravity = true;
        }
    }
    isBroken = true;
}

void Goods::Describe(Engine::Fields<Goods>& f) {
    f("isBroken", &Goods::isBroken)("childRigidbodies", &Goods::childRigidbodies);
}

// ---- Money and wood ----------------------------------------------------------------------

Engine::Physics::Collider* FallingGoods::OwnCollider() const {
    // The collider set in the scene comes first; the one on the goods' own object is the fallback.
    if (Engine::Physics::Collider* c = myCollider.Get())
        return c;
    return Goods::OwnCollider();
}

void FallingGoods::Break() {
    Goods::Break();
    StartRoutine(ColliderBack());
}

Engine::Routine FallingGoods::ColliderBack() {
    co_await Engine::WaitSeconds(ColliderBackAfter);
    // Harmless when a reset within the wait has already switched the collider on.
    if (Engine::Physics::Collider* collider = OwnCollider())
        collider->SetEnabled(true);
}

void FallingGoods::Describe(Engine::Fields<FallingGoods>& f) {
    f.Inherit<Goods>();
    f("childScale", &FallingGoods::childScale)("myCollider", &FallingGoods::myCollider);
}

void MoneyObjectLiveEvent::Describe(Engine::Fields<MoneyObjectLiveEvent>& f) {
    f.Inherit<FallingGoods>();
}

void WoodObjectLiveEvent::ResetObject() {
    FallingGoods::ResetObject();
    // Set after the base reset has changed the parent, so LogScale is the log's local scale under
    // the holder.
    GetObject().GetTransform().localScale = Engine::Vector3::One() * LogScale;
}

void WoodObjectLiveEvent::OnContactExit(const Engine::Contact& contact) {
    // The log breaks when the contact ends, not when it begins, and isBroken lets only the first
    // such exit count until the next reset.
    if (!isBroken && contact.other && contact.other->Tag() == CutterTag)
        Break();
}

void WoodObjectLiveEvent::Describe(Engine::Fields<WoodObjectLiveEvent>& f) {
    f.Inherit<FallingGoods>();
}

// ---- Diamond cube ------------------------------------------------------------------------

void DiamondCube::Break() {
    // Detached first, so that the loose pieces are not carried along by the holder.
    GetObject().SetParent(nullptr);
    Goods::Break();
    StartRoutine(Disappear());
}

Engine::Routine DiamondCube::Disappear() {
    co_await Engine::WaitSeconds(1);
    for (const auto& ref : childRigidbodies) {
        if (Engine::Physics::RigidBody* body = ref.Get())
            Engine::Tweens::Scale(body->GetObject(), Engine::Vector3{}, 1);
    }
    // The wait covers the one-second shrink and a second more, so the release comes three seconds
    // after the break. The pieces go back at scale zero, and the next ResetObject restores their
    // size.
    co_await Engine::WaitSeconds(2);
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(PoolTag, GetObject(), false);
}

void DiamondCube::Describe(Engine::Fields<DiamondCube>& f) {
    f.Inherit<Goods>();
}

ENGINE_REGISTER_COMPONENT(DiamondCube, "DiamondCube");
ENGINE_REGISTER_COMPONENT(MoneyObjectLiveEvent, "MoneyObjectLiveEvent");
ENGINE_REGISTER_COMPONENT(WoodObjectLiveEvent, "WoodObjectLiveEvent");

}  // namespace Rotamint::LiveEvent
