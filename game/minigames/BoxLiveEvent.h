#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint::LiveEvent {

class Conveyor;
class MoneyObjectLiveEvent;
class WoodObjectLiveEvent;

// The box at the end of the live-event belt: it collects the cut money or logs that fall in,
// and once it holds a shipment it stops the belt, drives off with its load, empties it back
// into the pool and returns. Main thread only.
class BoxLiveEvent final : public Engine::Component {
public:
    static constexpr const char* MoneyTag = "MoneyParentLiveEvent";
    static constexpr const char* WoodTag = "WoodParentLiveEvent";
    static constexpr float DetachAfter = 0.6f;
    static constexpr float ShipAfterWood = 0.7f;
    static constexpr float DriveDistance = 7;
    static constexpr float DriveTime = 1;

    int32_t moneyCount = 0;
    std::vector<Engine::Ref<MoneyObjectLiveEvent>> moneyObjectLiveEvents;
    std::vector<Engine::Ref<WoodObjectLiveEvent>> woodObjectLiveEvents;
    int32_t neededMoney = 0;  // scene: goods per shipment
    Engine::Ref<Conveyor> conveyor;
    bool IsShipping() const { return shipping; }

    static void Describe(Engine::Fields<BoxLiveEvent>& f);

protected:
    void OnContactBegin(const Engine::Contact& contact) override;

private:
    Engine::Routine Detach(Engine::Ref<Engine::Object> goods);
    Engine::Routine Ship(float delay);
    bool shipping = false;
};

}  // namespace Rotamint::LiveEvent
