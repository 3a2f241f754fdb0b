#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"
#include "game/shop/Rewardable.h"

namespace Engine {
class ShapeRenderer;
namespace Physics {
class BoxCollider;
}
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

class GearRotateParent;
class MainGear;

// A locked area of a map: it covers a group of slots until it is bought, opened for a gear
// level or a line sum, or granted for a rewarded advertisement. Prices and level requirements
// come from the remote values when it starts. Its place in the map's `LevelHelper.lockedAreas`
// is its place in the saved flags. Main thread only.
class LockedArea final : public Abstracts::Rewardable {
public:
    int64_t cost = 0;
    int32_t index = 0;                // 1-based position in ABManager.areaPrices
    int32_t levelAreaIndex = 0;       // 1-based position in ABManager.areaLvlRequirements
    int32_t placedGearAreaIndex = 0;  // 0-based position in ABManager.placedGearAreaPrices
    Engine::Ref<Engine::UI::Text> costText;
    Engine::Ref<Engine::Object> notEnoughMoneyText;
    std::vector<Engine::Ref<GearRotateParent>> lockedGears;  // the slots it covers
    Engine::Ref<Engine::ShapeRenderer> rectangleShape;       // coloured by whether it can open
    Engine::Color unlockableColor = Engine::Color::White(), defaultColor = Engine::Color::White();
    bool isUnlocked = false;
    bool isReward = false;
    Engine::Ref<Engine::Object> icon;                // the price icon, with a LoadingReward
    Engine::Ref<Engine::Object> unlockAreaParticle;  // template
    bool isLevelLocked = false;
    bool isLineLevelLocked = false;
    bool isPlacedGearLocked = false;
    int32_t requiredLevel = 0;
    std::vector<Engine::Sprite> gearIcons;  // one per gear level, taken when the area wakes
    Engine::Ref<MainGear> lockedMainGear;   // template: a main gear that opens with the area
    bool isGetRequiredLevelFromInspector = false;
    std::vector<Engine::Ref<GearRotateParent>> gearParentsForLineLock;
    bool isLineLockedNow = false;
    int32_t currentTotalLevelInLineLocked = 0;
    Engine::Ref<Engine::ShapeRenderer> border, borderOutline;
    Engine::Ref<Engine::Object> lvl1MoneyGO, lvl1MoneyTextGO;
    Engine::Ref<Engine::Physics::BoxCollider> boxCollider;
    // The alternative layout of map 1's first area (a remote switch).
    Engine::Vector3 lvl1ABBorderSize, lvl1ABBorderOutlineSize, lvl1ABBorderPos,
        lvl1ABBorderOutlinePos, lvl1ABMoneyPos, lvl1ABMoneyTextPos, lvl1ABBoxColliderCenter,
        lvl1ABBoxColliderSize;
    std::vector<Engine::Ref<GearRotateParent>> lvl1ABLockedGears;

    // A tap on the area: buys it, opens it for free once its level or line sum is reached, or
    // takes the rewarded road of a free area.
    void Click();
    // Opens the area's part of the board: its slots take gears again, a main gear under it
    // runs, and the area's object goes.
    void Unlock();
    // The board's restore of an area still locked: its slots take no gear, and their gears'
    // levels are hidden a moment later. Host it on a live component.
    Engine::Routine LockGears();
    // Recomputes a line-sum area from the levels on its line.
    void CheckLockedLevel();
    // Colours the frame by whether the area can be opened now.
    void CheckIsUnlockable();

    // The rewarded road of an area whose price is zero (LockedAreaRewarded.cpp).
    void OnRewardedButtonTapped() override;
    // The grant: saves the area as open and opens it.
    void RewardedComplete();

    static void Describe(Engine::Fields<LockedArea>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    void AssignCostFromRemote();
    void ApplyAlternativeLayout();
    void ShowNotEnoughMoney();
    // Saves the area as open, plays the particle where it stood and opens it.
    void Open();
    void PlayUnlockParticle();
};

}  // namespace Rotamint
