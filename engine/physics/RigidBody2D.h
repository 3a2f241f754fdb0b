#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

class b2Body;

namespace Engine::Physics2D {

class World2D;

// Box2D's three kinds: dynamic bodies are simulated, kinematic and static ones follow their
// transforms. Box2D pairs nothing (not even triggers) unless one side is dynamic.
enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force, Impulse };

// A 2D body over the object's x and y (turning about z) for the mini-games; the 2D colliders at
// and under its object belong to it. The fields are read at every physics step, so code may
// switch a body to dynamic (to let it fall) or change its gravity at any time. Velocities are
// in world units per second. Main thread.
class RigidBody2D final : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool fixedRotation = false;

    Vector2 Velocity() const;
    void SetVelocity(Vector2 value);
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    bool IsAwake() const;

    static void Describe(Fields<RigidBody2D>& f);

protected:
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    friend class World2D;
    World2D* world = nullptr;
    b2Body* body = nullptr;  // made at the first physics step after registration
    Vector2 pendingVelocity;
    bool hasPendingVelocity = false;
    Vector2 pendingForce;  // world units, applied when the body exists
    Vector2 pendingImpulse;
};

}  // namespace Engine::Physics2D
