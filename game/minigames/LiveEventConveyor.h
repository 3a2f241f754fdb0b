#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine {
class MeshRenderer;
class Object;
}  // namespace Engine

namespace Rotamint::LiveEvent {

// The live-event map's belt, a scene singleton: it carries the goods on its holder while a
// gear stands on the board's first start slot, the cutter is idle and the box is home, and
// scrolls its surface meanwhile. The cutters, the box and the board tell it. Main thread only.
class Conveyor final : public Engine::Component {
public:
    static constexpr float Catchup = 10;  // the fraction of a step the holder moves, per second

    static Conveyor* Instance();

    bool isMoving = false;
    float moveSpeed = 0;         // scene: distance per step of the holder
    float virtualMoveSpeed = 0;  // scene: texture scroll per second
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    float offset = 1;
    Engine::Ref<Engine::Object> movingObject;  // the holder the goods ride on
    bool isAxeReady = false;
    bool isFirstSlotFull = false;
    bool isBoxReady = true;

    void CheckFirstSlot();
    void AxeMoving();
    void AxeReady();
    void BoxMoving();
    void BoxReady();
    void StartMove() { isMoving = true; }
    void StopMove() { isMoving = false; }

    static void Describe(Engine::Fields<Conveyor>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace Rotamint::LiveEvent
