/*
 * Rebuilds a map's board from saved state and gives other code one instance to reach it through.
 * Waking settles which instance stays and picks the decor; starting then replays the saved lists
 * onto areas, slots, places, lines and boxes before it opens the saved level and starts the offer
 * waits. Except for the places, those lists are flat, with one map's block after another, so each
 * restore step first works out this map's offset, which is 0 in the live event. The order inside
 * OnStart matters, because later steps build on what earlier ones loaded or put on the board.
 */
#include "game/board/LevelHelper.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/Finger.h"
#include "game/board/GearPlace.h"
#include "game/board/GearRotateParent.h"
#include "game/board/InGameLevel.h"
#include "game/board/LevelManager.h"
#include "game/board/LockedArea.h"
#include "game/board/MainGear.h"
#include "game/board/MultiplierParent.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/board/TriggerBox.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/boot/GearIncomesPerLevel.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::ScoreManager;

namespace {

constexpr std::string_view Tag = "LevelHelper";
constexpr int32_t LineLockedEvent = 3;

// The block of map `map` in a flat array: the counts of the maps below it.
size_t OffsetOf(const std::vector<int32_t>& counts, int32_t map) {
    // With counts of 10, 12 and 15, map 3 begins at 22. Map 1, and any number below it, begins at
    // 0.
    return map > 1 ? static_cast<size_t>(BackupManager::SumOfFirst(counts, map - 1)) : 0;
}

bool IsSet(const std::vector<int32_t>& flags, size_t i) {
    // An index past the end of the saved list reads as not set, so a save shorter than the board
    // leaves the extra entries locked.
    return i < flags.size() && flags[i] == 1;
}

}  // namespace

LevelHelper* LevelHelper::Instance() {
    return Engine::InstanceOf<LevelHelper>().Get();
}

GearRotateParent* LevelHelper::Slot(size_t j) const {
    // An index out of range, an empty anchor and an anchor without the component all give null, so
    // callers need a single test.
    if (j >= gearParents.size())
        return nullptr;
    Engine::Object* anchor = gearParents[j].Get();
    return anchor ? anchor->GetComponent<GearRotateParent>() : nullptr;
}

void LevelHelper::OnWake() {
    Engine::Ref<LevelHelper>& instance = Engine::InstanceOf<LevelHelper>();
    if (instance && instance.Get() != this) {
        // The whole object goes, not just the component, and the registered instance stays as it
        // was.
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
    ChooseDecor();
}

void LevelHelper::ChooseDecor() {
    // A board without a piggy bank keeps its decor as the template set it.
    if (!piggyParent)
        return;
    const ABManager* ab = ABManager::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    const bool inEvent = score && score->isInEvent;
    auto hide = [](const Engine::Ref<Engine::Object>& decor) {
        if (Engine::Object* o = decor.Get())
            o->SetActive(false);
    };
    // The machine stands on the first map only; the map is this board's own number, since the
    // saved map is not read until the board starts.
    if (ab && ab->isMachineOn && !inEvent && levelIndex == 1 && machineParent) {
        hide(coverParent);
        hide(piggyParent);
        return;
    }
    // One of the pair is hidden: the piggy bank when the cover switch is on, the cover when it is
    // off or there is no ABManager.
    hide(ab && ab->isCoverOnEveryMapOn ? piggyParent : coverParent);
    hide(machineParent);
}

void LevelHelper::OnStart() {
    // Only the registered instance may restore; a second run would make the saved gears again and
    // write the board back once more.
    if (Instance() != this)
        return;
    // A template number of 0 counts as map 1 from here on, which the offsets and the keys of
    // delivered gears rely on.
    if (levelIndex == 0)
        levelIndex = 1;
    ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    if (!score)
        return;
    const bool inEvent = score->isInEvent;

    // Either the remote switch or the purchase is enough to set up the extra places;
    // CheckExtraSlots then decides between locked and unlocked. With neither, they stay as the
    // template has them.
    if ((ab && ab->isExtraSlotOn) || (backup && backup->isBoughtExtraPlaceSlot))
        CheckExtraSlots();
    score->GetGearsPerLevelAwake(levelIndex);
    if (gearIncomesPerLevelSc)
        gearIncomesPerLevel = gearIncomesPerLevelSc->gearIncomesPerLevel;
    score->GetLevelLockedAreas();
    if (ab)
        nextLevelCosts = ab->nextLevelCosts;
    RestoreLockedAreas(inEvent);
    // Keep this ahead of RebuildGears, which reads the score's slot and place levels straight
    // away.
    score->GetLevelSavedValues();
    RebuildGears(inEvent);

    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->gearsToCalculateIncome = gearsToCalculateIncome;
    if (LevelManager* levels = LevelManager::Instance())
        levels->timerParent = timerParent;
    RestoreMultiplierLines(inEvent);
    RestoreTriggerBoxes(inEvent);
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        ui->UpdateIncrementals();
        ui->ChangeButtonsActivities();
        ui->ChangeActivityOfNextLevelButton(false);
        StartRoutine(ui->AssignIncomeTextValueFirst());
    }
    ReAssignLockedThings();

    // Without a saved value map 1 opens. A saved 0 stands for the live event and takes the other
    // branch below.
    const int32_t openLevel = Prefs().GetInt(ScoreManager::Keys::OpenLevel, 1);
    score->currentLevel = openLevel;
    LevelManager* levels = LevelManager::Instance();
    if (openLevel != 0) {
        if (levels)
            levels->PassAnotherLevel(openLevel, false);
        if (InGameLevel* timers = levelSc.Get())
            timers->StartMethod();
        // Runs after the saved gears are back, so that store gears are added to a board whose
        // taken slots are known. The live event branch hands out none.
        CheckBoughtGears();
    } else {
        if (levels)
            StartRoutine(levels->PassLiveEvent(0, false, 0));
        if (InGameLevel* timers = levelSc.Get())
            timers->StartMethod();
    }
}

void LevelHelper::BackupInGameTimers() {
    if (InGameLevel* timers = levelSc.Get())
        timers->BackUpTimers();
}

void LevelHelper::RestoreLockedAreas(bool inEvent) {
    const ScoreManager* score = ScoreManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    const size_t offset = inEvent || !backup ? 0 : OffsetOf(backup->levelAreaLengths, levelIndex);
    for (size_t i = 0; i < lockedAreas.size(); ++i) {
        LockedArea* area = lockedAreas[i].Get();
        if (!area)
            continue;
        // An area with no saved entry is treated as locked.
        if (IsSet(score->isLockedAreaUnlocked, offset + i))
            area->Unlock();
        else
            StartRoutine(area->LockGears());
    }
}

void LevelHelper::RebuildGears(bool inEvent) {
    ScoreManager* score = ScoreManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    std::vector<Engine::Ref<OutsideGear>> rebuilt;
    const size_t offset = inEvent || !backup ? 0 : OffsetOf(backup->levelGearLengths, levelIndex);
    // Kept as a member because slot j of this board is entry offset + j of the saved levels: with
    // an offset of 22, slot 3 is entry 25.
    gearParentsOffset = static_cast<int32_t>(offset);

    bool incomplete = false;
    // Copies: a dropped gear lowers the counts, which are written as they change.
    const std::vector<int32_t> slotLevels = score->gearLevelsPerParent;
    // Bounded by both lists, so neither a short save nor a board with fewer slots is read past its
    // end.
    for (size_t j = 0; j < gearParents.size() && offset + j < slotLevels.size(); ++j) {
        const int32_t level = slotLevels[offset + j];
        Engine::Object* anchor = gearParents[j].Get();
        GearRotateParent* slot = Slot(j);
        // A level of 0 or less marks an empty slot, which is no reason to call the board
        // incomplete.
        if (level <= 0 || !anchor || !slot)
            continue;
        OutsideGear* gear = nullptr;
        if (!RestoreGear(*anchor, level, slot->levelIndex, gear)) {
            incomplete = true;
            continue;
        }
        // Success without a gear means that it was dropped on purpose, so the save may still be
        // rewritten.
        if (!gear)
            continue;
        rebuilt.emplace_back(gear);
        // The level must be set by now, as RestoreGear does, since the material is assigned for a
        // gear that is already complete.
        gear->AssignMaterial();
        gear->OnGetPool(false);
        // The link is made from both sides: the slot records the gear, and the gear receives the
        // slot's record. A slot left without its gear would be offered as empty by
        // InGameLevel::FirstEmptySlot.
        slot->SetGear(gear);
        gear->SetRotateParent(slot->GetRotateParent());
    }

    const std::vector<int32_t> placeLevels = score->gearLevelsPerPlace;
    // Places have no map offset: place i reads entry i whatever the map.
    for (size_t i = 0; i < placeLevels.size() && i < gearPlaceParents.size(); ++i) {
        const GearPlace* place = gearPlaceParents[i].Get();
        Engine::Object* parent = place ? place->gearParent.Get() : nullptr;
        if (placeLevels[i] <= 0 || !parent)
            continue;
        // Without a slot above the place the map number is 0, which makes the lowest level allowed
        // 1. The levels that get this far are at least 1, so nothing is dropped then.
        const GearRotateParent* slot = parent->GetComponentInParent<GearRotateParent>();
        OutsideGear* gear = nullptr;
        if (!RestoreGear(*parent, placeLevels[i], slot ? slot->levelIndex : 0, gear)) {
            incomplete = true;
            continue;
        }
        if (!gear)
            continue;
        rebuilt.emplace_back(gear);
        gear->AssignMaterial();
        gear->OnGetPool(false);
    }

    // Writing back a board that misses gears it could not make would erase them from the save.
    if (incomplete)
        Engine::Log::Error(Tag, "saved gears could not be made; the save is kept");
    else
        score->AssignGearLevelsPerParent();
    // Holds the slots' gears first and the places' after them, without the dropped ones. It is
    // replaced even when the save is kept, so the list matches what stands on the board.
    score->gears = std::move(rebuilt);
}

// Makes one saved gear under `parent`. False means that none could be made; true with `restored`
// null means that the gear was below the map's minimum and went back to the pool. Callers need the
// difference, because only the first outcome stops the save from being rewritten.
bool LevelHelper::RestoreGear(Engine::Object& parent, int32_t level, int32_t slotMap,
                              OutsideGear*& restored) {
    restored = nullptr;
    ObjectPool* pool = ObjectPool::instance();
    Engine::Object* made =
        pool ? pool->GetPoolObject(OutsideGear::PoolTag, parent.GetTransform().Position(),
                                   Engine::Quaternion::Identity())
             : nullptr;
    OutsideGear* gear = made ? made->GetComponent<OutsideGear>() : nullptr;
    if (!gear)
        return false;
    made->SetParent(&parent);
    // Set after the parent, so that the gear lies straight on its anchor whatever the anchor's own
    // rotation.
    made->GetTransform().localRotation = Engine::Quaternion::Identity();
    gear->FindIndex();
    gear->level = level;

    const ABManager* ab = ABManager::Instance();
    // With the switch on, a slot of map 3 takes level 4 and up: a saved 3 is dropped and a saved 4
    // stays. The gear is taken off its parent before it returns to the pool, so that it doesn't go
    // back as a child of the slot.
    if (ab && ab->isMinGearEqualToLevelNumber && level < slotMap + 1) {
        made->SetParent(nullptr);
        pool->ReleaseObject(OutsideGear::PoolTag, *made, false);
        // The saved count still holds the dropped gear; the board no longer does.
        if (ScoreManager* score = ScoreManager::Instance())
            score->LowerGearsPerLevel(level);
        return true;
    }
    restored = gear;
    return true;
}

void LevelHelper::RestoreMultiplierLines(bool inEvent) {
    const ScoreManager* score = ScoreManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    const bool firstMap = !inEvent && levelIndex == 1;
    const size_t offset =
        inEvent || !backup ? 0 : OffsetOf(backup->levelMultiplierParentLengths, levelIndex);
    // Lines 0 and 1 of the first map count as granted from the start, whatever was saved.
    for (size_t i = firstMap ? 2 : 0; i < multiplierParents.size(); ++i) {
        MultiplierParent* line = multiplierParents[i].Get();
        if (line && IsSet(score->isMultiplierAreaUnlocked, offset + i))
            line->Rewarded(false);
    }
}

void LevelHelper::RestoreTriggerBoxes(bool inEvent) {
    const ScoreManager* score = ScoreManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    const size_t offset =
        inEvent || !backup ? 0 : OffsetOf(backup->levelTriggerBoxLengths, levelIndex);
    for (size_t i = 0; i < triggerBoxes.size(); ++i) {
        TriggerBox* box = triggerBoxes[i].Get();
        // A box that isn't marked is left as it stands; unlike the areas, nothing is called to
        // lock it here.
        if (box && IsSet(score->isTriggerBoxUnlocked, offset + i))
            box->Rewarded(false);
    }
}

// Sets each extra place to match the purchase. OnStart also comes here when only the remote switch
// is on, and the places are then locked rather than left out.
void LevelHelper::CheckExtraSlots() {
    const BackupManager* backup = BackupManager::Instance();
    const bool bought = backup && backup->isBoughtExtraPlaceSlot;
    // The parent is only switched on here. Without the purchase its template state stays.
    if (bought)
        ChangeActivityOfExtraSlotsParent(true);
    // Places below this index are ordinary ones and aren't touched.
    for (size_t i = FirstExtraPlace; i < gearPlaceParents.size(); ++i) {
        GearPlace* place = gearPlaceParents[i].Get();
        if (!place)
            continue;
        // Lock is told which place is the middle one, so that it can treat that one differently
        // from the rest.
        if (bought)
            place->Unlock();
        else
            place->Lock(i == MiddleExtraPlace);
    }
}

void LevelHelper::ChangeActivityOfExtraSlotsParent(bool value) {
    if (Engine::Object* parent = extraSlotGearParents.Get())
        parent->SetActive(value);
}

// Refreshes whatever depends on levels reached, so OnStart calls it once gears, lines and boxes
// are restored.
void LevelHelper::ReAssignLockedThings() {
    for (const Engine::Ref<OutsideGear>& big : biggerGears) {
        if (OutsideGear* gear = big.Get())
            gear->UpdateBiggerLevel();
    }
    // A pointer, so the chosen list isn't copied; null on maps other than 4 and 5, which then skip
    // the loop.
    const std::vector<Engine::Ref<MainGear>>* lockable = levelIndex == 4   ? &level4LockedMainGears
                                                         : levelIndex == 5 ? &level5LockedMainGears
                                                                           : nullptr;
    if (lockable) {
        for (const Engine::Ref<MainGear>& ref : *lockable) {
            if (MainGear* mainGear = ref.Get())
                mainGear->CheckLockedLevel();
        }
    }
    // Only live event 3 locks boxes and areas by the levels on a line.
    const ScoreManager* score = ScoreManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    if (score && score->isInEvent && backup && backup->currentEventLevel == LineLockedEvent) {
        for (const Engine::Ref<TriggerBox>& ref : triggerBoxes) {
            if (TriggerBox* box = ref.Get())
                box->CheckLockedLevel();
        }
        for (const Engine::Ref<LockedArea>& ref : lockedAreas) {
            if (LockedArea* area = ref.Get())
                area->CheckLockedLevel();
        }
    }
}

void LevelHelper::PlaySound() {
    Engine::AudioSource* sound = clickSound.Get();
    // A click still sounding is left to finish, so a quick run of calls doesn't keep restarting
    // it.
    if (sound && !sound->IsPlaying())
        sound->Play();
}

// Hands this map the store gears it hasn't had yet. The marker carries the map number, so a bought
// gear is delivered once on each map rather than once in all.
void LevelHelper::CheckBoughtGears() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    const std::string base(ScoreManager::Keys::BoughtGearIndex);
    for (int32_t a = 0; a < score->boughtGearsOnStore; ++a) {
        // For gear 2 on map 3, the base key followed by "2" holds the gear's level, and the same
        // key followed by "2level3" says that it was delivered here.
        const std::string delivered =
            base + std::to_string(a) + "level" + std::to_string(levelIndex);
        if (prefs.GetInt(delivered, 0) != 0)
            continue;
        const int32_t level = prefs.GetInt(base + std::to_string(a), 0);
        // Marked only once it stands on this map: a full board keeps the gear owed here.
        if (score->AddNewGearStore(level, false))
            prefs.SetInt(delivered, 1);
    }
}

void LevelHelper::Describe(Engine::Fields<LevelHelper>& f) {
    using L = LevelHelper;
    // Each Optional gives the reason for the field named just before it: the first one belongs to
    // piggyParent, the last to machineParent.
    f("levelIndex", &L::levelIndex)("gearParents", &L::gearParents)(
        "gearParentsLevel1StartPoints", &L::gearParentsLevel1StartPoints)(
        "level3InnerGearRotateParents", &L::level3InnerGearRotateParents)(
        "level3OuterGearRotateParents", &L::level3OuterGearRotateParents)(
        "gearPlaceParents", &L::gearPlaceParents)("multiplierParents", &L::multiplierParents)(
        "triggerBoxes", &L::triggerBoxes)("lockedAreas", &L::lockedAreas)("levelSc", &L::levelSc)(
        "gearCostStartValue", &L::gearCostStartValue)("gearCostMultiplierPerLevel",
                                                      &L::gearCostMultiplierPerLevel)(
        "gearIncomesPerLevelSc", &L::gearIncomesPerLevelSc)("levelParent", &L::levelParent)(
        "biggerGears", &L::biggerGears)("biggerParents", &L::biggerParents)(
        "mainGears", &L::mainGears)("gearsToCalculateIncome", &L::gearsToCalculateIncome)(
        "level4LockedMainGears", &L::level4LockedMainGears)(
        "level5LockedMainGears", &L::level5LockedMainGears)("timerParent", &L::timerParent)(
        "x2IncomeTimerParent", &L::x2IncomeTimerParent)("x2IncomeTimerText", &L::x2IncomeTimerText)(
        "x2IncomeTimerFiller", &L::x2IncomeTimerFiller)("clickSound", &L::clickSound)(
        "piggyParent", &L::piggyParent)
        .Optional("the live-event maps have no piggy bank")("coverParent", &L::coverParent)
        .Optional("the live-event maps have no cover")("machineParent", &L::machineParent)
        .Optional("only map 1 has the machine")("extraSlotGearParents", &L::extraSlotGearParents)(
            "finger", &L::finger);
}

ENGINE_REGISTER_COMPONENT(LevelHelper, "LevelHelper");

}  // namespace Rotamint
