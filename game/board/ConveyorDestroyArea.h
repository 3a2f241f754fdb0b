#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Animator;
}

namespace Rotamint {

// The end of a conveyor: it lists the coins that arrive in its trigger and every few seconds
// opens, letting the listed coins (and any that touch it while open) fall through and go back
// to the pool. Main thread only.
class ConveyorDestroyArea final : public Engine::Component {
public:
    static constexpr float ClosedTime = 5;
    static constexpr float OpenTime = 1;

    std::vector<Engine::Ref<Engine::Object>> inAreaObjects;  // the coins that arrived
    Engine::Ref<Engine::Animator> anim;
    bool isCoverOpened = false;

    // Takes the coin off the list (a coin that vanishes on its own calls it).
    void RemoveCoin(Engine::Object& coin);

    static void Describe(Engine::Fields<ConveyorDestroyArea>& f);

protected:
    void OnStart() override;
    void OnContactBegin(const Engine::Contact& contact) override;

private:
    Engine::Routine Cycle();

    // The life of each listed coin when it arrived: a coin that went back to the pool by
    // another way and is out again elsewhere is no longer this area's to drop.
    std::vector<uint32_t> inAreaLives;
};

}  // namespace Rotamint
