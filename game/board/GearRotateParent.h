#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/physics/Physics.h"
#include "game/board/RotateParent.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint {

class OutsideGear;
class TriggerBox;

// A board slot (or an inventory place's slot): the anchor a gear sits on, with its lock,
// multiplier and level lock. When it wakes it finds its neighbour slots once with an overlap
// query, and keeps them in its occupancy record, the graph along which turning spreads. Its
// place in its map's `LevelHelper.gearParents` is its place in the saved per-slot levels.
// Main thread only.
class GearRotateParent final : public Engine::Component {
public:
    // Neighbours kept at most: an ordinary slot meshes with four, a fixed slot with ten.
    static constexpr size_t MaxConnections = 4;
    static constexpr size_t MaxConnectionsFixed = 10;

    bool isLocked = false;            // a locked area covers it: no gear is dropped or turns here
    bool isTutorialPlace = false;     // template
    bool isThirdLevelInner = false;   // template
    bool isThirdLevelOuter = false;   // template
    bool isGearPlaceParent = false;   // belongs to an inventory place (set when the place wakes)
    int32_t levelIndex = 0;           // template: the map of the slot
    float multiplierValue = 1;        // template: above 1 for a multiplier slot
    Engine::Ref<Engine::Object> pin;  // template: the multiplier slot's marker
    Engine::Ref<Engine::UI::Text> multiplierText;  // template
    bool isLockedWithLevel = false;                // template: takes gears of lockedLevel or more
    int32_t lockedLevel = 0;                       // template
    Engine::Ref<Engine::Object> lockedWithLevelGO;
    Engine::Ref<Engine::UI::Text> lockedLevelText;
    bool nonAccesable = false;  // template: a fixed slot
    float connectionDetectionRadius = 1;
    Engine::Physics::LayerMask gearParentLayer;  // template
    Engine::Physics::LayerMask triggerBoxLayer;  // template

    // Found when the slot wakes; unfilled entries stay empty.
    std::vector<Engine::Ref<GearRotateParent>> connections;
    std::vector<Engine::Ref<TriggerBox>> triggerBoxes;
    Engine::Ref<OutsideGear> outsideGear;  // the gear last recorded
    int32_t setCount = 0;                  // a fixed slot: 1 once a gear was recorded

    // Records the gear when the record is free (a fixed slot only once).
    void SetGear(OutsideGear* gear);
    // Replaces the recorded gear while occupied (not on fixed slots).
    void SwapGear(OutsideGear* gear);
    // Frees the record when `currentGear` is the recorded gear (not on fixed slots).
    void RemoveGear(OutsideGear* currentGear);

    OutsideGear* GetGear() const;
    RotateParent* GetRotateParent() const { return rotateParent.get(); }
    // The record's neighbour list; null (logged) without a record.
    const RotateParent::Connections* GetConnections() const;
    void ChangeVisibilityOfLockedLevel(bool value);

    static void Describe(Engine::Fields<GearRotateParent>& f);

protected:
    void OnWake() override;

private:
    void FindConnections();

    std::unique_ptr<RotateParent> rotateParent;
    // The overlap buffers, made once: 5 colliders (9 for a fixed slot) and 5 for trigger boxes.
    std::vector<Engine::Physics::Collider*> connectionsDetection;
    std::vector<Engine::Physics::Collider*> triggerBoxConnectionsDetection;
};

}  // namespace Rotamint
