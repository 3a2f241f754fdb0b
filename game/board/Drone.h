#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint {

// A drone that flies across a map from one marker to another, rests, and flies again; every
// coin it touches is drawn into it and goes back to the pool. It carries a kinematic body and
// a trigger. Main thread only.
class Drone final : public Engine::Component {
public:
    static constexpr float FlightTime = 3;
    static constexpr float PickUpTime = 1;

    float moveTime = 0;  // template: seconds of rest between flights
    Engine::Ref<Engine::Object> startPos, finishPos;

    static void Describe(Engine::Fields<Drone>& f);

protected:
    void OnStart() override;
    void OnContactBegin(const Engine::Contact& contact) override;

private:
    Engine::Routine Fly();
};

}  // namespace Rotamint
