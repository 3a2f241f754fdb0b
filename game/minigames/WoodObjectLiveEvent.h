#pragma once
#include "game/minigames/LiveEventGoods.h"

namespace Rotamint::LiveEvent {

// A log on the live-event belt: it breaks as it leaves the wood cutter, and the box ships it.
// Main thread only.
class WoodObjectLiveEvent final : public FallingGoods {
public:
    static constexpr const char* PoolTag = "woodLiveEvent";
    static constexpr const char* CutterTag = "WoodCutter";
    static constexpr float LogScale = 4;

    void ResetObject() override;

    static void Describe(Engine::Fields<WoodObjectLiveEvent>& f);

protected:
    void OnContactExit(const Engine::Contact& contact) override;
};

}  // namespace Rotamint::LiveEvent
