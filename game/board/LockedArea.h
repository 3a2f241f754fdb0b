#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/shop/Rewardable.h"

namespace Rotamint {

class GearRotateParent;
class MainGear;

// A locked area of a map: it covers a group of slots until it is bought, opened for a gear
// level or a line sum, or granted for a rewarded advertisement. Its place in the map's
// `LevelHelper.lockedAreas` is its place in the saved flags. Main thread only.
class LockedArea final : public Abstracts::Rewardable {
public:
    int64_t cost = 0;
    int32_t index = 0;                // 1-based position in ABManager.areaPrices
    int32_t levelAreaIndex = 0;       // 1-based position in ABManager.areaLvlRequirements
    int32_t placedGearAreaIndex = 0;  // 0-based position in ABManager.placedGearAreaPrices
    std::vector<Engine::Ref<GearRotateParent>> lockedGears;  // the slots it covers
    bool isUnlocked = false;
    bool isReward = false;
    bool isLevelLocked = false;
    bool isLineLevelLocked = false;
    bool isPlacedGearLocked = false;
    int32_t requiredLevel = 0;
    bool isGetRequiredLevelFromInspector = false;
    std::vector<Engine::Ref<GearRotateParent>> gearParentsForLineLock;
    Engine::Ref<MainGear> lockedMainGear;  // template: a main gear that opens with the area

    // Opens the area's part of the board: its slots take gears again, a main gear under it
    // runs, and the area's object goes.
    void Unlock();
    // The board's restore of an area still locked: its slots take no gear, and their gears'
    // levels are hidden a moment later. Host it on a live component.
    Engine::Routine LockGears();

    // The rewarded road of an area whose price is zero (LockedAreaRewarded.cpp).
    void OnRewardedButtonTapped() override;
    // The grant: saves the area as open and opens it.
    void RewardedComplete();

    static void Describe(Engine::Fields<LockedArea>& f);

protected:
    void OnRewardedComplete(VTRewardedAdResult result) override;
};

}  // namespace Rotamint
