#pragma once
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine::Physics {
class Collider;
class RigidBody;
}  // namespace Engine::Physics

namespace Rotamint::LiveEvent {

// What the live-event belt carries: a breakable object of pieces that rides the belt's holder
// until a cutter breaks it. The diamond cube, the money bundle and the log derive from it.
// Main thread only.
class Goods : public Engine::Component {
public:
    bool isBroken = false;
    std::vector<Engine::Ref<Engine::Physics::RigidBody>> childRigidbodies;
    std::vector<Engine::Vector3> childStartPositions, childStartRotations;
    bool isStartPositionsAssigned = false;

    // Puts goods just taken from the pool back together on the belt.
    virtual void ResetObject();
    virtual void Break();

    static void Describe(Engine::Fields<Goods>& f);

protected:
    // The scale every piece takes back, and the collider switched on again.
    virtual Engine::Vector3 PieceScale() const { return Engine::Vector3::One(); }
    virtual Engine::Physics::Collider* OwnCollider() const;
    virtual bool PiecesFall() const { return false; }
};

// Goods of money and wood: pieces of a scene scale that fall under gravity, and a collider that
// comes back a second after the break.
class FallingGoods : public Goods {
public:
    static constexpr float ColliderBackAfter = 1;

    Engine::Vector3 childScale{1, 1, 1};
    Engine::Ref<Engine::Physics::Collider> myCollider;

    void Break() override;

    static void Describe(Engine::Fields<FallingGoods>& f);

protected:
    Engine::Vector3 PieceScale() const override { return childScale; }
    Engine::Physics::Collider* OwnCollider() const override;
    bool PiecesFall() const override { return true; }

private:
    Engine::Routine ColliderBack();
};

}  // namespace Rotamint::LiveEvent
