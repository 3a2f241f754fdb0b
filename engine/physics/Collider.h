#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/physics/Geometry.h"

namespace Engine::Physics {

class World;
class RigidBody;

// Base of the 3D colliders: a shape on an object, its trigger flag and its offset from the
// object's origin. The collider's layer is its object's layer. A collider moves with the
// nearest RigidBody at or above its object; without one it is static, and its pose is read
// when it registers, when it is enabled and on Physics::SyncTransforms, so anything that moves
// must carry a body (a kinematic one when it is moved by code or tweens).
// Shape values change through setters so the world knows to rebuild the shape. Main thread.
class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);

    // The body this collider moves with, or null for a static collider.
    RigidBody* AttachedBody() const;
    // The shape in world space as of the world's last refresh.
    const Geometry::Shape* WorldShape() const;

    // The world shape for the given world pose of this collider's object.
    virtual void BuildShape(const Geometry::Pose& pose, Geometry::Shape& out) const = 0;
    // The same for an object at `relative` to a body standing at `body`, as the world sees the
    // colliders of bodies at every step; a shape may skip what its result does not use.
    virtual void BuildShapeOn(const Geometry::Pose& body, const Geometry::Pose& relative,
                              Geometry::Shape& out) const {
        BuildShape(body.Compose(relative), out);
    }

    static void Describe(Fields<Collider>& f);

protected:
    void OnRegistered() override;
    void OnUnregistered() override;
    void OnEnabled() override;
    void ShapeChanged();

    bool isTrigger = false;
    Vector3 center;

private:
    friend class World;
    static constexpr uint32_t NoSlot = UINT32_MAX;
    World* world = nullptr;
    uint32_t slot = NoSlot;
};

}  // namespace Engine::Physics
