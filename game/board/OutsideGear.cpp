/*
 * Runs a gear of the board from pick-up to payout. During a drag a ray from the gear chooses
 * targetParent and targetGear, and the drop reads these two to merge, place or send the gear home;
 * the landing callbacks then finish the bookkeeping. A turn started on one gear spreads through
 * the slots' connections in alternating directions, and each gear that starts turning pays its
 * income at once. The flags holdingObj, isMerging and isRotating keep these activities apart.
 * Gears from the pool are reused, so OnGetPool and ReturnPool must clear what the last use left
 * behind, while big gears are set up in OnStart.
 */
#include "game/board/OutsideGear.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/physics/LayerMaskField.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/IncomeSprite.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MultiplierParent.h"
#include "game/board/ObjectPool.h"
#include "game/board/RewardGear.h"
#include "game/board/RotateParent.h"
#include "game/board/SelectionManager.h"
#include "game/board/TriggerBox.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/screens/UIManager.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::AchievementManager;
using Managers::ScoreManager;

namespace {

constexpr std::string_view BoardSlotTag = "GearParentInGame";
constexpr std::string_view PlaceTag = "GearParentPlace";
constexpr float PreviewRayLength = 100;
constexpr float PreviewDepth = -0.1f;
constexpr float TurnDegrees = 45;
constexpr int32_t MaxLookLevel = 70;
constexpr float SaveBoardDelay = 0.2f;
constexpr float GrowInTime = 0.5f;
constexpr float DropGrowTime = 0.3f;
// The blast plays detached from the gear at the first scale and rests under it at the second.
constexpr float BlastScale = 1.7f;
constexpr float BlastRestScale = 1.6f;
// The map whose big gear turns on the spot instead of advancing.
constexpr int32_t InPlaceBigGearMap = 7;

void RefreshHud() {
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        ui->UpdateMoneyText();
        ui->ChangeButtonsActivities();
    }
}

// The flag belongs to LevelManager and is shared by all gears: one gear in flight closes the whole
// board to play.
void SetGamePlayable(bool value) {
    if (LevelManager* levels = LevelManager::Instance())
        levels->isGamePlayable = value;
}

void AdvanceTutorialAt(std::initializer_list<int32_t> phases) {
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!ui)
        return;
    // Returning after the first match limits a call to one step; going on could match the phase
    // just reached and advance twice.
    for (int32_t phase : phases) {
        if (ui->tutorialPhase == phase) {
            ui->IncreaseTutorialPhaseValue();
            return;
        }
    }
}

// Why a drag will leave the board as it was, for the run script; empty when the drop will
// change it (Engine::Input::NoteIgnored). The game itself never reads it.
void NoteDrop(std::string reason) {
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        Engine::Input::Of(*runtime).NoteIgnored(Engine::Input::Gesture::Drag, std::move(reason));
}

void ReassignLocks() {
    if (LevelHelper* board = LevelHelper::Instance())
        board->ReAssignLockedThings();
}

// A move may fill or empty the first start slot, which gates the event board's belt.
void CheckBelt() {
    if (LiveEvent::Conveyor* belt = LiveEvent::Conveyor::Instance())
        belt->CheckFirstSlot();
}

}  // namespace

// ---- Touch handling ------------------------------------------------------------------------

void OutsideGear::AssignPickedGear() {
    RefreshHud();
    // The buttons and money are refreshed even for a refused gear, but such a gear never becomes
    // the selection's holdingObject.
    if (isCantMove) {
        NoteDrop("refused by the tutorial");
        return;
    }
    if (SelectionManager* selection = SelectionManager::Instance()) {
        selection->holdingObject = this;
        selection->isMoving = true;
    }
}

// Takes the gear out of its slot's record but leaves it parented there. That parent is the way
// home: SlotAbove still finds the old slot when the drop is refused.
void OutsideGear::Holding() {
    if (GearRotateParent* slot = SlotAbove()) {
        slot->RemoveGear(this);
        slot->ChangeVisibilityOfLockedLevel(true);
    }
    holdingObj = true;
}

// Looks along the gear's own downward axis for a slot, colours the preview and stores the outcome
// in targetParent and targetGear. AssignNewPositionAndIndex acts on these stored values without
// casting again, so this has to run for the last drag position before the drop.
void OutsideGear::AssignPreviewPosition() {
    Engine::Transform& transform = GetTransform();
    const Engine::Vector3 origin = transform.Position();
    const Engine::Physics::Ray ray(origin, -transform.Up());
    Engine::Physics::RaycastHit hit;
    const bool found = Engine::Physics::Raycast(ray, hit, PreviewRayLength, gearParentLayer);
    Engine::Object* hitObject = found ? hit.object : nullptr;
    Engine::MeshRenderer* preview = previewChild.Get();

    auto setMaterial = [preview](Engine::Material* material) {
        if (preview && material && preview->SharedMaterial(0) != material)
            preview->SetSharedMaterial(0, material);
    };
    // The preview keeps a fixed depth and follows its target in x and y alone.
    auto placePreview = [preview](Engine::Vector3 at) {
        if (preview)
            preview->GetTransform().SetPosition({at.x, at.y, PreviewDepth});
    };

    if (!hitObject || !(hitObject->CompareTag(BoardSlotTag) || hitObject->CompareTag(PlaceTag))) {
        NoteDrop("not dropped on a slot");
        // With both targets null the drop takes the way home, so a gear released over nothing or
        // over a foreign object returns to its slot.
        SetTargetObject(nullptr);
        SetTargetGear(nullptr);
        setMaterial(previewChildDefaultMat);
        placePreview(origin);
        return;
    }
    objectHit = hit;
    const GearRotateParent* slot = hitObject->GetComponentInChildren<GearRotateParent>();
    // A level lock admits its own level: with lockedLevel 10 a gear of level 9 is refused and one
    // of level 10 passes. A full lock refuses every level.
    if (slot && (slot->isLocked || (slot->isLockedWithLevel && level < slot->lockedLevel))) {
        NoteDrop(slot->isLocked ? std::string("locked slot")
                                : "the slot takes gears of level " +
                                      std::to_string(slot->lockedLevel) + " and up");
        SetTargetObject(nullptr);
        SetTargetGear(nullptr);
        setMaterial(previewChildRedMat);
    } else {
        SetTargetObject(hitObject);
        // The search covers the whole slot object, so it can also find the dragged gear itself,
        // which is why the branches below compare with this.
        OutsideGear* onSlot = hitObject->GetComponentInChildren<OutsideGear>();
        const ScoreManager* score = ScoreManager::Instance();
        // Without a ScoreManager the limit is 0 and a same-level target shows red, in line with
        // the drop, which then sends the gear home.
        const int32_t limit = score ? score->maxGearLevelLimit : 0;
        if (onSlot && onSlot != this && onSlot->level == level) {
            // The target gear is stored even when the merge is refused. The drop needs it to know
            // that the slot is taken and must not get a second gear.
            SetTargetGear(onSlot);
            const bool refused = level >= limit || onSlot->isBigger;
            setMaterial(refused ? previewChildRedMat : previewChildGreenMat);
            NoteDrop(onSlot->isBigger ? "a big gear does not merge"
                     : level >= limit ? "the gear is at the highest level"
                                      : "");
        } else if (onSlot && onSlot != this) {
            // Stored for the same reason: targetGear tells the drop that the slot is occupied, and
            // a different level then leads home.
            SetTargetGear(onSlot);
            setMaterial(previewChildRedMat);
            NoteDrop("a gear of another level is there");
        } else if (onSlot == this) {
            // Over its own slot, which it still hangs under: nothing to merge with.
            SetTargetGear(nullptr);
            NoteDrop("dropped where it was");
        } else {
            SetTargetGear(nullptr);
            setMaterial(previewChildGreenMat);
            NoteDrop("");
        }
    }
    placePreview(hitObject->GetTransform().Position());
}

void OutsideGear::ChangePreviewVisibility(bool value) {
    if (Engine::MeshRenderer* preview = previewChild.Get())
        preview->GetObject().SetActive(value);
}

void OutsideGear::ChangeShadowVisibility(bool value) {
    if (Engine::MeshRenderer* renderer = meshRenderer.Get())
        renderer->castShadows = value;
}

// Ends a touch. With isSwerve the gear is moved according to the stored targets; without it the
// parent stays as it was. Either way the HUD, the saved gear levels and the turning gears are
// brought up to date at once, before any flight has ended.
void OutsideGear::Place(bool isSwerve) {
    MakeGamePlayable();
    if (isSwerve) {
        AssignNewPositionAndIndex();
        Engine::Tweens::Scale(GetObject(), 1, DropGrowTime);
    }
    RefreshHud();
    ChangePreviewVisibility(false);
    if (ScoreManager* score = ScoreManager::Instance()) {
        score->AssignGearLevelsPerParent();
        score->CheckRotatingGears();
    }
}

// Carries out the drop. The outcomes are: no target, home; same level and not big, merge, or home
// at the level limit; an occupied slot, home; an empty slot, placement. The parent and the slot's
// record change immediately, while the tweens move the gear visibly and call PlacementEnd or
// MergeEnd on arrival.
void OutsideGear::AssignNewPositionAndIndex() {
    // This timer reopens the board after moveTime. A merge depends on it, because MergeEnd does
    // not set the playable flag itself.
    MakeGamePlayable();
    // The old slot lets go first; MoveStartPosition registers the gear there again if the drop is
    // refused.
    if (GearRotateParent* old = SlotAbove())
        old->RemoveGear(this);
    SetGamePlayable(false);

    Engine::Object* target = targetParent.Get();
    if (!target) {
        MoveStartPosition();
        FindIndex();
        holdingObj = false;
        return;
    }
    // The lines of the old slot no longer count. This comes before the line check further down, so
    // that whatever a line adds for the new slot is not wiped.
    multipliers.clear();
    isInMultiplier = false;
    // Until the landing sets it again, the gear has no slot for GiveMoney and brings no slot
    // multiplier into its income.
    gearRotateParent.Reset();

    ScoreManager* score = ScoreManager::Instance();
    OutsideGear* onTarget = targetGear.Get();
    const bool sameLevel = onTarget && onTarget->level == level;
    const bool onSlotOrPlace = target->CompareTag(PlaceTag) || target->CompareTag(BoardSlotTag);
    // Gears hang under the first child of a slot object, not under the slot object itself;
    // FindIndex relies on these two levels. A target without children cannot take a gear.
    Engine::Object* anchor = target->ChildCount() > 0 ? &target->Child(0) : nullptr;
    Engine::Object& self = GetObject();

    if (sameLevel && !onTarget->isBigger && onSlotOrPlace && anchor) {
        if (score && level < score->maxGearLevelLimit) {
            // Blocks StartRotate and makes neighbours skip this gear until MergeEnd clears it.
            isMerging = true;
            self.SetParent(anchor);
            // The rotation ends 0.05 seconds before the move, so the gear is straight when the
            // landing callback runs: a moveTime of 0.25 gives 0.2 for the turn. moveTime therefore
            // has to be above 0.05.
            Engine::Tweens::LocalRotate(self, Engine::Vector3::Zero(), moveTime - 0.05f)
                .OnUpdate([this] { KeepLabelUpright(); });
            if (GearRotateParent* slot = anchor->GetComponent<GearRotateParent>()) {
                SetRotateParent(slot->GetRotateParent());
                // The slot's record passes to the moving gear now, although the other gear stays
                // under the same anchor until MergeEnd removes it.
                slot->SwapGear(this);
            }
            mainGears.clear();
            nextGears.clear();
            Engine::Tweens::LocalMove(self, Engine::Vector3::Zero(), moveTime).OnComplete([this] {
                MergeEnd();
            });
            score->CheckLineMultipliers();
        } else {
            // At the highest level two equal gears do not merge; the dragged one goes back.
            MoveStartPosition();
        }
        FindIndex();
        holdingObj = false;
        return;
    }
    if (sameLevel && !target->CompareTag(PlaceTag)) {
        // A big gear of the same level on the board: no merge.
        MoveStartPosition();
        // holdingObj stays set on this path until the timer started at the top clears it after
        // moveTime.
        FindIndex();
        return;
    }
    // Gears of different levels do not change places: an occupied slot sends the dragged one home.
    if (onTarget || !anchor) {
        MoveStartPosition();
    } else {
        // A reward gear waiting on the empty slot gives way.
        if (RewardGear* spinner = anchor->GetComponentInChildren<RewardGear>())
            spinner->ReturnToPool();
        // The parent changes before the slot is told, so that code looking upward from the gear
        // already finds the new slot.
        self.SetParent(anchor);
        if (GearRotateParent* slot = anchor->GetComponent<GearRotateParent>()) {
            slot->ChangeVisibilityOfLockedLevel(false);
            SetRotateParent(slot->GetRotateParent());
            slot->SetGear(this);
        }
        Engine::Tweens::LocalRotate(self, Engine::Vector3::Zero(), moveTime - 0.05f)
            .OnUpdate([this] { KeepLabelUpright(); });
        mainGears.clear();
        Engine::Tweens::LocalMove(self, Engine::Vector3::Zero(), moveTime).OnComplete([this] {
            PlacementEnd();
        });
        // Lines are checked as soon as the record changes, not after the flight, so a move can
        // fill or empty a line while the gear is still travelling.
        if (score)
            score->CheckLineMultipliers();
    }
    // Runs after the parent change, so the index is that of the slot the gear now hangs under.
    FindIndex();
    holdingObj = false;
}

// Sends the gear back to the slot it still hangs under. Since the parent never changed, moving to
// local zero is enough to find the place. The slot gets the gear back in its record, and the
// landing reopens the board without the tutorial, belt and lock checks of a real placement.
void OutsideGear::MoveStartPosition() {
    if (GearRotateParent* slot = SlotAbove()) {
        slot->ChangeVisibilityOfLockedLevel(false);
        if (RotateParent* record = slot->GetRotateParent()) {
            SetRotateParent(record);
            slot->SetGear(this);
        }
    }
    Engine::Object& self = GetObject();
    Engine::Tweens::LocalRotate(self, Engine::Vector3::Zero(), moveTime - 0.05f).OnUpdate([this] {
        KeepLabelUpright();
    });
    MakeGamePlayable();
    // The callback captures nothing, so it does not depend on the gear still being there.
    Engine::Tweens::LocalMove(self, Engine::Vector3::Zero(), moveTime).OnComplete([] {
        SetGamePlayable(true);
    });
}

// Runs when a gear lands on an empty slot. gearRotateParent and the ring flags are set before
// CheckRotatingGears, because a turn reads the slot's lock, the slot's multiplier and the ring
// flags.
void OutsideGear::PlacementEnd() {
    SetGamePlayable(true);
    GearRotateParent* slot = SlotAbove();
    gearRotateParent = slot;
    if (slot) {
        slot->ChangeVisibilityOfLockedLevel(false);
        TakeRingFlags(slot);
        if (slot->isTutorialPlace)
            AdvanceTutorialAt({5, 1});
    }
    RefreshHud();
    if (ScoreManager* score = ScoreManager::Instance())
        score->CheckRotatingGears();
    ReassignLocks();
    CheckBelt();
}

// Finishes a merge: the gear that flew in survives with one level more, and the one it landed on
// goes back to the pool.
void OutsideGear::MergeEnd() {
    TakeRingFlags(SlotAbove());
    ScoreManager* score = ScoreManager::Instance();
    OutsideGear* target = targetGear.Get();
    // The target may have left during the flight. It is consumed only if it still shares this
    // gear's parent; otherwise this gear keeps its level and the rest of the method runs as usual.
    if (target && target != this && target->GetObject().Parent() == GetObject().Parent()) {
        if (Engine::ParticleSystem* particle = mergeParticle.Get())
            particle->Play();
        // The list must drop the target before it returns to the pool, or it would hold an idle
        // gear.
        if (score)
            std::erase_if(score->gears, [target](const Engine::Ref<OutsideGear>& g) {
                return g.Get() == target;
            });
        // The survivor takes over the line bonus that the target had on this slot.
        isInMultiplier = target->isInMultiplier;
        multiplierValue = target->multiplierValue;
        // A release keeps the parent, so without this step the inactive gear would stay under the
        // slot and could be found there.
        target->GetObject().SetParent(nullptr);
        target->ReturnPool();
        if (score) {
            // Removes the consumed gear from the count; ChangeLevel then moves the survivor. Two
            // gears of level 5 thus lower the count of 5 by two in total and raise that of 6 by
            // one. Both calls need the old level, so they precede ChangeLevel.
            score->LowerGearsPerLevel(level);
            score->IncreaseMergeCounter(level);
        }
        ChangeLevel(level + 1);
    }
    // Also when the target was replaced during the flight: a gear left merging never turns.
    isMerging = false;
    // Set again because the drop cleared it; the check of turning gears below needs the slot.
    gearRotateParent = SlotAbove();
    if (score)
        score->AssignGearLevelsPerParent();
    AdvanceTutorialAt({4});
    RefreshHud();
    if (score) {
        score->CheckMaxLevel(level, true);
        score->CheckRotatingGears();
    }
    ReassignLocks();
    CheckBelt();
}

// ---- Economy -------------------------------------------------------------------------------

void OutsideGear::OnGetPool(bool isParticle) {
    // The pool keeps an object's state between uses, so flags from the last use are reset here.
    // The caller must have parented the gear already, since the slot, the map and the ring flags
    // are read from above it. The look is not touched: AssignMaterial is a separate call.
    isMerging = isRotating = holdingObj = willNotSpawn = isCantMove = isInMultiplier = false;
    // A gear that left the board inside a full line never heard the line empty.
    multipliers.clear();
    GearRotateParent* slot = SlotAbove();
    gearRotateParent = slot;
    if (slot) {
        slot->ChangeVisibilityOfLockedLevel(false);
        currentLevel = slot->levelIndex;
        TakeRingFlags(slot);
    }
    multiplierValue = 0;
    if (isInGame)
        FindIndex();
    CalculateRotateTime();
    if (ScoreManager* score = ScoreManager::Instance())
        score->WriteGearsPerLevel();
    if (Engine::UI::Text* label = levelText.Get())
        label->text = std::to_string(level);
    GetTransform().localRotation = Engine::Quaternion::Identity();
    if (isParticle) {
        if (Engine::ParticleSystem* blast = rwGearParticle.Get()) {
            // Detached first, so the scale set next is not multiplied by that of the gear, which
            // is still growing. ReturnPool attaches it again.
            blast->GetObject().SetParent(nullptr);
            blast->GetTransform().localScale = Engine::Vector3::One() * BlastScale;
            blast->Play();
        }
    }
    Engine::Tweens::Scale(GetObject(), 1, GrowInTime);
    KeepLabelUpright();
}

// Dresses the gear for its level: each band of levels has a mesh, a material list and a colour
// list. Levels outside 1 to 70 leave the current look unchanged. From 41 to 70 the mesh and
// materials stay the same and the colour lists alone tell the bands apart.
void OutsideGear::AssignMaterial() {
    if (level < 1 || level > MaxLookLevel)
        return;
    struct Band {
        int32_t first;
        Engine::Mesh* mesh;
        const std::vector<Engine::Material*>* materials;
        std::vector<size_t> order;  // band material indices in renderer order
        const std::vector<Engine::Color>* colors;
    };
    // The order list says which band material goes to which renderer slot. In the band from 21 to
    // 30 the first slot takes material 2, then come 0 and 1.
    const Band band =
        level <= 10   ? Band{1, until10Mesh, &until10Materials, {0}, &until10Colors}
        : level <= 20 ? Band{11, until20Mesh, &until20Materials, {0, 1}, &until20Colors}
        : level <= 30 ? Band{21, until30Mesh, &until30Materials, {2, 0, 1}, &until30Colors}
        : level <= 40 ? Band{31, until40Mesh, &until40Materials, {0, 1, 2, 3}, &until40Colors}
        : level <= 50 ? Band{41, until50Mesh, &until50Materials, {0, 1, 2, 3, 4}, &until50Colors}
        : level <= 60 ? Band{51, until50Mesh, &until50Materials, {0, 1, 2, 3, 4}, &until60Colors}
                      : Band{61, until50Mesh, &until50Materials, {0, 1, 2, 3, 4}, &until70Colors};
    if (Engine::MeshFilter* filter = myMeshFilter.Get())
        filter->mesh = band.mesh;
    Engine::MeshRenderer* renderer = meshRenderer.Get();
    if (!renderer)
        return;
    const size_t n = band.order.size();
    for (size_t slot = 0; slot < n; ++slot) {
        const size_t k = band.order[slot];
        renderer->SetSharedMaterial(slot,
                                    k < band.materials->size() ? (*band.materials)[k] : nullptr);
    }
    // A reused gear may come from a band with more materials, so surplus slots are cut off.
    renderer->materials.resize(n);
    for (size_t slot = 0; slot < n; ++slot) {
        const size_t k = band.order[slot];
        // Colours lie in blocks of n per level, indexed by band material and not by renderer slot.
        // For level 23, first 21 and n 3, the block starts at 6, so slot 0 with material 2 takes
        // colour 8. If the list is too short, the material keeps its colour.
        const size_t colour = static_cast<size_t>(level - band.first) * n + k;
        Engine::Material* own = renderer->GetMaterial(slot);
        if (own && colour < band.colors->size())
            own->color = (*band.colors)[colour];
    }
}

void OutsideGear::AddGearsPerLevelValue() {
    if (ScoreManager* score = ScoreManager::Instance())
        score->RaiseGearsPerLevel(level);
    if (AchievementManager* missions = AchievementManager::Instance())
        missions->TriggerHaveXLevelGearEvent();
}

// Unlinks the gear from its neighbours, clears its ring state and releases it inactive. The loop
// edits the other gears' lists while walking this one, so a gear must not be listed as its own
// neighbour.
void OutsideGear::ReturnPool() {
    for (const Engine::Ref<OutsideGear>& linked : nextGears) {
        if (OutsideGear* other = linked.Get())
            std::erase_if(other->nextGears,
                          [this](const Engine::Ref<OutsideGear>& g) { return g.Get() == this; });
    }
    nextGears.clear();
    isThirdLevelInner = isThirdLevelOuter = isThirdLevelOuterInBetween = false;
    level3OuterGearIndex = 0;
    mainGears.clear();
    // The blast was detached when it played; it has to be back under the gear to travel with it
    // into the pool.
    if (Engine::ParticleSystem* blast = rwGearParticle.Get()) {
        blast->GetObject().SetParent(&GetObject());
        blast->GetTransform().localScale = Engine::Vector3::One() * BlastRestScale;
    }
    // A turn or flight of the gear's last use must not finish on its next one.
    Engine::Tweens::Kill(GetObject());
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(PoolTag, GetObject(), false);
}

GearRotateParent* OutsideGear::GetRotateParent() const {
    return rotateParent.Get();
}

// Goes through the slot to its record: rotateParent stores the slot, and the record is fetched
// when needed.
RotateParent* OutsideGear::RotateParentRecord() const {
    GearRotateParent* slot = rotateParent.Get();
    return slot ? slot->GetRotateParent() : nullptr;
}

// Sets the level and keeps the count per level in step: the old level is lowered before the change
// and the new one raised after it, so the total stays equal. Despite its name, amount is the new
// level and not a difference. Big gears are left alone.
void OutsideGear::ChangeLevel(int32_t amount) {
    if (isBigger)
        return;
    ScoreManager* score = ScoreManager::Instance();
    if (score)
        score->LowerGearsPerLevel(level);
    level = amount;
    if (Engine::UI::Text* label = levelText.Get())
        label->text = std::to_string(level);
    if (score)
        score->RaiseGearsPerLevel(level);
    if (AchievementManager* missions = AchievementManager::Instance())
        missions->TriggerHaveXLevelGearEvent();
    AssignMaterial();
    StartRoutine(SaveBoardLater());
}

// Records the board a little after a level change, by which time the caller has finished its own
// steps.
Engine::Routine OutsideGear::SaveBoardLater() {
    co_await Engine::WaitSeconds(SaveBoardDelay);
    if (ScoreManager* score = ScoreManager::Instance())
        score->AssignGearLevelsPerParent();
}

// ---- Turning -------------------------------------------------------------------------------

void OutsideGear::StartRotate(bool rotatePositiveValue, bool willNotSpawnValue,
                              Engine::Object* mainGear, OutsideGear* sender,
                              Engine::Component* triggerBoxButtonGear) {
    const GearRotateParent* slot = gearRotateParent.Get();
    // isRotating also ends the spread: in a closed ring of gears the wave comes back to one
    // already turning and stops there. A big gear turns only after UpdateBiggerLevel found enough
    // levels around it.
    if (holdingObj || isRotating || !GetObject().ActiveInHierarchy() || isMerging ||
        (isBigger && !biggerCanRotate) || (slot && slot->isLocked))
        return;
    // Must be set before the connections are visited, or two neighbours would start each other
    // without end.
    isRotating = true;
    willNotSpawn = willNotSpawnValue;

    // The starter is the gear or trigger box that began the wave and is handed on unchanged. With
    // neither given, the gear turns alone and nothing spreads.
    Engine::Object* starter =
        mainGear ? mainGear : (triggerBoxButtonGear ? &triggerBoxButtonGear->GetObject() : nullptr);
    if (starter) {
        const bool listed = std::any_of(mainGears.begin(), mainGears.end(),
                                        [starter](const auto& g) { return g.Get() == starter; });
        if (!listed)
            mainGears.emplace_back(starter);
        RotateConnections(willNotSpawnValue, starter, sender, rotatePositiveValue);
    }
    // An inner ring gear keeps the direction it already has. The neighbours were still given the
    // opposite of the requested direction, not of its own.
    if (!isThirdLevelInner)
        rotatePositive = rotatePositiveValue;
    // Income is paid once per turn, at its start and not on completion.
    GiveMoney();
    CalculateRotateTime();
    if (!holdingObj)
        RotateAction();
}

// Spreads a turn depth first to the occupied neighbouring slots. Each step reverses the direction:
// if the first gear turns positive, the second turns negative and the third positive again. The
// value called willSpawn here becomes the willNotSpawn flag of the next gear.
void OutsideGear::RotateConnections(bool willSpawn, Engine::Object* mainGear, OutsideGear* sender,
                                    bool direction) {
    const RotateParent* record = RotateParentRecord();
    if (!record)
        return;
    const RotateParent::Connections* connections = record->GetConnections();
    if (!connections)
        return;
    const GearRotateParent* ownSlot = record->GetRotateParent();
    // By index: the list is the slot's own and the recursion only reads it.
    for (size_t i = 0; i < connections->size(); ++i) {
        GearRotateParent* slot = (*connections)[i].Get();
        if (!slot || slot == ownSlot)
            continue;
        const RotateParent* next = slot->GetRotateParent();
        OutsideGear* gear = next && next->IsOccupied() ? next->GetGear() : nullptr;
        // Skips the gear the wave came from and those already turning or merging, so one wave does
        // not start or pay a gear twice while it turns.
        if (!gear || gear == sender || gear == this || gear->isRotating || gear->isMerging)
            continue;
        gear->StartRotate(!direction, willSpawn, mainGear, this, nullptr);
    }
    if (ownSlot) {
        // By index as well: a box's step never changes the slot's list.
        for (size_t i = 0; i < ownSlot->triggerBoxes.size(); ++i) {
            // Trigger boxes count as neighbours too and turn against this gear.
            TriggerBox* box = ownSlot->triggerBoxes[i].Get();
            if (box && !box->isRotating)
                box->StartRotate(!direction);
        }
    }
}

// Turns the gear by one step of 45 degrees relative to its present rotation. currentLevel is the
// map taken from the slot, not the level of the gear.
void OutsideGear::RotateAction() {
    Engine::Object& self = GetObject();
    const bool turnsInPlace = isBigger && currentLevel == InPlaceBigGearMap;
    if (turnsInPlace)
        rotatePositive = true;
    // Taken before the tween starts, so a gear that turns on the spot can be put back exactly.
    const Engine::Quaternion start = GetTransform().localRotation;
    const float degrees = rotatePositive ? TurnDegrees : -TurnDegrees;
    Engine::Tweens::LocalRotate(self, {0, degrees, 0}, currentRotateTime,
                                Engine::RotateMode::FastBeyond360)
        .SetRelative()
        .OnUpdate([this] { KeepLabelUpright(); })
        .OnComplete([this, start, turnsInPlace] {
            Engine::Transform& transform = GetTransform();
            if (turnsInPlace) {
                transform.localRotation = start;
                KeepLabelUpright();
            }
            Engine::Vector3 euler = transform.LocalEulerAngles();
            // Removes rounding error that would add up over many turns: 89.99 degrees is about
            // 1.9998 steps, which rounds to 2 and becomes 90.
            const float steps = euler.y / TurnDegrees;
            if (steps != std::floor(steps)) {
                euler.y = static_cast<float>(Engine::Mathf::RoundToInt(steps)) * TurnDegrees;
                transform.SetLocalEulerAngles(euler);
            }
            // Cleared last, when the rotation is final, because from here on StartRotate accepts
            // the gear again.
            isRotating = false;
        });
}

void OutsideGear::GiveMoney() {
    ScoreManager* score = ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    if (!score)
        return;
    // A level outside the income table pays 0, as does a missing board for an ordinary gear.
    double value = 0;
    if (isBigger) {
        value = static_cast<double>(biggerGearIncome);
    } else if (board && level >= 0 &&
               static_cast<size_t>(level) < board->gearIncomesPerLevel.size()) {
        value = static_cast<double>(board->gearIncomesPerLevel[static_cast<size_t>(level)]);
    }
    const bool inEvent = score->isInEvent;
    // The raise is a percentage per income level and does not apply in an event. With incomeLevel
    // 3 and 10 per level, raise is 0.3 and the value grows by a factor of 1.3.
    if (score->incomeLevel >= 1 && !inEvent) {
        const float raise =
            score->incomeMultiplierPerLevel * static_cast<float>(score->incomeLevel) / 100.0f;
        value *= 1.0 + static_cast<double>(raise);
    }
    const GearRotateParent* slot = gearRotateParent.Get();
    // Line and slot multipliers are added before they multiply. Lines worth 5 together and a slot
    // of 1 give a factor of 6; after the raise above, a base of 100 becomes 780, and the income
    // offer then doubles it to 1560.
    if (isInMultiplier)
        value *= slot ? multiplierValue + slot->multiplierValue : multiplierValue;
    else if (slot)
        value *= slot->multiplierValue;
    if (const LevelManager* levels = LevelManager::Instance();
        levels && levels->isIncomeOfferGained)
        value *= 2;
    income = value;
    // In an event the same value goes to the blue diamonds instead of the money.
    if (inEvent)
        score->ChangeBlueDiamondValue(value);
    else
        score->ChangeMoneyValue(value);

    if (ObjectPool* pool = ObjectPool::instance()) {
        Engine::Object* text = pool->GetPoolObject(IncomeSprite::PoolTag,
                                                   GetTransform().Position() + incomeSpriteOffset,
                                                   Engine::Quaternion::Identity());
        if (IncomeSprite* sprite = text ? text->GetComponent<IncomeSprite>() : nullptr) {
            // The text is formatted again only when the value has changed. Comparing bits is an
            // exact test that also works for values unequal to themselves, and hasIncomeText
            // covers the first use, when the stored bits mean nothing.
            const uint64_t bits = std::bit_cast<uint64_t>(value);
            if (!hasIncomeText || bits != incomeTextBits) {
                incomeText = UI::UIManager::MoneyFormat(value);
                incomeTextBits = bits;
                hasIncomeText = true;
            }
            sprite->ChangeTextAndStartDisappear(incomeText);
        }
    }
}

// ---- Multiplier lines ----------------------------------------------------------------------

void OutsideGear::AddMultiplierParent(MultiplierParent* line) {
    if (!line)
        return;
    // Adding a line twice has no further effect: the list holds it once, and the sum is rebuilt
    // from the list instead of being raised. Lines of 2 and 3 give 5 however often they report.
    // Destroyed lines contribute nothing.
    const bool listed = std::any_of(multipliers.begin(), multipliers.end(),
                                    [line](const auto& m) { return m.Get() == line; });
    if (!listed)
        multipliers.emplace_back(line);
    isInMultiplier = true;
    multiplierValue = 0;
    for (const Engine::Ref<MultiplierParent>& m : multipliers) {
        if (const MultiplierParent* l = m.Get())
            multiplierValue += l->multiplierValue;
    }
}

// Rebuilds the sum from the lines that remain, so removing an unlisted line changes nothing. With
// the last line gone, the gear falls back to the slot's multiplier alone.
void OutsideGear::RemoveMultiplierParent(MultiplierParent* line) {
    std::erase_if(multipliers, [line](const auto& m) { return m.Get() == line; });
    multiplierValue = 0;
    for (const Engine::Ref<MultiplierParent>& m : multipliers) {
        if (const MultiplierParent* l = m.Get())
            multiplierValue += l->multiplierValue;
    }
    if (multipliers.empty())
        isInMultiplier = false;
}

// ---- Board ---------------------------------------------------------------------------------

void OutsideGear::FindIndex() {
    // The index is the position of the slot object, two levels above the gear, among its siblings.
    // If the hierarchy is not that deep, the former index stays.
    const Engine::Object* anchor = GetObject().Parent();
    const Engine::Object* slotObject = anchor ? anchor->Parent() : nullptr;
    if (slotObject && slotObject->Parent())
        index_ = slotObject->SiblingIndex();
}

void OutsideGear::UpdateBiggerLevel() {
    if (!isBigger)
        return;
    const ABManager* ab = ABManager::Instance();
    const size_t i = static_cast<size_t>(std::max(biggerGearIndex, 0));
    // Both lists must reach the index, since income and unlock level are taken over as a pair. A
    // negative biggerGearIndex was raised to 0 above.
    if (ab && i < ab->biggerGearIncomes.size() && i < ab->biggerGearUnlockLevels.size() &&
        biggerGearIncome != ab->biggerGearIncomes[i]) {
        biggerGearTargetLevel = ab->biggerGearUnlockLevels[i];
        biggerGearIncome = ab->biggerGearIncomes[i];
    }
    // Levels of the gears in the surrounding slots add up and empty slots count as 0. Gears of 4,
    // 6 and 5 against a target of 20 show 15/20 and a rusty look; from 20 on, the label shows the
    // target alone and the gear turns golden.
    int64_t sum = 0;
    for (const Engine::Ref<GearRotateParent>& ref : gearParentsBiggerGear) {
        const GearRotateParent* slot = ref.Get();
        if (const OutsideGear* gear = slot ? slot->GetGear() : nullptr)
            sum += gear->level;
    }
    // StartRotate reads this flag, so the method must run after the surrounding gears change.
    biggerCanRotate = sum >= biggerGearTargetLevel;
    Engine::UI::Text* label = levelText.Get();
    Engine::Material* look = biggerCanRotate ? bigGoldenMaterial : bigRustyMaterial;
    if (label)
        label->text = biggerCanRotate
                          ? std::to_string(biggerGearTargetLevel)
                          : std::to_string(sum) + "/" + std::to_string(biggerGearTargetLevel);
    Engine::MeshRenderer* renderer = meshRenderer.Get();
    if (renderer && look && renderer->SharedMaterial(0) != look)
        renderer->SetSharedMaterial(0, look);
}

// ---- Small operations ----------------------------------------------------------------------

void OutsideGear::MakeGamePlayable() {
    StartRoutine(ReEnable());
}

Engine::Routine OutsideGear::ReEnable() {
    // Waits as long as a flight takes, then releases the hold and opens the board, whichever way
    // the drop went.
    co_await Engine::WaitSeconds(moveTime);
    holdingObj = false;
    SetGamePlayable(true);
}

// Stores the record's slot and reports the change, even when the value is null or the same.
// Writing rotateParent directly would leave out that report.
void OutsideGear::SetRotateParent(RotateParent* record) {
    rotateParent = record ? record->GetRotateParent() : nullptr;
    RotateParent::Changed();
}

void OutsideGear::SetTargetObject(Engine::Object* value) {
    if (targetParent.Get() != value)
        targetParent = value;
}

void OutsideGear::SetTargetGear(OutsideGear* value) {
    if (targetGear.Get() != value)
        targetGear = value;
}

// Odd places of the outer ring lie in between: index 3 sets the flag, index 4 clears it.
void OutsideGear::PositionCheckerOuter() {
    isThirdLevelOuterInBetween = level3OuterGearIndex % 2 != 0;
}

// Copies the map and ring role of a slot to the gear. Without a slot, the gear keeps what it had.
void OutsideGear::TakeRingFlags(const GearRotateParent* slot) {
    if (!slot)
        return;
    currentLevel = slot->levelIndex;
    isThirdLevelInner = slot->isThirdLevelInner;
    isThirdLevelOuter = slot->isThirdLevelOuter;
    if (isThirdLevelInner)
        RotateCheckerInner();
    if (isThirdLevelOuter) {
        if (const LevelHelper* board = LevelHelper::Instance()) {
            // The place in the ring is the slot's position in the board's list and has to be known
            // before PositionCheckerOuter tests whether it is odd. An unlisted slot leaves the
            // former index.
            const auto& ring = board->level3OuterGearRotateParents;
            auto at = std::find_if(ring.begin(), ring.end(),
                                   [slot](const auto& r) { return r.Get() == slot; });
            if (at != ring.end())
                level3OuterGearIndex = static_cast<int32_t>(at - ring.begin());
        }
        PositionCheckerOuter();
    }
}

// The label turns with the gear as its child, so the world rotation is reset on each tween update.
// The blast gets the same while it plays.
void OutsideGear::KeepLabelUpright() {
    if (Engine::UI::Text* label = levelText.Get())
        label->GetTransform().SetRotation(Engine::Quaternion::Identity());
    if (Engine::ParticleSystem* blast = rwGearParticle.Get(); blast && blast->IsPlaying())
        blast->GetTransform().SetRotation(Engine::Quaternion::Identity());
}

// The search starts at the parent, so a gear without one has no slot.
GearRotateParent* OutsideGear::SlotAbove() const {
    Engine::Object* parent = GetObject().Parent();
    return parent ? parent->GetComponentInParent<GearRotateParent>() : nullptr;
}

// Sets up big gears, which stand in the scene from the start; other gears get this from OnGetPool.
void OutsideGear::OnStart() {
    if (!isBigger)
        return;
    CalculateRotateTime();
    GearRotateParent* slot = SlotAbove();
    gearRotateParent = slot;
    if (slot)
        currentLevel = slot->levelIndex;
    const LevelHelper* board = LevelHelper::Instance();
    // For a big gear, index_ selects its home in the board's own list. Registering there lets
    // connected gears find it through the slot's record.
    if (board && index_ >= 0 && static_cast<size_t>(index_) < board->biggerParents.size()) {
        if (GearRotateParent* home = board->biggerParents[static_cast<size_t>(index_)].Get()) {
            home->SetGear(this);
            SetRotateParent(home->GetRotateParent());
        }
    }
    KeepLabelUpright();
}

void OutsideGear::Describe(Engine::Fields<OutsideGear>& f) {
    using G = OutsideGear;
    // A big gear stands on its slot for good: it is never dragged, never merges, is never a
    // reward and keeps its level's look; a gear of the pool has all of these.
    constexpr const char* PoolGearOnly = "a big gear is never moved, merged or restyled";
    // Optional applies to the field named just before it, so the two must stay together when
    // fields are added or moved.
    f("level", &G::level)("levelText", &G::levelText)("index_", &G::index_)(
        "isInGame", &G::isInGame)("rotateTime", &G::rotateTime)(
        "incomeSpriteOffset", &G::incomeSpriteOffset)("moveTime", &G::moveTime)("previewChild",
                                                                                &G::previewChild)
        .Optional(PoolGearOnly)("previewChildGreenMat", &G::previewChildGreenMat)
        .Optional(PoolGearOnly)("previewChildRedMat", &G::previewChildRedMat)
        .Optional(PoolGearOnly)("previewChildDefaultMat", &G::previewChildDefaultMat)
        .Optional(PoolGearOnly)("gearParentLayer", &G::gearParentLayer)("mergeParticle",
                                                                        &G::mergeParticle)
        .Optional(PoolGearOnly)("rwGearParticle", &G::rwGearParticle)
        .Optional(PoolGearOnly)("meshRenderer", &G::meshRenderer)("myMeshFilter", &G::myMeshFilter)(
            "until10Mesh", &G::until10Mesh)
        .Optional(PoolGearOnly)("until20Mesh", &G::until20Mesh)
        .Optional(PoolGearOnly)("until30Mesh", &G::until30Mesh)
        .Optional(PoolGearOnly)("until40Mesh", &G::until40Mesh)
        .Optional(PoolGearOnly)("until50Mesh", &G::until50Mesh)
        .Optional(PoolGearOnly)("until10Materials", &G::until10Materials)(
            "until20Materials", &G::until20Materials)("until30Materials", &G::until30Materials)(
            "until40Materials", &G::until40Materials)("until50Materials", &G::until50Materials)(
            "until10Colors", &G::until10Colors)("until20Colors", &G::until20Colors)(
            "until30Colors", &G::until30Colors)("until40Colors", &G::until40Colors)(
            "until50Colors", &G::until50Colors)("until60Colors", &G::until60Colors)(
            "until70Colors", &G::until70Colors)("isBigger", &G::isBigger)("biggerGearIndex",
                                                                          &G::biggerGearIndex)(
            "gearParentsBiggerGear", &G::gearParentsBiggerGear)("biggerGearTargetLevel",
                                                                &G::biggerGearTargetLevel)(
            "biggerGearIncome", &G::biggerGearIncome)("bigRustyMaterial", &G::bigRustyMaterial)
        .Optional("only a big gear of a map turns rusty or golden")("bigGoldenMaterial",
                                                                    &G::bigGoldenMaterial)
        .Optional("only a big gear of a map turns rusty or golden");
}

ENGINE_REGISTER_COMPONENT(OutsideGear, "OutsideGear");

}  // namespace Rotamint
