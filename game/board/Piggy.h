#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

class PiggyParent;

// One of a map's two piggy-bank trucks: coins that fall into its trigger (its `moneyParent`,
// tagged "PiggyArea") ride in it until their volume fills it; then its `PiggyParent` swaps the
// trucks and this one empties its coins into the pool. Its decor objects bob while it exists.
// Main thread only.
class Piggy final : public Engine::Component {
public:
    float maxVolume = 0;  // template: the fill at which the truck counts as full
    Engine::Ref<Engine::Object> moneyParent;
    bool isCollecting = true;
    Engine::Ref<PiggyParent> piggyParent;
    std::vector<Engine::Ref<Engine::Object>> movingObjects;  // template: the parts that bob

    // Called by a coin right after it came under `moneyParent`: a full truck is swapped out,
    // unless a swap is under way.
    void CheckCount();
    // Sends every coin in the truck back to the pool.
    void Clear();

    static void Describe(Engine::Fields<Piggy>& f);

protected:
    void OnStart() override;

private:
    void Bob(float step);
};

}  // namespace Rotamint
