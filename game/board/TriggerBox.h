#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/shop/Rewardable.h"

namespace Rotamint {

class GearRotateParent;

// A trigger box of a map: a button gear that starts the gears it touches once it is opened.
// Its place in the map's `LevelHelper.triggerBoxes` is its place in the saved flags.
// Main thread only.
class TriggerBox final : public Abstracts::Rewardable {
public:
    bool isRewarded = false;                                 // unlocked
    bool isLockedWithLineLevel = false;                      // template: opened by a line sum
    std::vector<Engine::Ref<GearRotateParent>> gearParents;  // template: the summed line
    int32_t neededLevelsToUnlock = 0;                        // template
    float rotateTime = 0;                                    // template

    // A tap on the box, and its rewarded road (TriggerBoxRewarded.cpp).
    void RewardClick();
    void OnRewardedButtonTapped() override;
    // The grant: saves the box as unlocked.
    void RewardedComplete();

    static void Describe(Engine::Fields<TriggerBox>& f);

protected:
    void OnRewardedComplete(VTRewardedAdResult result) override;
};

}  // namespace Rotamint
