#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine {
class MeshRenderer;
}

namespace Rotamint {

class PiggyParent;

// A conveyor belt on a map: coins that land on it (tag "Conveyor" or "Conveyor2" on its
// surface) are re-parented under one of its two moving holders, which it moves along its own
// right direction every frame while its texture scrolls. The second holder waits while the
// piggy trucks it feeds are swapping. Main thread only.
class Conveyor final : public Engine::Component {
public:
    float moveSpeed = 0;         // template: distance per frame-fraction step of the holders
    float virtualMoveSpeed = 0;  // template: texture scroll per second
    float startSpeed = 0;
    float offset = 1;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    Engine::Ref<Engine::Object> movingObject, movingObject2;
    Engine::Ref<PiggyParent> piggyParent;
    bool isMoving = false;  // not read

    static void Describe(Engine::Fields<Conveyor>& f);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Scroll(float deltaTime);
    void Advance(Engine::Object& holder, float deltaTime) const;
};

}  // namespace Rotamint
