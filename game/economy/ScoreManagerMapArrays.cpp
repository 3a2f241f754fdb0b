// ScoreManager: loading the per-map arrays when a board starts, the one-time migrations of
// earlier save layouts, and the reset at the start of a new live event.
#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/ads/StoreManager.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LockedArea.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/MissionParent.h"

namespace Rotamint::Managers {
namespace {

using K = ScoreManager::Keys;

// The layout change removed four slots after map 1's 28 and two areas after index 5; the
// migrations name these positions.
constexpr int FirstRemovedSlot = 28;
constexpr int RemovedSlots = 4;
constexpr int FirstMovedArea = 6;
constexpr int RemovedAreas = 2;
// Map 15 carries the pre-placed gears; the slot removal ends at map 14's block.
constexpr size_t PlacedGearMaps = 15;
constexpr size_t SlotRemovalMaps = 14;
// The one live event whose board has a pre-placed gear. SetPlacedGearLockedAreaLevel compares it
// with currentEventLevel and leaves the other events alone.
constexpr int PlacedGearEvent = 3;

// Stands in while there is no BackupManager. The accessors below return references, so the empty
// list has to outlive their calls; with it ClassicMapCount is 0 and the loops over the maps do
// nothing.
const std::vector<int32_t> NoCounts;

const BackupManager* Backup() {
    return BackupManager::Instance();
}
// One entry per classic map, with map 1 at index 0. The saved slots of all maps form one flat
// array, so the sum of the entries before a map is the index where its block starts. The area,
// line and box counts below work the same way.
const std::vector<int32_t>& SlotCounts() {
    return Backup() ? Backup()->levelGearLengths : NoCounts;
}
const std::vector<int32_t>& AreaCounts() {
    return Backup() ? Backup()->levelAreaLengths : NoCounts;
}
const std::vector<int32_t>& LineCounts() {
    return Backup() ? Backup()->levelMultiplierParentLengths : NoCounts;
}
const std::vector<int32_t>& BoxCounts() {
    return Backup() ? Backup()->levelTriggerBoxLengths : NoCounts;
}

// The result has as many entries as there are keys, and a key with no saved value reads as def.
// Callers rely on the length, because they index the result by map, slot or area.
std::vector<int32_t> ReadFlat(Engine::PreferenceStore& prefs,
                              Engine::PreferenceStore::IndexedKeys& keys, int32_t def = 0) {
    std::vector<int32_t> values(keys.Size());
    prefs.GetInts(keys, values, def);
    return values;
}

// The keys are made in one piece, not built one by one for each read.
std::vector<int32_t> ReadFlat(Engine::PreferenceStore& prefs, std::string_view name, size_t count,
                              int32_t def = 0) {
    Engine::PreferenceStore::IndexedKeys keys(name, count);
    return ReadFlat(prefs, keys, def);
}

void WriteFlat(Engine::PreferenceStore& prefs, std::string_view name,
               const std::vector<int32_t>& values) {
    Engine::PreferenceStore::IndexedKeys keys(name, values.size());
    prefs.SetInts(keys, values);
}

// Saved board values at load. A gear level above the highest there is (maxGearLevelLimit) is
// read as that level: the gear stays on the board, at the top. A per-level count that no board
// can hold (below 0, or above the open board's slots and places) is counted again, every entry,
// from the saved board of the open map, which is what the counts follow.
void ReconcileSavedBoard(ScoreManager& score) {
    // The clamp changes only the arrays in memory and is skipped when the limit is 0 or less. It
    // comes before the recount below, so a clamped gear is counted at the level it now has.
    const int32_t limit = score.maxGearLevelLimit;
    bool clamped = false;
    for (std::vector<int32_t>* levels : {&score.gearLevelsPerParent, &score.gearLevelsPerPlace}) {
        for (int32_t& level : *levels) {
            if (limit > 0 && level > limit) {
                level = limit;
                clamped = true;
            }
        }
    }
    if (clamped) {
        Engine::Log::Error("ScoreManager", "saved gear levels above " + std::to_string(limit) +
                                               " are read as " + std::to_string(limit));
    }

    const LevelHelper* board = LevelHelper::Instance();
    if (!board)
        return;
    // During an event the slot array holds just the open board, so the range starts at 0 and
    // covers everything. A classic board is one block of the flat array: if map 1 counts 28 slots,
    // map 2 starts at index 28.
    size_t first = 0;
    size_t slots = score.gearLevelsPerParent.size();
    if (!score.isInEvent) {
        // A board index below 1 would turn levelIndex - 1 into a huge unsigned number, so there is
        // no block to count.
        if (board->levelIndex < 1)
            return;
        first = static_cast<size_t>(
            BackupManager::SumOfFirst(SlotCounts(), static_cast<size_t>(board->levelIndex - 1)));
        slots = board->gearParents.size();
    }
    // The start is limited first and the length second. In that order the subtraction cannot wrap
    // below zero and the recount stays inside the array, even if the counts and the loaded array
    // disagree.
    first = std::min(first, score.gearLevelsPerParent.size());
    slots = std::min(slots, score.gearLevelsPerParent.size() - first);
    // The most gears the board can hold at once. With 28 slots and 6 places that is 34, so a saved
    // count of 34 is accepted, while 35 or -1 leads to a recount of every level.
    const int64_t positions = static_cast<int64_t>(slots + score.gearLevelsPerPlace.size());
    std::vector<int32_t>& counts = score.CurrentGearsPerLevel();
    if (std::all_of(counts.begin(), counts.end(),
                    [&](int32_t c) { return c >= 0 && c <= positions; }))
        return;

    std::fill(counts.begin(), counts.end(), 0);
    // Level n is counted at index n - 1. Level 0 means an empty position and is left out, as is a
    // level beyond the end of the counts.
    auto count = [&](int32_t level) {
        if (level >= 1 && static_cast<size_t>(level) <= counts.size())
            counts[static_cast<size_t>(level - 1)] += 1;
    };
    for (size_t i = first; i < first + slots; ++i)
        count(score.gearLevelsPerParent[i]);
    for (int32_t level : score.gearLevelsPerPlace)
        count(level);
    score.WriteGearsPerLevel();
    Engine::Log::Error("ScoreManager", "saved per-level gear counts outside 0 to " +
                                           std::to_string(positions) +
                                           " are counted again from the board");
}

}  // namespace

int32_t ScoreManager::ClassicMapCount() const {
    return static_cast<int32_t>(SlotCounts().size());
}

// Entry m - 1 tells whether map m is bought. Map 2 has a key of its own, so its entry is replaced
// after the indexed read. The scene migration and GetLevelSavedValues both call this, since each
// needs the list up to date.
void ScoreManager::ReadBoughtMaps() {
    Engine::PreferenceStore& prefs = Prefs();
    isIndexedLevelUnlocked =
        ReadFlat(prefs, K::IsIndexedLevelUnlocked, static_cast<size_t>(ClassicMapCount()));
    if (isIndexedLevelUnlocked.size() > 1)
        isIndexedLevelUnlocked[1] = prefs.GetInt(K::IsNextLevelUnlocked, 0);
}

// Loads the inventory places and the best gear level for one map. It has to run before
// GetLevelSavedValues, which counts the places in ReconcileSavedBoard and may write them all back
// in ExpandABGearReplacements; places not yet loaded would go into the save as empty.
void ScoreManager::GetGearsPerLevelAwake(int32_t levelIndex) {
    Engine::PreferenceStore& prefs = Prefs();
    // The array is resized before its size is taken, so that the loops below also read and migrate
    // the additional places.
    if (Backup() && Backup()->isBoughtExtraPlaceSlot)
        gearLevelsPerPlace.assign(6, 0);
    const int places = static_cast<int>(gearLevelsPerPlace.size());
    const int maps = ClassicMapCount();

    if (isInEvent) {
        for (int i = 0; i < places; ++i) {
            gearLevelsPerPlace[static_cast<size_t>(i)] =
                prefs.GetInt(PerMapKey(levelIndex, K::GearLevelsPerPlaceLiveEvent, i), 0);
        }
        maxGearLevel = prefs.GetInt(IndexedKey(K::MaxGearLevelLiveEvent, levelIndex), 1);
    } else {
        if (isSceneUpdate) {
            // Inventory places moved from one shared set to one set per map.
            for (int i = 0; i < places; ++i) {
                int32_t v = prefs.GetInt(IndexedKey(K::GearLevelsPerPlace, i), 0);
                prefs.SetInt(PerMapKey(1, K::GearLevelsPerPlace, i), v);
                gearLevelsPerPlace[static_cast<size_t>(i)] = v;
            }
            // The old keys count maps from 0 and the new ones from 1, so old entry 0 becomes the
            // value of map 1. A map with no saved value gets 1.
            for (int j = 0; j < maps; ++j) {
                prefs.SetInt(IndexedKey(K::MaxGearLevel, j + 1),
                             prefs.GetInt(IndexedKey(K::OldMaxGearLevels, j), 1));
            }
            // Which maps are bought is read here from the store: the map arrays proper load
            // only later, and the copy must not see them all as not bought.
            ReadBoughtMaps();
            // Maps 2 to 6 are copied, and only if bought. The second limit keeps map - 1 inside
            // the bought list, which has one entry per classic map.
            for (int map = 2; map <= 6 && map <= maps; ++map) {
                if (isIndexedLevelUnlocked[static_cast<size_t>(map - 1)] != 1)
                    continue;
                for (int i = 0; i < places; ++i) {
                    std::string old =
                        IndexedKey(K::OldGearLevelsPerPlaceLv, map) + std::to_string(i);
                    prefs.SetInt(PerMapKey(map, K::GearLevelsPerPlace, i), prefs.GetInt(old, 0));
                }
            }
            // The records of the bought gears are cleared while their number is still known;
            // resetting the number first would leave the loop with nothing to clear.
            for (int n = 0; n < boughtGearsOnStore; ++n) {
                std::string gear = IndexedKey(K::BoughtGearIndex, n);
                prefs.SetInt(gear + "level1", 0);
                prefs.SetInt(gear + "level2", 0);
                prefs.SetInt(gear, 0);
            }
            prefs.SetInt(K::BoughtGearsOnStore, 0);
            boughtGearsOnStore = 0;
            prefs.SetInt(K::IsSceneUpdate, 1);
        }
        // Read again even after a migration, because the migration left map 1's places in the
        // array and the open map may be another one.
        for (int i = 0; i < places; ++i) {
            gearLevelsPerPlace[static_cast<size_t>(i)] =
                prefs.GetInt(PerMapKey(levelIndex, K::GearLevelsPerPlace, i), 0);
        }
        // Maps 1 and 2 each have a separate key for their best level; from map 3 on the key
        // carries the map number.
        if (levelIndex == 1) {
            maxGearLevel = prefs.GetInt(K::MaxGearLevel, 1);
        } else if (levelIndex == 2) {
            maxGearLevel = prefs.GetInt(K::MaxGearLevelLv2, 1);
        } else {
            maxGearLevel = prefs.GetInt(IndexedKey(K::MaxGearLevel, levelIndex), 1);
        }
    }

    // The best level over all classic maps, worked out during an event too. It starts at 1, so it
    // is 1 even when there are no maps, and it comes after the migration because it reads the
    // indexed keys written there.
    maxGearLevelAmongAllLevels = 1;
    for (int m = 1; m <= maps; ++m) {
        maxGearLevelAmongAllLevels =
            std::max(maxGearLevelAmongAllLevels, prefs.GetInt(IndexedKey(K::MaxGearLevel, m), 1));
    }
    prefs.SetInt(K::MaxGearLevelAmongAllLevels, maxGearLevelAmongAllLevels);
}

// Has to run before GetLevelSavedValues. That method needs the area flags to decide on the
// pre-placed gears, and it also sets the saved mark that covers both the area removal here and its
// own slot removal.
void ScoreManager::GetLevelLockedAreas() {
    Engine::PreferenceStore& prefs = Prefs();
    if (isInEvent) {
        const LevelHelper* board = LevelHelper::Instance();
        isLockedAreaUnlocked = ReadFlat(prefs, K::IsLockedAreaUnlockedLiveEvent,
                                        board ? board->lockedAreas.size() : 0);
        return;
    }
    const int total = BackupManager::Total(AreaCounts());
    if (isExpandCompletelyRemoved) {
        const int s = BackupManager::SumOfFirst(AreaCounts(), PlacedGearMaps);
        // Each entry takes the value two places further on. Going upwards reads every source
        // before it is overwritten; going downwards would spread one value over the rest. With s =
        // 40, entries 6 to 37 take the values of 8 to 39, and 38 to 41 are then closed.
        for (int k = FirstMovedArea; k <= s - 3; ++k) {
            prefs.SetInt(IndexedKey(K::IsLockedAreaUnlocked, k),
                         prefs.GetInt(IndexedKey(K::IsLockedAreaUnlocked, k + RemovedAreas), 0));
        }
        for (int k = s - 2; k <= s + 1; ++k) {
            // With s below 2 the range starts at a negative index, which has no key.
            if (k >= 0)
                prefs.SetInt(IndexedKey(K::IsLockedAreaUnlocked, k), 0);
        }
    }
    // Read after the shift, which worked on the store alone, so that the array holds the moved
    // values.
    isLockedAreaUnlocked = ReadFlat(prefs, K::IsLockedAreaUnlocked, static_cast<size_t>(total));
}

// Loads the bought maps, lines, slots and boxes, and migrates older layouts on the way. The order
// matters: each migration starts from what the one before it wrote, and the board check comes last
// so that it sees the final gear levels.
void ScoreManager::GetLevelSavedValues() {
    Engine::PreferenceStore& prefs = Prefs();
    ReadBoughtMaps();
    unlockedLastLevel = 1;
    // Counts the unbroken run of bought maps from map 2 on and stops at the first gap. Flags of 0,
    // 1, 1, 0, 1 give 3: map 5 is bought, but map 4 is not. Map 1's own entry is not looked at.
    for (size_t i = 0; i + 1 < isIndexedLevelUnlocked.size() && isIndexedLevelUnlocked[i + 1] == 1;
         ++i) {
        unlockedLastLevel = static_cast<int32_t>(i + 2);
    }

    // Event arrays are sized by the open board and come out empty without one. The classic layout
    // migrations further down are skipped.
    if (isInEvent) {
        const LevelHelper* board = LevelHelper::Instance();
        isMultiplierAreaUnlocked = ReadFlat(prefs, K::IsMultiplierAreaUnlockedLiveEvent,
                                            board ? board->multiplierParents.size() : 0);
        gearLevelsPerParent = ReadFlat(prefs, KeptKeys(slotKeys, K::GearLevelsPerParentLiveEvent,
                                                       board ? board->gearParents.size() : 0));
        isTriggerBoxUnlocked = ReadFlat(prefs, K::IsTriggerBoxUnlockedLiveEvent,
                                        board ? board->triggerBoxes.size() : 0);
        // The pre-placed gear is put in before the check, so that a recount includes it.
        SetPlacedGearLockedAreaLevel();
        ReconcileSavedBoard(*this);
        return;
    }

    // Multiplier lines; the first two lines of map 1 are open from the start.
    const size_t lines = static_cast<size_t>(BackupManager::Total(LineCounts()));
    isMultiplierAreaUnlocked = ReadFlat(prefs, K::IsMultiplierAreaUnlocked, lines);
    for (size_t i = 0; i < 2 && i < lines; ++i) {
        isMultiplierAreaUnlocked[i] =
            prefs.GetInt(IndexedKey(K::IsMultiplierAreaUnlocked, static_cast<int64_t>(i)), 1);
    }
    // Reads the store rather than the array. Each shift below therefore works from values that
    // stay unchanged until its WriteFlat, and the map 4 shift sees what the map 2 shift has
    // already written.
    auto saved = [&](size_t i) {
        return prefs.GetInt(IndexedKey(K::IsMultiplierAreaUnlocked, static_cast<int64_t>(i)), 0);
    };
    if (isExpandAB) {
        prefs.SetInt(K::IsExpandAB, 1);
        // Three new closed lines open map 2's block (entries 8 to 10).
        if (isIndexedLevelUnlocked.size() > 1 && isIndexedLevelUnlocked[1] == 1) {
            std::vector<int32_t> moved = isMultiplierAreaUnlocked;
            // Entry 11 takes the saved entry 8, entry 12 takes 9, and so on. The array keeps its
            // length, so the last three saved values fall off the end.
            for (size_t e = 11; e < lines; ++e)
                moved[e] = saved(e - 3);
            for (size_t e = 8; e <= 10 && e < lines; ++e)
                moved[e] = 0;
            isMultiplierAreaUnlocked = moved;
            WriteFlat(prefs, K::IsMultiplierAreaUnlocked, isMultiplierAreaUnlocked);
        }
    }
    // Six new closed lines open map 4's block. A save that never bought map 4 has nothing
    // there to move, and is marked done as well: otherwise the shift would run the first time
    // map 4 is bought in this layout, moving lines opened in it.
    if (prefs.GetInt(K::IsLevel4NewMultipliers, 0) == 0) {
        if (isIndexedLevelUnlocked.size() > 3 && isIndexedLevelUnlocked[3] == 1) {
            // The number of lines in maps 1 to 3, which is also the index where map 4 starts. If t
            // is 20, entry 26 takes the saved entry 20, and entries 20 to 25 become the new closed
            // lines.
            const size_t t = static_cast<size_t>(BackupManager::SumOfFirst(LineCounts(), 3));
            std::vector<int32_t> moved = isMultiplierAreaUnlocked;
            for (size_t e = t + 6; e < lines; ++e)
                moved[e] = saved(e - 6);
            for (size_t e = t; e < t + 6 && e < lines; ++e)
                moved[e] = 0;
            isMultiplierAreaUnlocked = moved;
            WriteFlat(prefs, K::IsMultiplierAreaUnlocked, isMultiplierAreaUnlocked);
        }
        prefs.SetInt(K::IsLevel4NewMultipliers, 1);
    }

    const size_t slots = static_cast<size_t>(BackupManager::Total(SlotCounts()));
    gearLevelsPerParent = ReadFlat(prefs, KeptKeys(slotKeys, K::GearLevelsPerParent, slots));
    SetPlacedGearLockedAreaLevel();
    // Has to come before the slot removal below. It moves the gears out of slots 28 to 31, which
    // the removal then overwrites with the values of slots 32 to 35.
    if (isExpandAB)
        ExpandABGearReplacements();
    if (isExpandCompletelyRemoved) {
        const int s14 = BackupManager::SumOfFirst(SlotCounts(), SlotRemovalMaps);
        // Goes upwards for the same reason as the area shift. If the first 14 maps count 300
        // slots, slots 28 to 299 take the values of 32 to 303. The shift works on the store, so
        // the array has to be read again afterwards.
        for (int k = FirstRemovedSlot; k <= s14 - 1; ++k) {
            prefs.SetInt(IndexedKey(K::GearLevelsPerParent, k),
                         prefs.GetInt(IndexedKey(K::GearLevelsPerParent, k + RemovedSlots), 0));
        }
        gearLevelsPerParent = ReadFlat(prefs, KeptKeys(slotKeys, K::GearLevelsPerParent, slots));
        // Both removals (areas and slots) have written their data in this frame's commit.
        prefs.SetInt(K::IsExpandCompletelyRemoved, 1);
    }

    isTriggerBoxUnlocked = ReadFlat(prefs, K::IsTriggerBoxUnlocked,
                                    static_cast<size_t>(BackupManager::Total(BoxCounts())));
    ReconcileSavedBoard(*this);
}

// Puts the pre-placed gears into their slots while the areas they belong to are still locked. Both
// the slot levels and the area flags have to be loaded before the call.
void ScoreManager::SetPlacedGearLockedAreaLevel() {
    Engine::PreferenceStore& prefs = Prefs();
    if (isInEvent) {
        const LevelHelper* board = LevelHelper::Instance();
        if (!Backup() || Backup()->currentEventLevel != PlacedGearEvent || !board)
            return;
        if (gearLevelsPerParent.empty() || isLockedAreaUnlocked.empty() ||
            board->lockedAreas.empty())
            return;
        const LockedArea* area = board->lockedAreas[0].Get();
        size_t last = gearLevelsPerParent.size() - 1;
        // Only an empty slot behind a locked area is filled. Once the area is open, a slot the
        // player has emptied stays empty at the next load.
        if (area && gearLevelsPerParent[last] == 0 && isLockedAreaUnlocked[0] == 0) {
            gearLevelsPerParent[last] = area->requiredLevel;
            prefs.SetInt(IndexedKey(K::GearLevelsPerParentLiveEvent, static_cast<int64_t>(last)),
                         gearLevelsPerParent[last]);
        }
        return;
    }
    const ABManager* ab = ABManager::Instance();
    if (!ab || ab->lv15PlacedGearAreaLevels.size() < 3)
        return;
    // Both sums end at map 15's block, so its last three slots pair up with its last three areas.
    // With s = 100 and a = 40, slots 97, 98 and 99 belong to areas 37, 38 and 39.
    const int s = BackupManager::SumOfFirst(SlotCounts(), PlacedGearMaps);
    const int a = BackupManager::SumOfFirst(AreaCounts(), PlacedGearMaps);
    for (int i = 0; i < 3; ++i) {
        int slot = s - 3 + i;
        int area = a - 3 + i;
        if (slot < 0 || static_cast<size_t>(slot) >= gearLevelsPerParent.size())
            continue;
        // An area index outside the loaded flags counts as not locked, so no gear is placed for
        // it.
        bool areaLocked = area >= 0 && static_cast<size_t>(area) < isLockedAreaUnlocked.size() &&
                          isLockedAreaUnlocked[static_cast<size_t>(area)] == 0;
        int32_t& level = gearLevelsPerParent[static_cast<size_t>(slot)];
        if (level == 0 && areaLocked)
            level = ab->lv15PlacedGearAreaLevels[static_cast<size_t>(i)];
        prefs.SetInt(IndexedKey(K::GearLevelsPerParent, slot), level);
    }
}

// Saves the gears of the four removed slots by moving them to the four weakest usable slots of map
// 1, or to the inventory when the chosen slot is taken. The array, the places and the store are
// all updated.
void ScoreManager::ExpandABGearReplacements() {
    Engine::PreferenceStore& prefs = Prefs();
    const LevelHelper* board = LevelHelper::Instance();
    // Slots 0 to 31 are read and written below, so an array shorter than 32 has nothing this can
    // work on.
    if (gearLevelsPerParent.size() < static_cast<size_t>(FirstRemovedSlot + RemovedSlots))
        return;

    std::vector<int> targets;
    for (int t = 0; t < RemovedSlots; ++t) {
        // Each round takes the lowest level not yet chosen, so empty slots go first and a tie goes
        // to the lower index. Levels 3, 0, 5, 0, 2 with higher ones after them give targets 1, 3,
        // 4 and 0.
        int best = -1;
        int32_t lowest = 9999;
        for (int j = 0; j < FirstRemovedSlot; ++j) {
            if (std::find(targets.begin(), targets.end(), j) != targets.end())
                continue;
            // A slot counts as usable unless the board reports it locked; without a board none are
            // ruled out.
            const GearRotateParent* slot = board ? board->Slot(static_cast<size_t>(j)) : nullptr;
            if (slot && slot->isLocked)
                continue;
            if (gearLevelsPerParent[static_cast<size_t>(j)] < lowest) {
                lowest = gearLevelsPerParent[static_cast<size_t>(j)];
                best = j;
            }
        }
        targets.push_back(best < 0 ? 0 : best);
    }

    std::vector<std::pair<int, int32_t>> pool;
    for (int k = 0; k < RemovedSlots; ++k) {
        pool.emplace_back(k, gearLevelsPerParent[static_cast<size_t>(FirstRemovedSlot + k)]);
    }
    // The removed gears are also handed out from the lowest level up, one per target. Removed
    // levels 2, 0, 4, 0 pair the two zeros with the first two targets, the 2 with the third and
    // the 4 with the fourth.
    for (int target : targets) {
        auto pick = pool.end();
        int32_t lowest = 999;
        for (auto it = pool.begin(); it != pool.end(); ++it) {
            if (it->second < lowest) {
                lowest = it->second;
                pick = it;
            }
        }
        if (pick == pool.end())
            break;
        int32_t level = pick->second;
        pool.erase(pick);
        // An empty removed slot has no gear to move; placing its 0 could only erase one.
        if (level == 0)
            continue;
        int32_t& onTarget = gearLevelsPerParent[static_cast<size_t>(target)];
        if (onTarget == 0) {
            onTarget = level;
        } else {
            // The target already holds a gear, so the moved one goes to the first free of the
            // first three inventory places. If none is free, it takes the target slot and replaces
            // the gear there.
            auto place = std::find(
                gearLevelsPerPlace.begin(),
                gearLevelsPerPlace.begin() + std::min<size_t>(3, gearLevelsPerPlace.size()), 0);
            if (place !=
                gearLevelsPerPlace.begin() + std::min<size_t>(3, gearLevelsPerPlace.size())) {
                *place = level;
            } else {
                onTarget = level;
            }
        }
        prefs.SetInt(IndexedKey(K::GearLevelsPerParent, target), onTarget);
    }
    // Cleared in the array and in the store, so that the moved gears do not exist twice.
    for (int k = 0; k < RemovedSlots; ++k) {
        gearLevelsPerParent[static_cast<size_t>(FirstRemovedSlot + k)] = 0;
        prefs.SetInt(IndexedKey(K::GearLevelsPerParent, FirstRemovedSlot + k), 0);
    }
    // The loop above changed the places in memory only, so they are all saved here, under the open
    // map's keys. Map numbers start at 1, which is also used when there is no board.
    int map = board ? std::max(1, board->levelIndex) : 1;
    for (size_t i = 0; i < gearLevelsPerPlace.size(); ++i) {
        prefs.SetInt(PerMapKey(map, K::GearLevelsPerPlace, static_cast<int>(i)),
                     gearLevelsPerPlace[i]);
    }
}

// Clears the saved progress of the previous event, once for each event number. For event 3 the
// mark is "isLiveLevel3PlayedBefore"; when it is set, the method returns early and the progress
// made in the event is kept.
void ScoreManager::ResetNewEventValues() {
    Engine::PreferenceStore& prefs = Prefs();
    int32_t event = Backup() ? Backup()->currentEventLevel : prefs.GetInt("currentEventLevel", 0);
    std::string played = "isLiveLevel" + std::to_string(event) + "PlayedBefore";
    if (prefs.GetInt(played, 0) != 0)
        return;
    prefs.SetInt(played, 1);

    for (std::string_view key :
         {K::KestruneLevelLiveEvent, K::PlayerPosLiveEvent, K::LastTargetBlueDiamondWealth,
          K::LastBoughtGearCostLiveEvent, K::BlueDiamond, K::BlueDiamondWealth,
          K::IncomeLastSecLiveEventLv}) {
        prefs.DeleteKey(key);
    }
    // The store manager, kept across scenes, holds the level it read at launch.
    StoreManager::ResetKestruneLevelLiveEvent();
    for (int k = 0; k < 3; ++k)
        prefs.DeleteKey(PerMapKey(1, K::GearLevelsPerPlaceLiveEvent, k));
    prefs.DeleteKey(IndexedKey(K::MaxGearLevelLiveEvent, 1));

    // Fixed ranges: the event maps hold at most this many of each piece.
    for (int i = 0; i < 10; ++i) {
        prefs.DeleteKey(IndexedKey(K::IsMultiplierAreaUnlockedLiveEvent, i));
        // Written as 0 rather than deleted; GetLevelLockedAreas reads either one as locked.
        prefs.SetInt(IndexedKey(K::IsLockedAreaUnlockedLiveEvent, i), 0);
        prefs.DeleteKey(IndexedKey(K::IsTriggerBoxUnlockedLiveEvent, i));
    }
    for (int i = 0; i < 40; ++i)
        prefs.DeleteKey(IndexedKey(K::GearLevelsPerParentLiveEvent, i));
    // The arrays in memory are emptied to the same sizes as the key ranges above, so that no
    // values loaded earlier remain in them.
    isMultiplierAreaUnlocked.assign(10, 0);
    isLockedAreaUnlocked.assign(10, 0);
    gearLevelsPerParent.assign(40, 0);
    isTriggerBoxUnlocked.assign(10, 0);

    for (std::string_view key :
         {K::TotalMergeLiveEvent, K::BoughtGearLevelLiveEvent, K::CurrentCostDifferenceLiveEvent,
          K::TotalGainedAutoClickerOnLiveEvent, K::TotalGainedx2IncomeOnLiveEvent,
          K::TotalTapCounterOnLiveEvent, K::TotalGainedGearByWatchingAdLiveEvent,
          std::string_view("isLiveEventTimeIsAlmostUpPopUpShown"),
          std::string_view("isEventStartingNotificationSet"),
          std::string_view("isEventEndingNotificationSet")}) {
        prefs.DeleteKey(key);
    }
    // Deletes only the saved counts, one key per entry of the array; the array itself is not
    // changed here.
    for (size_t i = 0; i < gearsPerLevelLiveEvent.size(); ++i) {
        prefs.DeleteKey(IndexedKey(K::GearsPerLevelLiveEventCount, static_cast<int64_t>(i)));
    }
    // Every mission id an event may list: the keys are shared by all events.
    for (int32_t id = 0; id <= MissionParent::LastId; ++id) {
        prefs.DeleteKey(MissionParent::CollectedKey(true, id));
        prefs.DeleteKey(MissionParent::CompletedKey(true, id));
    }
}

}  // namespace Rotamint::Managers
