#pragma once
#include "engine/Routine.h"
#include "game/minigames/LiveEventGoods.h"

namespace Rotamint::LiveEvent {

// A diamond cube on the live-event belt: the axe breaks it; it leaves the belt, its pieces
// fall and shrink away, and it goes back to the pool. Main thread only.
class DiamondCube final : public Goods {
public:
    static constexpr const char* PoolTag = "diamondCube";

    void Break() override;

    static void Describe(Engine::Fields<DiamondCube>& f);

private:
    Engine::Routine Disappear();
};

}  // namespace Rotamint::LiveEvent
