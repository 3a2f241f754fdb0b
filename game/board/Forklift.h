#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint {

class ForkliftBox;

// The forklift that takes a full box away: it drives to its target, picks the box up, has the
// other box appear in its place, drives back and empties the one it carries into the pool. It
// carries a kinematic body and a collider; passing a box tagged "PlaneBox" resets that box as
// the plane does. Main thread only.
class Forklift final : public Engine::Component {
public:
    static constexpr float DriveTime = 1.5f;

    Engine::Ref<Engine::Object> startPosition, targetPosition;  // marker objects
    Engine::Ref<ForkliftBox> box1, box2;
    bool isMoving = false;

    // Fetches the full `box`; nothing while the forklift is driving.
    void Move(ForkliftBox* box);

    static void Describe(Engine::Fields<Forklift>& f);

protected:
    void OnStart() override;
    void OnContactBegin(const Engine::Contact& contact) override;

private:
    Engine::Routine HideSecondBox();
};

}  // namespace Rotamint
