#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/physics/Physics.h"

namespace Engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

class GearRotateParent;
class MultiplierParent;
class RotateParent;

// The gear the player buys, drags, drops and merges: a pooled object (tag "outsideGear") on a
// board slot, where a main gear's contact starts it turning and the turn spreads through the
// slot graph, each turning gear paying one turn's income; or on an inventory place, where it
// waits. Big gears are the same component placed in a map template, never pooled. The touch
// handling drives the drag operations, the economy the pool and level ones. Main thread only.
class OutsideGear final : public Engine::Component {
public:
    static constexpr std::string_view PoolTag = "outsideGear";

    // ---- Level and place ----------------------------------------------------------------
    int32_t level = 1;
    Engine::Ref<Engine::UI::Text> levelText;  // template: kept upright while the gear turns
    int32_t index_ = 0;        // the slot object's position among its siblings; big gears: template
    int32_t currentLevel = 0;  // the map number of the slot the gear last settled on
    // The slot whose occupancy record the gear holds (null: none, as on inventory places).
    Engine::Ref<GearRotateParent> rotateParent;
    Engine::Ref<GearRotateParent> gearRotateParent;  // the slot above the gear
    bool isInGame = false;                           // template
    bool isThirdLevelInner = false, isThirdLevelOuter = false;
    int32_t level3OuterGearIndex = 0;
    bool isThirdLevelOuterInBetween = false;

    // ---- Turning ------------------------------------------------------------------------
    bool isRotating = false;
    bool rotatePositive = false;
    float rotateTime = 0.25f;  // template: seconds per 45 degrees
    float currentRotateTime = 0;
    bool willNotSpawn = false;
    std::vector<Engine::Ref<Engine::Object>> mainGears;  // what started it; cleared on every move
    std::vector<Engine::Ref<OutsideGear>> nextGears;

    // ---- Income -------------------------------------------------------------------------
    double income = 0;  // of the last turn
    // The pop-up's text of the last income paid, and the bits of the amount it was written for:
    // a gear pays the same amount turn after turn until its level, lines or offers change, and
    // the text depends on the amount alone.
    std::string incomeText;
    uint64_t incomeTextBits = 0;
    bool hasIncomeText = false;
    std::vector<Engine::Ref<MultiplierParent>> multipliers;
    float multiplierValue = 0;  // the sum of the full lines' values
    bool isInMultiplier = false;
    Engine::Vector3 incomeSpriteOffset;  // template

    // ---- Dragging and moving ------------------------------------------------------------
    bool holdingObj = false;
    bool isMerging = false;
    bool isCantMove = false;
    float moveTime = 0.3f;  // template: seconds of a flight
    Engine::Ref<Engine::Object> targetParent;
    Engine::Ref<OutsideGear> targetGear;
    Engine::Ref<Engine::MeshRenderer> previewChild;  // template
    Engine::Material* previewChildGreenMat = nullptr;
    Engine::Material* previewChildRedMat = nullptr;
    Engine::Material* previewChildDefaultMat = nullptr;
    Engine::Physics::RaycastHit objectHit;       // the last preview hit; valid in its frame only
    Engine::Physics::LayerMask gearParentLayer;  // template: the slots' layer
    Engine::Ref<Engine::ParticleSystem> mergeParticle;
    Engine::Ref<Engine::ParticleSystem> rwGearParticle;

    // ---- Look per level (template) ------------------------------------------------------
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    Engine::Ref<Engine::MeshFilter> myMeshFilter;
    Engine::Mesh* until10Mesh = nullptr;
    Engine::Mesh* until20Mesh = nullptr;
    Engine::Mesh* until30Mesh = nullptr;
    Engine::Mesh* until40Mesh = nullptr;
    Engine::Mesh* until50Mesh = nullptr;
    std::vector<Engine::Material*> until10Materials, until20Materials, until30Materials,
        until40Materials, until50Materials;
    std::vector<Engine::Color> until10Colors, until20Colors, until30Colors, until40Colors,
        until50Colors, until60Colors, until70Colors;

    // ---- Big gears (template) -----------------------------------------------------------
    bool isBigger = false;
    int32_t biggerGearIndex = 0;
    std::vector<Engine::Ref<GearRotateParent>> gearParentsBiggerGear;
    int64_t biggerGearTargetLevel = 0;
    int64_t biggerGearIncome = 0;
    bool biggerCanRotate = false;
    Engine::Material* bigRustyMaterial = nullptr;
    Engine::Material* bigGoldenMaterial = nullptr;

    // ---- Touch handling -----------------------------------------------------------------
    // Refreshes the HUD and, unless the gear is immovable, makes it the held object.
    void AssignPickedGear();
    // The drag has started: the gear leaves its slot's record.
    void Holding();
    // Every frame of a drag: the ghost on the slot under the gear, and the drop target.
    void AssignPreviewPosition();
    void ChangePreviewVisibility(bool value);
    void ChangeShadowVisibility(bool value);
    // The drop (also the trash bin's cancel): with `isSwerve` the gear moves to its target,
    // merges or goes back; then the board is saved and the turning rechecked.
    void Place(bool isSwerve);

    // ---- Economy ------------------------------------------------------------------------
    // Resets a gear just taken from the pool (or rebuilt); `isParticle` plays the reward blast.
    void OnGetPool(bool isParticle);
    void AssignMaterial();
    // Counts a new gear in its level's entry and tells the missions.
    void AddGearsPerLevelValue();
    // Leaves the linked gears and gives the gear back to the pool.
    void ReturnPool();
    // The slot of the gear's occupancy record, or null.
    GearRotateParent* GetRotateParent() const;
    RotateParent* RotateParentRecord() const;
    // Sets the level (a merge), keeps the per-level counts and saves the board 0.2 s later.
    // Big gears ignore it.
    void ChangeLevel(int32_t amount);

    // ---- Turning ------------------------------------------------------------------------
    // Starts one 45-degree turn and passes it on to the neighbours first (depth first, all
    // within the call), then pays. `mainGear` is what started the spread; a trigger box's
    // button gear may start it instead. Refused while held, turning, inactive, merging, a
    // big gear that may not turn yet, or on a locked slot.
    void StartRotate(bool rotatePositiveValue, bool willNotSpawn, Engine::Object* mainGear,
                     OutsideGear* sender, Engine::Component* triggerBoxButtonGear);

    // ---- Multiplier lines ---------------------------------------------------------------
    void AddMultiplierParent(MultiplierParent* line);
    void RemoveMultiplierParent(MultiplierParent* line);

    // ---- Board --------------------------------------------------------------------------
    void FindIndex();
    void UpdateBiggerLevel();

    // ---- Small operations ---------------------------------------------------------------
    void MakeGamePlayable();
    void SetRotateParent(RotateParent* record);
    void SetTargetObject(Engine::Object* value);
    void SetTargetGear(OutsideGear* value);
    void CalculateRotateTime() { currentRotateTime = rotateTime; }
    void RotateCheckerInner() { rotatePositive = false; }
    void PositionCheckerOuter();

    static void Describe(Engine::Fields<OutsideGear>& f);

protected:
    void OnStart() override;

private:
    void RotateConnections(bool willSpawn, Engine::Object* mainGear, OutsideGear* sender,
                           bool direction);
    void RotateAction();
    void GiveMoney();
    void AssignNewPositionAndIndex();
    void MoveStartPosition();
    void PlacementEnd();
    void MergeEnd();
    void TakeRingFlags(const GearRotateParent* slot);
    void KeepLabelUpright();
    // The slot component at or above the gear's parent (its anchor), or null.
    GearRotateParent* SlotAbove() const;
    Engine::Routine ReEnable();
    Engine::Routine SaveBoardLater();
};

}  // namespace Rotamint
