#pragma once
#include <cstdint>

#include "engine/Component.h"

namespace Engine::Physics {

class World;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A body that the colliders at and under its object move with. Kinematic: it follows its
// transform (moved by code, tweens or its parents) and pushes nothing. Dynamic: gravity
// (Runtime::Settings().gravity), forces and its velocity move it, and it is pushed out of solid
// static and kinematic colliders; dynamic bodies pass through one another. A body at rest in
// contact falls asleep and wakes on a force, a new velocity, a teleport or a change around it.
// Main thread.
class RigidBody final : public Component {
public:
    float mass = 1;
    float drag = 0;
    bool useGravity = true;
    bool isKinematic = false;
    float friction = 0.6f;
    // Kinetic energy per unit of mass below which a body in contact counts as at rest.
    float sleepThreshold = 0.005f;

    Vector3 Velocity() const { return velocity; }
    void SetVelocity(Vector3 value);
    // Applied at the next physics step: Force and Acceleration over the step, Impulse and
    // VelocityChange at once; Force and Impulse are divided by the mass.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping; }

    static void Describe(Fields<RigidBody>& f);

protected:
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    friend class World;
    static constexpr uint32_t NoSlot = UINT32_MAX;

    Vector3 velocity;
    Vector3 acceleration;    // pending, over the next step
    Vector3 velocityChange;  // pending, at once
    bool sleeping = false;
    int calmSteps = 0;
    World* world = nullptr;
    uint32_t slot = NoSlot;
};

}  // namespace Engine::Physics
