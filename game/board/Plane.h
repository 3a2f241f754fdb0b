#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

// The plane that carries a full plane box's load away: it flies from its start marker to its
// target, resetting each box whose trigger it passes, and jumps back. It carries a kinematic
// body and a collider so that its flight meets the boxes. Main thread only.
class Plane final : public Engine::Component {
public:
    static constexpr float FlightTime = 2.5f;

    Engine::Ref<Engine::Object> startPosition, targetPosition;  // marker objects
    bool isMoving = false;

    // Starts a flight; nothing while one is under way.
    void Move();

    static void Describe(Engine::Fields<Plane>& f);

protected:
    void OnContactBegin(const Engine::Contact& contact) override;
};

}  // namespace Rotamint
