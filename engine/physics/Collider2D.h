#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine::Physics2D {

class World2D;
class RigidBody2D;

// Base of the 2D colliders: a shape in the object's x-y plane, offset from its origin and
// scaled by its scale. A collider belongs to the nearest RigidBody2D at or above its object,
// or else to a static body of its own that follows its transform. Its fields are read at every
// physics step. A trigger (Box2D sensor) reports contacts and pushes nothing. Main thread.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vector2 offset;
    float friction = 0.4f;
    float bounciness = 0;

    RigidBody2D* AttachedBody() const;

    static void Describe(Fields<Collider2D>& f);

protected:
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    friend class World2D;
    World2D* world = nullptr;
};

// A circle; its radius takes the larger of the object's x and y scales.
class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    static void Describe(Fields<CircleCollider2D>& f);
};

// A box turned with its object.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size{1, 1};
    static void Describe(Fields<BoxCollider2D>& f);
};

// A chain of two-sided segments through the points (at least two).
class EdgeCollider2D final : public Collider2D {
public:
    std::vector<Vector2> points{{-0.5f, 0}, {0.5f, 0}};
    static void Describe(Fields<EdgeCollider2D>& f);
};

}  // namespace Engine::Physics2D
