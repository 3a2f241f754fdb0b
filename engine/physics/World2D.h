#pragma once
#include <memory>

#include "engine/Math.h"
#include "engine/Runtime.h"

namespace Engine::Physics2D {

class Collider2D;
class RigidBody2D;

// The 2D physics of one run context over Box2D, a frame module made on first use. Each physics
// step it brings Box2D's bodies and fixtures in line with the components and transforms, steps
// the simulation by the fixed step, writes dynamic bodies back to their transforms and then
// hands out the contacts Box2D began and ended during the step (begin and exit; no stay), to
// both sides. Main thread only.
class World2D final : public FrameModule {
public:
    World2D();
    ~World2D() override;

    static World2D& Of(Runtime& runtime);

    // In world units per second squared.
    Vector2 gravity{0, -9.81f};
    // World units in one of Box2D's meters: Box2D is tuned for bodies of 0.1 to 10 meters, so
    // a mini-game laid out in hundreds of units sets this near 100.
    float unitsPerMeter = 1;

    bool AreTouching(const Collider2D& a, const Collider2D& b) const;

    void PhysicsStep(Runtime& runtime) override;

    void Add(RigidBody2D& body);
    void Remove(RigidBody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    RigidBody2D* BodyOf(const Collider2D& collider) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine::Physics2D
