/*
 * Checks how the economy's flat per-map arrays load from a PreferenceStore, how older key layouts
 * migrate, and how live-event state resets. A test writes saved values into a store, launches the
 * game on it, then compares the ScoreManager singleton and the store's keys with the expected
 * layout. Every map shares one index range per array, so a map's entries begin at the summed
 * lengths of the maps before it, taken from BackupManager. Tests that launch more than once keep
 * the same store and destroy the earlier launch first, so state carries over through saved keys.
 * The launch object has to stay alive while the singletons are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/ads/StoreManager.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::PreferenceStore;
using Rotamint::LevelHelper;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;
using Rotamint::Managers::StoreManager;
using TestSupport::EconomyLaunch;

namespace {

using Saved = std::vector<std::pair<std::string, int32_t>>;

// Every migration marker but the ones a row names as not done.
Saved Done(std::initializer_list<const char*> except = {}) {
    // With no exceptions the four markers are all set to 1, so a launch runs no migration and the
    // saved values are read as the current layout. Naming one marker leaves its key absent, which
    // makes that single migration pending.
    Saved s;
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"}) {
        // Comparing through std::string matches the text; comparing the two const char pointers
        // would match addresses, which equal literals need not share.
        if (std::find_if(except.begin(), except.end(),
                         [&](const char* e) { return std::string(e) == marker; }) == except.end()) {
            s.emplace_back(marker, 1);
        }
    }
    return s;
}

// Appends without merging, so a key may appear twice. Launch writes the pairs in order and the
// later one wins: MapOneFullOf(3) followed by gearLevelsPerParent5 = 1 leaves slot 5 at 1 and the
// other slots at 3.
Saved operator+(Saved a, const Saved& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The sum of the first n lengths is also the flat index where map n + 1 begins. This helper and
// the two below read the BackupManager singleton, so they are called while a launch is alive.
int SlotsOfFirst(size_t maps) {
    return BackupManager::SumOfFirst(BackupManager::Instance()->levelGearLengths, maps);
}
int AreasOfFirst(size_t maps) {
    return BackupManager::SumOfFirst(BackupManager::Instance()->levelAreaLengths, maps);
}
int LinesOfFirst(size_t maps) {
    return BackupManager::SumOfFirst(BackupManager::Instance()->levelMultiplierParentLengths, maps);
}

// Every slot of map 1 holding a gear of the level.
Saved MapOneFullOf(int32_t level) {
    Saved s;
    // Map 1 has 28 slots, keys 0 to 27. Keys 28 to 31 stay unset here, so a case can give the
    // removed slots their own gears.
    for (int j = 0; j < 28; ++j)
        s.emplace_back("gearLevelsPerParent" + std::to_string(j), level);
    return s;
}

// Builds an indexed store key by appending the decimal index directly, so ("isLockedAreaUnlocked",
// 6) gives "isLockedAreaUnlocked6".
std::string Key(std::string_view name, int i) {
    return std::string(name) + std::to_string(i);
}

// Launches on the saved values up to the started board of the saved map; `beforeStart` runs
// once the main scene woke, before the board is made from its template.
[[nodiscard]] std::unique_ptr<EconomyLaunch> Launch(PreferenceStore& prefs, const Saved& saved,
                                                    const std::function<void()>& beforeStart = {}) {
    // The values go into the store before the launch object exists, so whatever is read at startup
    // already sees them.
    for (const auto& [k, v] : saved)
        prefs.SetInt(k, v);
    auto launch = std::make_unique<EconomyLaunch>(prefs);
    launch->Main(false);
    // The hook is optional, and calling an empty std::function would throw std::bad_function_call.
    if (beforeStart)
        beforeStart();
    // These frames take the launch from the woken scene to the started board. Map migrations and
    // their markers are not finished before this, which the test of a launch killed early depends
    // on.
    launch->Runtime().RunFrames(2);
    return launch;
}

}  // namespace

TEST(ScoreManagerMapArrays, MigrationsMoveOldLayoutsOnce) {
    // One migration scenario: a saved state, the check to run on the result, and an optional hook
    // for changing the board template first. Cases that leave out the last member get an empty
    // function.
    struct Case {
        const char* what;
        Saved saved;
        std::function<void(PreferenceStore&)> check;
        std::function<void()> beforeStart;
    };
    const Case cases[] = {
        {"two areas after index 5 are removed",
         Done({"isExpandCompletelyRemoved"}) + Saved{{"isLockedAreaUnlocked7", 1},
                                                     {"isLockedAreaUnlocked8", 1},
                                                     {"isLockedAreaUnlocked5", 1}},
         [](PreferenceStore& p) {
             // Old entries 6 and 7 are dropped and later ones move down by two. The 1 saved at 7
             // therefore vanishes, the 1 at 8 lands on 6, and 7 takes the unset entry 9. Entry 5
             // lies before the cut and stays.
             const ScoreManager& s = *ScoreManager::Instance();
             EXPECT_EQ(s.isLockedAreaUnlocked[5], 1);
             EXPECT_EQ(s.isLockedAreaUnlocked[6], 1);  // was 8
             EXPECT_EQ(s.isLockedAreaUnlocked[7], 0);  // was 9
             // The range covers the last two areas of the first 15 maps and the two keys just past
             // them. With a default of -1, a result of 0 proves the key was written and not merely
             // absent.
             int a = AreasOfFirst(15);
             for (int k = a - 2; k <= a + 1; ++k)
                 EXPECT_EQ(p.GetInt(Key("isLockedAreaUnlocked", k), -1), 0) << k;
             EXPECT_EQ(p.GetInt("isExpandCompletelyRemoved"), 1);
         }},
        {"four slots after map 1's 28 are removed",
         Done({"isExpandCompletelyRemoved"}) + Saved{{"gearLevelsPerParent32", 5},
                                                     {"gearLevelsPerParent33", 6},
                                                     {"gearLevelsPerParent27", 4}},
         [](PreferenceStore& p) {
             // Entries from 32 on move down by four: 32 to 28 and 33 to 29, while 27 is still map
             // 1's last slot. Both the loaded array and the store must show the move, or the next
             // launch would read the old positions.
             const ScoreManager& s = *ScoreManager::Instance();
             EXPECT_EQ(s.gearLevelsPerParent[27], 4);
             EXPECT_EQ(s.gearLevelsPerParent[28], 5);
             EXPECT_EQ(s.gearLevelsPerParent[29], 6);
             EXPECT_EQ(p.GetInt("gearLevelsPerParent28"), 5);
             EXPECT_EQ(p.GetInt("gearLevelsPerParent32"), 0);
         }},
        {"the removed slots' gears go to the lowest open slots, then the inventory",
         Done({"isExpandAB"}) + MapOneFullOf(3) +
             Saved{{"gearLevelsPerParent5", 1},
                   {"gearLevelsPerParent9", 1},
                   {"gearLevelsPerParent10", 2},
                   {"gearLevelsPerParent2", 1},
                   {"gearLevelsPerParent28", 4},
                   {"gearLevelsPerParent30", 6},
                   {"gearLevelsPerParent31", 2},
                   {"level1gearLevelsPerPlace0", 7},
                   {"level1gearLevelsPerPlace2", 8}},
         [](PreferenceStore& p) {
             const ScoreManager& s = *ScoreManager::Instance();
             // Targets 5, 9, 10 and 0 (slot 2 is locked); the removed slot without a gear moves
             // nothing, 2 goes to the free place 1, then 4 and 6 replace the targets' gears.
             EXPECT_EQ(s.gearLevelsPerParent[5], 1);
             EXPECT_EQ(s.gearLevelsPerParent[9], 1);
             // Places 0 and 2 were taken by 7 and 8, so the gear of level 2 fits in place 1 and no
             // slot on the board has to give up its gear for it.
             EXPECT_EQ(s.gearLevelsPerPlace, (std::vector<int32_t>{7, 2, 8}));
             EXPECT_EQ(s.gearLevelsPerParent[10], 4);
             EXPECT_EQ(s.gearLevelsPerParent[0], 6);
             // Slot 2 holds a 1, lower than the 2 in slot 10, but the case's hook locked it in the
             // level template, so it is passed over.
             EXPECT_EQ(s.gearLevelsPerParent[2], 1);
             EXPECT_EQ(p.GetInt("level1gearLevelsPerPlace1"), 2);
             EXPECT_EQ(p.GetInt("gearLevelsPerParent0"), 6);
             // The removed slots must end as written zeros; the -1 default would expose a key that
             // was deleted or never written.
             for (int k = 28; k < 32; ++k)
                 EXPECT_EQ(p.GetInt(Key("gearLevelsPerParent", k), -1), 0) << k;
         },
         [] { Rotamint::LevelHelperRepository::GetLevel(1)->Slot(2)->isLocked = true; }},
        {"an empty removed slot never erases a target's gear",
         Done({"isExpandAB"}) + MapOneFullOf(3) +
             Saved{{"gearLevelsPerParent5", 1},
                   {"gearLevelsPerParent28", 4},
                   {"gearLevelsPerParent30", 6},
                   {"gearLevelsPerParent31", 2},
                   {"level1gearLevelsPerPlace0", 7},
                   {"level1gearLevelsPerPlace1", 5},
                   {"level1gearLevelsPerPlace2", 8}},
         [](PreferenceStore&) {
             // The inventory is full here, so gears land on the board. The removed slots hold 4,
             // nothing, 6 and 2; the lowest targets are slot 5 with a 1, then slots 0, 1 and 2
             // with a 3 each. The empty one falls to slot 5 and changes nothing, then 2, 4 and 6
             // go to slots 0, 1 and 2. Slot 0 drops from 3 to 2, so a moved gear replaces its
             // target even when it is lower.
             const ScoreManager& s = *ScoreManager::Instance();
             EXPECT_EQ(s.gearLevelsPerParent[5], 1);
             EXPECT_EQ(s.gearLevelsPerParent[0], 2);
             EXPECT_EQ(s.gearLevelsPerParent[1], 4);
             EXPECT_EQ(s.gearLevelsPerParent[2], 6);
             EXPECT_EQ(s.gearLevelsPerPlace, (std::vector<int32_t>{7, 5, 8}));
         }},
        {"three new lines open map 2 when it is bought",
         Done({"isExpandAB"}) + Saved{{"isNextLevelUnlocked", 1},
                                      {"isMultiplierAreaUnlocked8", 1},
                                      {"isMultiplierAreaUnlocked9", 1},
                                      {"isMultiplierAreaUnlocked2", 1}},
         [](PreferenceStore& p) {
             const ScoreManager& s = *ScoreManager::Instance();
             EXPECT_EQ(s.isMultiplierAreaUnlocked[2], 1);
             for (int e : {8, 9, 10})
                 EXPECT_EQ(p.GetInt(Key("isMultiplierAreaUnlocked", e), -1), 0) << e;
             EXPECT_EQ(s.isMultiplierAreaUnlocked[11], 1);
             EXPECT_EQ(s.isMultiplierAreaUnlocked[12], 1);
             EXPECT_EQ(p.GetInt("isExpandAB"), 1);
         }},
        {"six new lines open map 4 when it is bought",
         Done({"isLevel4NewMultipliers"}) + Saved{{"isIndexedLevelUnlocked3", 1},
                                                  {"isMultiplierAreaUnlocked19", 1},
                                                  {"isMultiplierAreaUnlocked21", 1}},
         [](PreferenceStore& p) {
             const ScoreManager& s = *ScoreManager::Instance();
             int t = LinesOfFirst(3);
             // The literal keys in this case assume map 4's lines begin at 19. If the map lengths
             // change, this stops the case before the checks below compare the wrong entries.
             ASSERT_EQ(t, 19);
             // The six inserted lines, 19 to 24, start closed. The saved 19 and 21 move up by six
             // to 25 and 27.
             for (int e = t; e < t + 6; ++e)
                 EXPECT_EQ(s.isMultiplierAreaUnlocked[static_cast<size_t>(e)], 0) << e;
             EXPECT_EQ(s.isMultiplierAreaUnlocked[25], 1);
             EXPECT_EQ(s.isMultiplierAreaUnlocked[27], 1);
             EXPECT_EQ(p.GetInt("isMultiplierAreaUnlocked25"), 1);
             EXPECT_EQ(p.GetInt("isLevel4NewMultipliers"), 1);
         }},
        {"inventories move to per-map keys, and store gears are delivered anew",
         Done({"isSceneUpdate"}) + Saved{{"gearLevelsPerPlace0", 4},
                                         {"maxGearLevels2", 9},
                                         {"isIndexedLevelUnlocked2", 1},
                                         {"gearLevelsPerPlaceLv31", 6},
                                         {"gearLevelsPerPlaceLv50", 3},
                                         {"boughtGearsOnStore", 2},
                                         {"boughtGearIndex1", 30},
                                         {"boughtGearIndex1level1", 1}},
         [](PreferenceStore& p) {
             // The old inventory keys had no map number for map 1 and "Lv" plus the map number for
             // others, so gearLevelsPerPlaceLv31 is map 3, place 1. The old highest-level keys
             // counted maps from 0, so maxGearLevels2 becomes maxGearLevel3.
             const ScoreManager& s = *ScoreManager::Instance();
             EXPECT_EQ(p.GetInt("level1gearLevelsPerPlace0"), 4);
             EXPECT_EQ(s.gearLevelsPerPlace[0], 4);
             EXPECT_EQ(p.GetInt("maxGearLevel3"), 9);
             // Map 3 is bought: which maps are bought is read from the store for this step.
             EXPECT_EQ(p.GetInt("level3gearLevelsPerPlace1"), 6);
             // Map 5 is not bought, so its old inventory is not carried over and no new key is
             // made for it.
             EXPECT_FALSE(p.HasKey("level5gearLevelsPerPlace0"));
             // The bought-gear entries are overwritten with 0, not deleted, as the -1 default
             // shows, and the count of 2 drops to 0 with them.
             EXPECT_EQ(p.GetInt("boughtGearIndex1", -1), 0);
             EXPECT_EQ(p.GetInt("boughtGearIndex1level1", -1), 0);
             EXPECT_EQ(s.boughtGearsOnStore, 0);
             EXPECT_EQ(p.GetInt("isSceneUpdate"), 1);
         }},
        {"pre-placed gears wait under map 15's last areas while they are locked", Done() + Saved{},
         [](PreferenceStore& p) {
             const ScoreManager& s = *ScoreManager::Instance();
             // The last three slots of map 15 hold 20, 22 and 24 in that order, although nothing
             // was saved for them. The value is also written to the store, not just kept in
             // memory.
             int last = SlotsOfFirst(15) - 1;
             EXPECT_EQ(s.gearLevelsPerParent[static_cast<size_t>(last - 2)], 20);
             EXPECT_EQ(s.gearLevelsPerParent[static_cast<size_t>(last - 1)], 22);
             EXPECT_EQ(s.gearLevelsPerParent[static_cast<size_t>(last)], 24);
             EXPECT_EQ(p.GetInt(Key("gearLevelsPerParent", last)), 24);
         }},
    };
    // Each case gets its own store, so no marker or moved value leaks into the next. The launch is
    // declared after the store and is therefore destroyed before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreferenceStore prefs;
        auto run = Launch(prefs, c.saved, c.beforeStart);
        c.check(prefs);
    }
}

TEST(ScoreManagerMapArrays, PrePlacedGearsKeepOpenedAreasAndPlacedGears) {
    PreferenceStore prefs;
    // The first launch puts 20, 22 and 24 into the last three slots; the edits below then stand
    // for what a player did with two of them.
    auto run = Launch(prefs, Done());
    int lastSlot = SlotsOfFirst(15) - 1;
    int lastArea = AreasOfFirst(15) - 1;
    prefs.SetInt(Key("gearLevelsPerParent", lastSlot - 1), 0);
    prefs.SetInt(Key("isLockedAreaUnlocked", lastArea - 1), 1);  // opened: its gear was taken
    prefs.SetInt(Key("gearLevelsPerParent", lastSlot), 9);       // moved and merged since
    // Needed before the assignment below: it evaluates Launch first and frees the old object
    // afterwards, so without the reset two launches would exist at once.
    run.reset();
    run = Launch(prefs, {});
    const ScoreManager& s = *ScoreManager::Instance();
    // The second launch must not restore its defaults over play. The first of the three is
    // untouched at 20, the emptied slot stays 0 because its area is open, and the 9 is not put
    // back to 24 although that area was never opened.
    EXPECT_EQ(s.gearLevelsPerParent[static_cast<size_t>(lastSlot - 2)], 20);
    EXPECT_EQ(s.gearLevelsPerParent[static_cast<size_t>(lastSlot - 1)], 0);
    EXPECT_EQ(s.gearLevelsPerParent[static_cast<size_t>(lastSlot)], 9);
}

TEST(ScoreManagerMapArrays, ReachableMapsStopAtTheFirstMapNotBought) {
    struct Case {
        Saved saved;
        int32_t expected;
    };
    // Flag index n belongs to map n + 1. Index 3 without index 2 means map 4 is bought but map 3
    // is not, so the count stops at 2; index 2 together with "isNextLevelUnlocked" reaches 3.
    const Case cases[] = {
        {{}, 1},
        {{{"isNextLevelUnlocked", 1}}, 2},
        {{{"isIndexedLevelUnlocked1", 1}},
         1},  // map 2's own flag is taken from "isNextLevelUnlocked"
        {{{"isNextLevelUnlocked", 1}, {"isIndexedLevelUnlocked3", 1}}, 2},
        {{{"isNextLevelUnlocked", 1}, {"isIndexedLevelUnlocked2", 1}}, 3},
    };
    for (const Case& c : cases) {
        PreferenceStore prefs;
        auto run = Launch(prefs, Done() + c.saved);
        EXPECT_EQ(ScoreManager::Instance()->unlockedLastLevel, c.expected);
    }
}

// A marker must not reach the store before the data it vouches for. If it did, a launch killed in
// between would leave the old layout in place and the next launch would skip the move for good.
TEST(ScoreManagerMapArrays, MarkersAreWrittenWithTheirMigrationsData) {
    PreferenceStore prefs;
    prefs.SetInt("isLockedAreaUnlocked8", 1);
    prefs.SetInt("gearLevelsPerParent32", 5);
    prefs.SetInt("gearLevelsPerPlace0", 4);
    {
        // Killed after the main scene woke, before the board loaded its map.
        EconomyLaunch launch(prefs);
        // No frames run after this, and the launch is destroyed at the end of the block, so the
        // board never starts.
        launch.Main(false);
        for (const char* marker : {"isExpandCompletelyRemoved", "isSceneUpdate"}) {
            EXPECT_FALSE(prefs.HasKey(marker)) << marker;
        }
    }
    auto run = Launch(prefs, {});
    // All the migrations are pending in this launch. Area 8 moves to 6 and slot 32 to 28. The
    // isExpandAB case above leaves slots 28 to 31 at 0, so emptying them after this shift would
    // lose the gear of level 5.
    EXPECT_EQ(prefs.GetInt("isLockedAreaUnlocked6"), 1);
    EXPECT_EQ(prefs.GetInt("gearLevelsPerParent28"), 5);
    EXPECT_EQ(prefs.GetInt("level1gearLevelsPerPlace0"), 4);
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"}) {
        EXPECT_EQ(prefs.GetInt(marker), 1) << marker;
    }
    // A later launch moves nothing again.
    run.reset();
    run = Launch(prefs, {});
    // A second pass would shift again, and 6 and 28 would take the values now at 8 and 32, which
    // are 0.
    EXPECT_EQ(prefs.GetInt("isLockedAreaUnlocked6"), 1);
    EXPECT_EQ(prefs.GetInt("gearLevelsPerParent28"), 5);
}

TEST(ScoreManagerMapArrays, MapFourBoughtInTheNewLayoutKeepsItsLines) {
    PreferenceStore prefs;
    auto run = Launch(prefs, {});
    // The marker is written although map 4 is not bought yet. Otherwise buying it later would make
    // the next launch treat lines saved in the current layout as old ones.
    EXPECT_EQ(prefs.GetInt("isLevel4NewMultipliers"), 1);
    int t = LinesOfFirst(3);
    prefs.SetInt("isIndexedLevelUnlocked3", 1);
    prefs.SetInt(Key("isMultiplierAreaUnlocked", t), 1);
    run.reset();
    run = Launch(prefs, {});
    EXPECT_EQ(ScoreManager::Instance()->isMultiplierAreaUnlocked[static_cast<size_t>(t)], 1);
}

TEST(ScoreManagerMapArrays, ANewLiveEventStartsFromTheDefaultsOncePerEvent) {
    PreferenceStore prefs;
    for (const auto& [k, v] : Done())
        prefs.SetInt(k, v);
    std::unique_ptr<EconomyLaunch> launch;
    // Relaunches into the given event and returns the diamonds held there. The event number is
    // stored before the launch, and the event indexes are updated between the splash and main
    // scenes. Setting openLevel to 0 before entering main opens the event's board instead of a
    // numbered map.
    auto enterEvent = [&](int event) {
        launch.reset();
        prefs.SetInt("currentEventLevel", event);
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Splash();
        BackupManager::Instance()->UpdateEventIndexes();
        prefs.SetInt("openLevel", 0);
        launch->EnterMain();
        return ScoreManager::Instance()->blueDiamond;
    };
    // Leftovers of an earlier event. Event 2 has no played marker yet, so entering it must discard
    // them all.
    prefs.SetString("blueDiamond", "50");
    prefs.SetInt("playerPosLiveEvent", 12);
    prefs.SetInt("gearLevelsPerParentLiveEvent3", 4);
    prefs.SetInt("gearsPerLevelLiveEvent_count2", 5);
    prefs.SetInt("missionLiveEvent1IsCompleted42", 1);

    // The saved 50 gives way to the starting amount of 4. The marker checked next is kept per
    // event number, which is how the same event is recognised when entered again.
    EXPECT_EQ(enterEvent(2), 4);
    EXPECT_EQ(prefs.GetInt("isLiveLevel2PlayedBefore"), 1);
    EXPECT_FALSE(prefs.HasKey("playerPosLiveEvent"));
    // The position falls back to 98 in memory while its key is gone, so the default is not written
    // back at this point.
    EXPECT_EQ(ScoreManager::Instance()->playerPosLiveEvent, 98);
    // Cleared by the reset; the board's rebuild then writes the empty board back.
    EXPECT_EQ(prefs.GetInt("gearLevelsPerParentLiveEvent3", -1), 0);
    EXPECT_FALSE(prefs.HasKey("gearsPerLevelLiveEvent_count2"));
    EXPECT_FALSE(prefs.HasKey("missionLiveEvent1IsCompleted42"));
    EXPECT_EQ(prefs.GetInt("isLockedAreaUnlockedLiveEvent9", -1), 0);

    ScoreManager::Instance()->ChangeBlueDiamondValue(10);
    // The amount is 4 + 10 = 14. The helper destroys the old launch first, so the change must have
    // come back from the store.
    EXPECT_EQ(enterEvent(2), 14);  // the same event again keeps its state
    EXPECT_EQ(enterEvent(3), 4);   // the next one starts afresh
}

TEST(ScoreManagerMapArrays, ANewEventResetsTheKeptPlayerLevelAndEveryEventMission) {
    PreferenceStore prefs;
    for (const auto& [k, v] : Done())
        prefs.SetInt(k, v);
    prefs.SetInt("currentEventLevel", 2);
    prefs.SetInt("kestruneLevelLiveEvent", 5);
    // Each id gets both a completed and a collected flag, and the reset has to remove the two
    // together.
    const int ids[] = {0, 42, 43, 51};
    for (int id : ids) {
        prefs.SetInt(Key("missionLiveEvent1IsCompleted", id), 1);
        prefs.SetInt(Key("missionLiveEvent1IsCollected", id), 1);
    }
    EconomyLaunch launch(prefs);
    launch.Splash();
    BackupManager::Instance()->UpdateEventIndexes();
    // Makes sure the old level is already in memory before the main scene. Deleting the key alone
    // would then leave 5 in use, so the reset has to set the live field to 1 as well.
    ASSERT_EQ(StoreManager::Instance()->kestruneLevelLiveEvent, 5);  // read at launch
    prefs.SetInt("openLevel", 0);
    launch.EnterMain();
    EXPECT_EQ(StoreManager::Instance()->kestruneLevelLiveEvent, 1);
    EXPECT_FALSE(prefs.HasKey("kestruneLevelLiveEvent"));
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(prefs.HasKey(Key("missionLiveEvent1IsCompleted", id)));
        EXPECT_FALSE(prefs.HasKey(Key("missionLiveEvent1IsCollected", id)));
    }
}

TEST(ScoreManagerMapArrays, EventThreeWaitsWithAGearUnderItsFirstArea) {
    PreferenceStore prefs;
    for (const auto& [k, v] : Done())
        prefs.SetInt(k, v);
    prefs.SetInt("currentEventLevel", 3);
    EconomyLaunch launch(prefs);
    launch.Splash();
    BackupManager::Instance()->UpdateEventIndexes();
    prefs.SetInt("openLevel", 0);
    launch.EnterMain();
    const ScoreManager& s = *ScoreManager::Instance();
    const LevelHelper& board = *LevelHelper::Instance();
    ASSERT_TRUE(s.isInEvent);
    size_t last = board.gearParents.size() - 1;
    // In an event the arrays cover that one board, so board indexes need no map offset. This also
    // stops the test before it indexes an array of another length.
    ASSERT_EQ(s.gearLevelsPerParent.size(), board.gearParents.size());
    EXPECT_EQ(s.gearLevelsPerParent[last], 6);  // the first area's required level
    EXPECT_EQ(prefs.GetInt(Key("gearLevelsPerParentLiveEvent", static_cast<int>(last))), 6);
    EXPECT_EQ(s.isLockedAreaUnlocked.size(), board.lockedAreas.size());
}

// A long-played save read back: every entry of every flat array the economy loads holds a value
// of its own index (a read of a neighbour's key shows), the open map's places and highest levels
// are its own, and the board's first save after its start writes every key back unchanged.
TEST(ScoreManagerMapArrays, AFullSaveLoadsEveryEntryAsSaved) {
    PreferenceStore prefs;
    auto run = Launch(prefs, Done());
    // Copied: the launch and its objects go before the save is written.
    const BackupManager& live = *BackupManager::Instance();
    // This first launch is there to learn the array lengths, so the test follows the map tables
    // and does not repeat their numbers.
    const struct {
        std::vector<int32_t> levelGearLengths, levelAreaLengths, levelMultiplierParentLengths,
            levelTriggerBoxLengths;
    } boot{live.levelGearLengths, live.levelAreaLengths, live.levelMultiplierParentLengths,
           live.levelTriggerBoxLengths};
    const size_t levels = ScoreManager::Instance()->gearsPerLevel.size();
    const size_t eventLevels = ScoreManager::Instance()->gearsPerLevelLiveEvent.size();
    const int mapOneSlots = SlotsOfFirst(1);
    run.reset();

    // Describes one saved array: its key prefix, its length, the value for each index, and the
    // ScoreManager member it loads into. The same value function writes the save and checks the
    // result.
    struct Array {
        const char* name;
        int count;
        std::function<int32_t(int)> value;
        const std::vector<int32_t> ScoreManager::*loaded;
    };
    const int maps = static_cast<int>(boot.levelGearLengths.size());
    // Neighbouring gear entries differ past map 1: index 28 gives 28 % 7 + 1 = 1 and index 29
    // gives 2. They are also never 0, so the pre-placed gears of map 15 find their slots taken and
    // leave them alone.
    const Array arrays[] = {
        // Map 1, the open one, is empty: its gears would be made on the board.
        {"gearLevelsPerParent", BackupManager::Total(boot.levelGearLengths),
         [&](int i) { return i < mapOneSlots ? 0 : i % 7 + 1; },
         &ScoreManager::gearLevelsPerParent},
        {"isLockedAreaUnlocked", BackupManager::Total(boot.levelAreaLengths),
         [](int i) { return i % 2; }, &ScoreManager::isLockedAreaUnlocked},
        {"isMultiplierAreaUnlocked", BackupManager::Total(boot.levelMultiplierParentLengths),
         [](int i) { return (i + 1) % 2; }, &ScoreManager::isMultiplierAreaUnlocked},
        {"isTriggerBoxUnlocked", BackupManager::Total(boot.levelTriggerBoxLengths),
         [](int i) { return i % 3 == 0 ? 1 : 0; }, &ScoreManager::isTriggerBoxUnlocked},
        {"gearsPerLevel_count", static_cast<int>(levels), [](int i) { return i % 3; },
         &ScoreManager::gearsPerLevel},
        {"gearsPerLevelLiveEvent_count", static_cast<int>(eventLevels), [](int i) { return i % 4; },
         &ScoreManager::gearsPerLevelLiveEvent},
        {"isIndexedLevelUnlocked", maps, [](int) { return 1; },
         &ScoreManager::isIndexedLevelUnlocked},
    };
    // The markers keep the migrations from shifting entries away from their saved index.
    // "isNextLevelUnlocked" is needed because map 2's own indexed flag does not count, and without
    // it the reachable maps would end at 1.
    Saved saved = Done() + Saved{{"isNextLevelUnlocked", 1}, {"maxGearLevel", 5}};
    for (const Array& a : arrays) {
        for (int i = 0; i < a.count; ++i)
            saved.emplace_back(Key(a.name, i), a.value(i));
    }
    // The numbered keys run from 3 for map 1 to maps + 2 for the last. The key without a number
    // holds 5, so the two sources can be told apart in the checks.
    for (int m = 1; m <= maps; ++m)
        saved.emplace_back(Key("maxGearLevel", m), m + 2);
    // Map 2's places hold 9 while the open map's hold 0, so loading the wrong map's inventory
    // would show up as nines.
    for (int i = 0; i < 3; ++i) {
        saved.emplace_back(ScoreManager::PerMapKey(2, "gearLevelsPerPlace", i),
                           9);  // another map's
        saved.emplace_back(ScoreManager::PerMapKey(1, "gearLevelsPerPlace", i), 0);
    }
    run = Launch(prefs, saved);

    const ScoreManager& s = *ScoreManager::Instance();
    for (const Array& a : arrays) {
        SCOPED_TRACE(a.name);
        // The member pointer picks the array this row describes; a.loaded is resolved before it is
        // applied to s.
        const std::vector<int32_t>& loaded = s.*a.loaded;
        ASSERT_EQ(loaded.size(), static_cast<size_t>(a.count));
        for (int i = 0; i < a.count; ++i)
            EXPECT_EQ(loaded[static_cast<size_t>(i)], a.value(i)) << i;
    }
    EXPECT_EQ(s.gearLevelsPerPlace, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(s.maxGearLevel, 5);
    // The highest level over all maps comes from the last map's key, m + 2 with m = maps, and not
    // from the separate value 5.
    EXPECT_EQ(s.maxGearLevelAmongAllLevels, maps + 2);
    EXPECT_EQ(s.unlockedLastLevel, maps);
    // Runs after the board has started and saved. The -1 default also catches a key that was
    // dropped, which would otherwise pass for a saved 0.
    for (const auto& [key, value] : saved)
        EXPECT_EQ(prefs.GetInt(key, -1), value) << key;
}
