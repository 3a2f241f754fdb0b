#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine {
class AudioSource;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {

class GearIncomesPerLevel;
class GearPlace;
class Finger;
class GearRotateParent;
class InGameLevel;
class LockedArea;
class MainGear;
class MultiplierParent;
class OutsideGear;
class TriggerBox;

// The map board: the root component of each map template in the resource folder "LEVELS",
// holding the map's pieces in saved order (board slots, inventory places, locked areas,
// multiplier lines, trigger boxes, main and big gears, decor) and its gear-price parameters.
// One board exists per main scene; when it starts it rebuilds the saved map from the flat
// arrays and hands over to LevelManager; afterwards the other pieces find one another through
// it. Main thread only.
class LevelHelper final : public Engine::Component {
public:
    // Places from this index on are the extra ones; this one carries the unlock button.
    static constexpr size_t FirstExtraPlace = 3;
    static constexpr size_t MiddleExtraPlace = 4;
    static constexpr int32_t PlacedGearLiveEvent = 3;  // the event whose areas open by line sums

    static LevelHelper* Instance();

    int32_t levelIndex = 0;  // the map number from 1; 0 = the current live event, -1 = another
    std::vector<Engine::Ref<Engine::Object>> gearParents;  // slot anchors, in saved order
    int32_t gearParentsOffset = 0;  // where this map's block starts in the flat slot array
    std::vector<Engine::Ref<GearRotateParent>> gearParentsLevel1StartPoints;
    std::vector<Engine::Ref<GearRotateParent>> level3InnerGearRotateParents;
    std::vector<Engine::Ref<GearRotateParent>> level3OuterGearRotateParents;
    std::vector<Engine::Ref<GearPlace>> gearPlaceParents;
    std::vector<Engine::Ref<MultiplierParent>> multiplierParents;
    std::vector<Engine::Ref<TriggerBox>> triggerBoxes;
    std::vector<Engine::Ref<LockedArea>> lockedAreas;
    Engine::Ref<InGameLevel> levelSc;  // the map's keep-it and reward-gear timers
    int32_t gearCostStartValue = 0;
    int32_t gearCostMultiplierPerLevel = 0;
    // Taken from the shared tables when the board starts: the base income of one turn by gear
    // level (index = level) and the price of each map.
    GearIncomesPerLevel* gearIncomesPerLevelSc = nullptr;  // template: the shared income table
    std::vector<int64_t> gearIncomesPerLevel;
    std::vector<int64_t> nextLevelCosts;
    Engine::Ref<Engine::Object> levelParent;  // the parent of the coins spawned on this map
    std::vector<Engine::Ref<OutsideGear>> biggerGears;
    std::vector<Engine::Ref<GearRotateParent>> biggerParents;  // indexed by a big gear's index_
    std::vector<Engine::Ref<MainGear>> mainGears;  // entry 0 is the one map 2's followers copy
    std::vector<Engine::Ref<MainGear>> gearsToCalculateIncome;
    std::vector<Engine::Ref<MainGear>> level4LockedMainGears;
    std::vector<Engine::Ref<MainGear>> level5LockedMainGears;
    Engine::Ref<Engine::Object> timerParent;
    Engine::Ref<Engine::Object> x2IncomeTimerParent;
    Engine::Ref<Engine::UI::Text> x2IncomeTimerText;
    Engine::Ref<Engine::UI::Image> x2IncomeTimerFiller;
    Engine::Ref<Engine::AudioSource> clickSound;
    Engine::Ref<Engine::Object> piggyParent, coverParent, machineParent;
    Engine::Ref<Engine::Object> extraSlotGearParents;
    Engine::Ref<Finger> finger;  // the auto-clicker's hand

    // The slot component of board slot j, or null.
    GearRotateParent* Slot(size_t j) const;

    // Opens the extra places when they were bought, otherwise locks them.
    void CheckExtraSlots();
    void ChangeActivityOfExtraSlotsParent(bool value);
    // Refreshes every lock that depends on the gear levels: big gears, the power sources of
    // maps 4 and 5 and, in live event 3, the line-sum trigger boxes and areas.
    void ReAssignLockedThings();
    // Saves the map's offer timers before a map change by button.
    void BackupInGameTimers();
    // The machine's click, unless it is still sounding.
    void PlaySound();
    // Delivers on this map every store gear not yet delivered here.
    void CheckBoughtGears();

    static void Describe(Engine::Fields<LevelHelper>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    void ChooseDecor();
    void RestoreLockedAreas(bool inEvent);
    void RebuildGears(bool inEvent);
    void RestoreMultiplierLines(bool inEvent);
    void RestoreTriggerBoxes(bool inEvent);
    // A pooled gear under `parent` with the saved level in `restored`, or null there when the
    // map's minimum-level rule drops it (then it is back in the pool). False when no gear could
    // be made.
    bool RestoreGear(Engine::Object& parent, int32_t level, int32_t slotMap,
                     OutsideGear*& restored);
};

}  // namespace Rotamint
