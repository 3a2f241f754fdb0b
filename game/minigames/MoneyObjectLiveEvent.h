#pragma once
#include "game/minigames/LiveEventGoods.h"

namespace Rotamint::LiveEvent {

// A money bundle on the live-event belt: the guillotine cuts it and the box ships it.
// Main thread only.
class MoneyObjectLiveEvent final : public FallingGoods {
public:
    static constexpr const char* PoolTag = "moneyParentLiveEvent";

    static void Describe(Engine::Fields<MoneyObjectLiveEvent>& f);
};

}  // namespace Rotamint::LiveEvent
