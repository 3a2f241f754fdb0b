// ScoreManager: the board's bookkeeping after every move (the saved levels, the turning gears,
// the multiplier lines, the highest level, the merge counter), taps, and the unlocks of areas,
// lines, trigger boxes and maps.
#include <algorithm>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/ads/StoreManager.h"
#include "game/board/GearPlace.h"
#include "game/board/GearRotateParent.h"
#include "game/board/InGameLevel.h"
#include "game/board/LevelHelper.h"
#include "game/board/LockedArea.h"
#include "game/board/MultiplierParent.h"
#include "game/board/OutsideGear.h"
#include "game/board/RotateParent.h"
#include "game/board/TriggerBox.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Params.h"

namespace Rotamint::Managers {
namespace {

constexpr std::string_view Tag = "ScoreManager";
using K = ScoreManager::Keys;

const std::vector<int32_t> NoCounts;

const std::vector<int32_t>& Counts(const std::vector<int32_t> BackupManager::*list) {
    const BackupManager* backup = BackupManager::Instance();
    return backup ? backup->*list : NoCounts;
}

// The map number the open board saves under: the live-event board counts as map 1.
int32_t MapNumber(const LevelHelper& map) {
    return map.levelIndex == 0 ? 1 : map.levelIndex;
}

// Where the open map's block starts in a flat array: after the blocks of the maps below it
// (the live event's arrays are its own).
size_t FlatOffset(const LevelHelper& map, bool isInEvent,
                  const std::vector<int32_t> BackupManager::*list) {
    if (isInEvent)
        return 0;
    int32_t below = std::max(0, MapNumber(map) - 1);
    return static_cast<size_t>(BackupManager::SumOfFirst(Counts(list), static_cast<size_t>(below)));
}

// The gear standing on a slot anchor or a place's gear parent. A gear given back to the pool
// may still hang there inactive for a frame; it is not on the board.
OutsideGear* GearUnder(const Engine::Object* parent) {
    if (!parent)
        return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        Engine::Object& child = parent->Child(i);
        if (!child.ActiveSelf())
            continue;
        if (OutsideGear* gear = child.GetComponent<OutsideGear>())
            return gear;
    }
    return nullptr;
}

void WriteFlags(Engine::PreferenceStore& prefs, std::string_view name,
                const std::vector<int32_t>& values) {
    Engine::PreferenceStore::IndexedKeys keys(name, values.size());
    prefs.SetInts(keys, values);
}

// Marks the piece's flag in the flat array and rewrites every entry. A piece that is not on
// the open map changes nothing, but the keys are rewritten all the same.
template <typename Piece>
void MarkUnlocked(ScoreManager& score, const std::vector<Engine::Ref<Piece>>& pieces,
                  const Piece* piece, std::vector<int32_t>& flags,
                  const std::vector<int32_t> BackupManager::*counts, std::string_view key,
                  std::string_view liveEventKey) {
    const LevelHelper* map = LevelHelper::Instance();
    if (map && piece) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].Get() != piece)
                continue;
            size_t flat = FlatOffset(*map, score.isInEvent, counts) + i;
            if (flat < flags.size())
                flags[flat] = 1;
            break;
        }
    }
    WriteFlags(score.Prefs(), score.isInEvent ? liveEventKey : key, flags);
}

AchievementManager* Missions(const Engine::Ref<AchievementManager>& ref) {
    if (AchievementManager* m = ref.Get())
        return m;
    return AchievementManager::Instance();
}

}  // namespace

// ---- Saving the board ------------------------------------------------------------------------

void ScoreManager::AssignGearLevelsPerParent() {
    LevelHelper* map = LevelHelper::Instance();
    if (!map)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    size_t offset = FlatOffset(*map, isInEvent, &BackupManager::levelGearLengths);
    for (size_t i = 0; i < map->gearParents.size(); ++i) {
        size_t flat = offset + i;
        if (flat >= gearLevelsPerParent.size())
            break;
        const OutsideGear* gear = GearUnder(map->gearParents[i].Get());
        gearLevelsPerParent[flat] = gear ? gear->level : 0;
    }
    // Only the places the saved array has room for are in play (three until the extra places
    // are bought); a gear is never dropped on the others, which stay locked.
    size_t places = std::min(map->gearPlaceParents.size(), gearLevelsPerPlace.size());
    for (size_t i = 0; i < places; ++i) {
        const GearPlace* place = map->gearPlaceParents[i].Get();
        const OutsideGear* gear = place ? GearUnder(place->gearParent.Get()) : nullptr;
        gearLevelsPerPlace[i] = gear ? gear->level : 0;
    }

    // Through the kept keys: an unchanged entry costs a comparison, a changed one its write.
    prefs.SetInts(
        KeptKeys(slotKeys, isInEvent ? K::GearLevelsPerParentLiveEvent : K::GearLevelsPerParent,
                 gearLevelsPerParent.size()),
        gearLevelsPerParent);
    // PerMapKey's form, "level" + map + name + index.
    std::string placePrefix = "level" + std::to_string(MapNumber(*map));
    placePrefix += isInEvent ? K::GearLevelsPerPlaceLiveEvent : K::GearLevelsPerPlace;
    prefs.SetInts(KeptKeys(placeKeys, placePrefix, gearLevelsPerPlace.size()), gearLevelsPerPlace);

    if (AchievementManager* missions = Missions(achievementManager)) {
        missions->fillAllBoardAndMinimumXEvent.Invoke();
        missions->unlockAreasEvent.Invoke();
        missions->makeGearTotalEvent.Invoke();
        missions->haveXLevelGearEvent.Invoke();
    }
}

// ---- Turning gears ---------------------------------------------------------------------------

void ScoreManager::CheckRotatingGears() {
    LevelHelper* map = LevelHelper::Instance();
    // Map 1 is traced from its first slot alone.
    const bool firstSlotOnly = map && !isInEvent && map->levelIndex == 1;
    walkStarts.clear();
    if (firstSlotOnly) {
        GearRotateParent* first = map->Slot(0);
        walkStarts.push_back(first ? GearUnder(&first->GetObject()) : nullptr);
    } else if (map) {
        for (const Engine::Ref<GearRotateParent>& start : map->gearParentsLevel1StartPoints) {
            GearRotateParent* slot = start.Get();
            walkStarts.push_back(slot ? GearUnder(&slot->GetObject()) : nullptr);
        }
    }
    // A main gear asks at every tooth it touches; the board seldom changes in between.
    if (!RotatingWalkStands(map, walkStarts)) {
        rotatingGears.clear();
        rotatingWalk.valid = true;
        bool complete = true;
        if (firstSlotOnly) {
            if (OutsideGear* gear = walkStarts[0]) {
                if (!gear->RotateParentRecord()) {
                    KestruneSDK::KestruneLog::Log(Tag, "rotate parent is null");
                    rotatingGears.emplace_back(gear);
                    complete = false;  // asked again, it logs again
                } else {
                    AddRotatingGear(gear);
                }
            }
        } else {
            // A gear reached from one start slot may sit on another start slot too: each gear
            // is listed once, or the income per second would count it twice.
            for (OutsideGear* gear : walkStarts) {
                if (gear)
                    AddRotatingGear(gear);
            }
        }
        rotatingWalk.valid = complete && rotatingWalk.valid;
        rotatingWalk.revision = RotateParent::Revision();
        rotatingWalk.map = map ? map->InstanceId() : 0;
        rotatingWalk.isInEvent = isInEvent;
        rotatingWalk.levelIndex = map ? map->levelIndex : 0;
        rotatingWalk.starts.clear();
        for (const OutsideGear* gear : walkStarts)
            rotatingWalk.starts.push_back(gear ? gear->InstanceId() : 0);
        rotatingWalk.listed.clear();
        for (const Engine::Ref<OutsideGear>& listed : rotatingGears)
            rotatingWalk.listed.push_back(listed.RawId());
    }
    if (AchievementManager* missions = Missions(achievementManager))
        missions->earnXFromASingleGearEvent.Invoke();
}

bool ScoreManager::RotatingWalkStands(const LevelHelper* map,
                                      const std::vector<OutsideGear*>& starts) const {
    const RotatingWalk& walk = rotatingWalk;
    if (!walk.valid || walk.revision != RotateParent::Revision() ||
        walk.map != (map ? map->InstanceId() : 0) || walk.isInEvent != isInEvent ||
        walk.levelIndex != (map ? map->levelIndex : 0) || walk.starts.size() != starts.size() ||
        walk.listed.size() != rotatingGears.size()) {
        return false;
    }
    for (size_t i = 0; i < starts.size(); ++i) {
        if (walk.starts[i] != (starts[i] ? starts[i]->InstanceId() : 0))
            return false;
    }
    // A listed gear that is gone would not be listed again.
    for (size_t i = 0; i < rotatingGears.size(); ++i) {
        if (rotatingGears[i].RawId() != walk.listed[i] || !rotatingGears[i].Get())
            return false;
    }
    return true;
}

void ScoreManager::AddRotatingGear(OutsideGear* targetGear) {
    if (!targetGear)
        return;
    for (const Engine::Ref<OutsideGear>& listed : rotatingGears) {
        if (listed.Get() == targetGear)
            return;
    }
    rotatingGears.emplace_back(targetGear);
    const RotateParent* record = targetGear->RotateParentRecord();
    const RotateParent::Connections* connections = record ? record->GetConnections() : nullptr;
    if (!connections) {
        // A record without a neighbour list warns each time it is asked: the walk is not kept.
        if (record)
            rotatingWalk.valid = false;
        return;
    }
    for (const Engine::Ref<GearRotateParent>& next : *connections) {
        GearRotateParent* slot = next.Get();
        RotateParent* nextRecord = slot ? slot->GetRotateParent() : nullptr;
        if (nextRecord && nextRecord->IsOccupied())
            AddRotatingGear(nextRecord->GetGear());
    }
}

void ScoreManager::CheckLineMultipliers() {
    LevelHelper* map = LevelHelper::Instance();
    if (!map)
        return;
    // Map 1's first line is its coin line, which never checks fullness.
    size_t first = (!isInEvent && map->levelIndex == 1) ? 1 : 0;
    for (size_t i = first; i < map->multiplierParents.size(); ++i) {
        if (MultiplierParent* line = map->multiplierParents[i].Get())
            line->CheckLineIsFull(true);
    }
}

// ---- Highest level and merges ----------------------------------------------------------------

void ScoreManager::CheckMaxLevel(int32_t level, bool isPopUp) {
    Engine::PreferenceStore& prefs = Prefs();
    const LevelHelper* map = LevelHelper::Instance();
    int32_t mapNumber = map ? MapNumber(*map) : currentLevel;
    if (level > maxGearLevel) {
        maxGearLevel = level;
        if (!isInEvent && level > maxGearLevelAmongAllLevels) {
            maxGearLevelAmongAllLevels = level;
            prefs.SetInt(K::MaxGearLevelAmongAllLevels, maxGearLevelAmongAllLevels);
        }
        const ABManager* ab = ABManager::Instance();
        if (isPopUp && ab && level > ab->gearKeepItOfferStartLevel) {
            if (UI::UIManager* ui = UI::UIManager::Instance())
                ui->GearOfferPopUpOpen();
        }
    }
    if (!isInEvent) {
        if (mapNumber == 1)
            prefs.SetInt(K::MaxGearLevel, maxGearLevel);
        else if (mapNumber == 2)
            prefs.SetInt(K::MaxGearLevelLv2, maxGearLevel);
    }
    prefs.SetInt(IndexedKey(isInEvent ? K::MaxGearLevelLiveEvent : K::MaxGearLevel, mapNumber),
                 maxGearLevel);
    if (AchievementManager* missions = Missions(achievementManager))
        missions->reachGearEvent.Invoke();
}

void ScoreManager::IncreaseMergeCounter(int32_t mergedGearLevel) {
    const LevelHelper* map = LevelHelper::Instance();
    if (InGameLevel* timers = map ? map->levelSc.Get() : nullptr) {
        if (timers->isReadyToGiveOffer) {
            if (UI::UIManager* ui = UI::UIManager::Instance())
                ui->GearOfferPopUpOpen(mergedGearLevel);
            timers->KeepItOfferTaken();
            timers->StartKeepItOfferTimer();
        }
        const ABManager* ab = ABManager::Instance();
        if (ab && mergedGearLevel + 1 >= ab->newKeepItOfferStartLevel)
            timers->StartKeepItOfferTimer();
        if (ab && mergedGearLevel + 1 >= ab->rwSpinnerOfferStartLevel)
            timers->StartRewardedGearTimer();
    }
    if (isInEvent) {
        totalMergeLiveEvent += 1;
        Prefs().SetInt(K::TotalMergeLiveEvent, totalMergeLiveEvent);
    } else {
        totalMerge += 1;
        Prefs().SetInt(K::TotalMerge, totalMerge);
    }
    if (AchievementManager* missions = Missions(achievementManager))
        missions->mergeEvent.Invoke();

    KestruneSDK::Params params;
    params.Set("upgrade_name", "merge")
        .Set("value", mergedGearLevel)
        .Set("merge_count", totalMerge)
        .Set("current_map", currentLevel);
    KestruneSDK::Kestrune::Event("upgrade", PlayerLevel(), params);
}

// ---- Per-level counts ------------------------------------------------------------------------

std::vector<int32_t>& ScoreManager::CurrentGearsPerLevel() {
    return isInEvent ? gearsPerLevelLiveEvent : gearsPerLevel;
}

void ScoreManager::RaiseGearsPerLevel(int32_t level) {
    std::vector<int32_t>& counts = CurrentGearsPerLevel();
    if (level < 1 || static_cast<size_t>(level) > counts.size())
        return;
    counts[static_cast<size_t>(level - 1)] += 1;
    WriteGearsPerLevel();
}

void ScoreManager::LowerGearsPerLevel(int32_t level) {
    std::vector<int32_t>& counts = CurrentGearsPerLevel();
    if (level < 1 || static_cast<size_t>(level) > counts.size())
        return;
    int32_t& count = counts[static_cast<size_t>(level - 1)];
    count = std::max(0, count - 1);
    WriteGearsPerLevel();
}

void ScoreManager::WriteGearsPerLevel() {
    const std::vector<int32_t>& counts = CurrentGearsPerLevel();
    Engine::PreferenceStore::IndexedKeys& keys =
        isInEvent
            ? KeptKeys(gearsPerLevelLiveEventKeys, K::GearsPerLevelLiveEventCount, counts.size())
            : KeptKeys(gearsPerLevelKeys, K::GearsPerLevelCount, counts.size());
    Prefs().SetInts(keys, counts);
}

// ---- Taps ------------------------------------------------------------------------------------

void ScoreManager::Tapped() {
    if (isInEvent) {
        totalTapCounterOnLiveEvent += 1;
        Prefs().SetInt(K::TotalTapCounterOnLiveEvent, totalTapCounterOnLiveEvent);
    } else {
        totalTapCounter += 1;
        Prefs().SetInt(K::TotalTapCounter, totalTapCounter);
    }
    if (AchievementManager* missions = Missions(achievementManager))
        missions->tapEvent.Invoke();
}

// ---- Unlocks ---------------------------------------------------------------------------------

void ScoreManager::UnlockArea(LockedArea* lockedArea) {
    const LevelHelper* map = LevelHelper::Instance();
    static const std::vector<Engine::Ref<LockedArea>> none;
    MarkUnlocked(*this, map ? map->lockedAreas : none, lockedArea, isLockedAreaUnlocked,
                 &BackupManager::levelAreaLengths, K::IsLockedAreaUnlocked,
                 K::IsLockedAreaUnlockedLiveEvent);
}

void ScoreManager::UnlockMultiplierArea(MultiplierParent* multiplierArea) {
    const LevelHelper* map = LevelHelper::Instance();
    static const std::vector<Engine::Ref<MultiplierParent>> none;
    MarkUnlocked(*this, map ? map->multiplierParents : none, multiplierArea,
                 isMultiplierAreaUnlocked, &BackupManager::levelMultiplierParentLengths,
                 K::IsMultiplierAreaUnlocked, K::IsMultiplierAreaUnlockedLiveEvent);
}

void ScoreManager::UnlockTriggerBox(TriggerBox* triggerBox) {
    const LevelHelper* map = LevelHelper::Instance();
    static const std::vector<Engine::Ref<TriggerBox>> none;
    MarkUnlocked(*this, map ? map->triggerBoxes : none, triggerBox, isTriggerBoxUnlocked,
                 &BackupManager::levelTriggerBoxLengths, K::IsTriggerBoxUnlocked,
                 K::IsTriggerBoxUnlockedLiveEvent);
}

bool ScoreManager::UnlockSpecifiedLevel(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= isIndexedLevelUnlocked.size())
        return false;
    size_t at = static_cast<size_t>(index);
    // The callers mean to buy a map not yet bought; a second purchase would charge again for
    // nothing.
    if (isIndexedLevelUnlocked[at] == 1)
        return true;
    const ABManager* ab = ABManager::Instance();
    if (!ab || at >= ab->nextLevelCosts.size())
        return false;
    double price = static_cast<double>(ab->nextLevelCosts[at]);
    if (money >= price && IsChargeablePrice(price, "map " + std::to_string(index + 1))) {
        Engine::PreferenceStore& prefs = Prefs();
        std::string completed = "level" + std::to_string(currentLevel) + "completed";
        if (prefs.GetInt(completed, 0) == 0) {
            KestruneSDK::Kestrune::LevelCompleted(currentLevel, std::to_string(currentLevel));
            int32_t next = currentLevel + 1;
            KestruneSDK::Kestrune::LevelStarted(next, std::to_string(next));
            prefs.SetInt(completed, 1);
        }
        KestruneSDK::Params params;
        params.Set("current_map", currentLevel);
        KestruneSDK::Kestrune::Event("map_unlocked", index + 1, params);
        if (index == 1)
            prefs.SetInt(K::IsNextLevelUnlocked, 1);
        isIndexedLevelUnlocked[at] = 1;
        WriteFlags(prefs, K::IsIndexedLevelUnlocked, isIndexedLevelUnlocked);
        ChangeMoneyValue(-price);
    }
    return isIndexedLevelUnlocked[at] == 1;
}

bool ScoreManager::UnlockNextLevel() {
    return UnlockSpecifiedLevel(currentLevel);
}

int32_t ScoreManager::PlayerLevel() const {
    if (const StoreManager* store = StoreManager::Instance())
        return store->kestruneLevel;
    return Prefs().GetInt(K::KestruneLevel, 1);
}

}  // namespace Rotamint::Managers
