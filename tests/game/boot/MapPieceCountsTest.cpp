/*
 * Checks the stored record of piece counts per classic map against the map templates, and checks
 * that the boot takes its counts from that record without parsing the templates. The boot leaves
 * its result in the backup manager's length lists; the helpers here bring record, templates and
 * boot result into one comparable shape. When the record cannot be used, the same lists must come
 * out of the templates instead. The tests that alter data do so after the splash scene is loaded
 * and before its first frame, since that frame does the counting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/boot/BackupManager.h"
#include "game/boot/BootCheck.h"
#include "game/boot/HeaderNames.h"
#include "game/boot/MapPieceCounts.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::PreferenceStore;
using Rotamint::LevelHelper;
using Rotamint::LevelHelperRepository;
using Rotamint::MapPieceCounts;
using Rotamint::Managers::BackupManager;
using TestSupport::EconomyLaunch;

namespace {

// Index i in each list belongs to map i + 1. The defaulted comparison includes the template names,
// so a side that has no names must be compared with a side whose names are empty too.
struct Counts {
    std::vector<std::string> templates;
    std::vector<int32_t> gears, areas, lines, boxes;
    bool operator==(const Counts&) const = default;
};

// What the classic map templates themselves hold, found by map number among all templates.
Counts FromTemplates(size_t maps) {
    LevelHelperRepository::All();
    Counts c;
    for (size_t m = 1; m <= maps; ++m) {
        // A missing map is reported and skipped, which leaves the lists one entry short and shifts
        // the later maps down, so one gap also shows up as a mismatch in the comparison that
        // follows.
        LevelHelper* map = LevelHelperRepository::GetLevel(static_cast<int>(m));
        if (!map) {
            ADD_FAILURE() << "no single template numbered " << m;
            continue;
        }
        c.templates.push_back(map->GetObject().Name());
        c.gears.push_back(static_cast<int32_t>(map->gearParents.size()));
        c.areas.push_back(static_cast<int32_t>(map->lockedAreas.size()));
        c.lines.push_back(static_cast<int32_t>(map->multiplierParents.size()));
        c.boxes.push_back(static_cast<int32_t>(map->triggerBoxes.size()));
    }
    return c;
}

// The boot keeps no template names, so that list stays empty. The order of the lists must follow
// the order of the fields in Counts, because they are matched by position.
Counts FromBoot(const BackupManager& b) {
    return {{},
            b.levelGearLengths,
            b.levelAreaLengths,
            b.levelMultiplierParentLengths,
            b.levelTriggerBoxLengths};
}

// Returns the runtime's own record by reference, not a copy. That is what lets the broken cases
// below edit it and have the boot of the same runtime see the change.
MapPieceCounts& Record(Engine::Runtime& rt) {
    auto* record = rt.GetResources().GetRecord<MapPieceCounts>(MapPieceCounts::RecordName);
    EXPECT_NE(record, nullptr);
    return *record;
}

}  // namespace

// The record is written beside the templates; a template changed without running the generator
// again leaves it stale, which this catches.
TEST(MapPieceCounts, TheShippedRecordAgreesWithTheMapTemplates) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    const MapPieceCounts& record = Record(launch.Runtime());
    ASSERT_TRUE(record.IsWellFormed());
    launch.Splash();
    const size_t events = BackupManager::Instance()->events.size();
    // Event maps live among the same templates but are not in the record, so the two numbers
    // together must account for every template.
    EXPECT_EQ(record.templates.size() + events, LevelHelperRepository::All().size());
    Counts templates = FromTemplates(record.templates.size());
    EXPECT_EQ(templates, (Counts{record.templates, record.gearParents, record.lockedAreas,
                                 record.multiplierParents, record.triggerBoxes}));
}

TEST(MapPieceCounts, TheBootParsesNoClassicMapButTheOneItOpens) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    Engine::Resources& resources = launch.Runtime().GetResources();
    const MapPieceCounts& record = Record(launch.Runtime());
    launch.Splash();
    // Zero folder loads and no loaded template, together with correct counts, prove that the
    // numbers came from the record. A folder load would have parsed all the maps at once.
    EXPECT_EQ(resources.FolderLoads(MapPieceCounts::Folder), 0);
    for (const std::string& name : record.templates)
        EXPECT_FALSE(resources.IsLoaded("LEVELS/" + name)) << name;
    EXPECT_EQ(FromBoot(*BackupManager::Instance()), (Counts{{},
                                                            record.gearParents,
                                                            record.lockedAreas,
                                                            record.multiplierParents,
                                                            record.triggerBoxes}));

    launch.EnterMain();
    EXPECT_EQ(resources.FolderLoads(MapPieceCounts::Folder), 0);
    EXPECT_TRUE(resources.IsLoaded("LEVELS/Level01"));
    EXPECT_FALSE(resources.IsLoaded("LEVELS/Level02"));
}

TEST(MapPieceCounts, AnUnusableRecordLeavesTheCountToTheTemplates) {
    struct Case {
        const char* name;
        const char* logged;  // empty: nothing is logged
        std::function<void(Engine::Runtime&)> breakIt;
    };
    // The value 99 is a marker: if the boot used a rejected record, it would turn up in the gear
    // counts and break the comparison with the templates.
    const Case cases[] = {
        {"missing", "'MapPieceCounts' is missing",
         [](Engine::Runtime& rt) {
             // Puts a record of another type under the expected name, so a lookup by name and type
             // finds no usable one.
             auto other = std::make_unique<Rotamint::HeaderNames>();
             other->name = "MapPieceCounts";
             rt.GetResources().AddRecord(std::move(other));
         }},
        {"a list too short", "'MapPieceCounts' is malformed",
         [](Engine::Runtime& rt) { Record(rt).gearParents = {99}; }},
        {"a negative count", "'MapPieceCounts' is malformed",
         [](Engine::Runtime& rt) { Record(rt).triggerBoxes[2] = -1; }},
        {"a map left out", "does not name the classic maps",
         [](Engine::Runtime& rt) {
             MapPieceCounts& r = Record(rt);
             // All four lists shrink along with the names, so the record is still consistent in
             // itself and passes the shape check. Only the comparison with the real set of maps,
             // 15 names against 16, can reject it.
             for (auto* list :
                  {&r.gearParents, &r.lockedAreas, &r.multiplierParents, &r.triggerBoxes}) {
                 list->pop_back();
             }
             r.templates.pop_back();
         }},
        {"a template that is not there", "does not name the classic maps",
         [](Engine::Runtime& rt) {
             Record(rt).templates[3] = "Level99";
             Record(rt).gearParents[3] = 99;
         }},
        {"a map template changed in memory", "",
         [](Engine::Runtime& rt) {
             Record(rt).gearParents[0] = 99;  // must not be read
             // Fetching the map brings the templates into memory before the boot counts. From then
             // on the boot must count the live templates, including this removed area, and it does
             // so without a warning.
             LevelHelperRepository::GetLevel(2)->lockedAreas.pop_back();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceStore prefs;
        EconomyLaunch launch(prefs);
        Engine::Runtime& rt = launch.Runtime();
        Engine::LogCapture log;
        ASSERT_TRUE(rt.LoadSceneNow("Splash"));
        c.breakIt(rt);
        rt.Frame();
        EXPECT_FALSE(Rotamint::BootCheck::Failed()) << Rotamint::BootCheck::Reason();
        const BackupManager& b = *BackupManager::Instance();
        // The expected counts are read after the boot, so they include any change a case made to a
        // template. Their length follows the boot's own list, and the check for 16 keeps two empty
        // results from passing as equal.
        Counts expected = FromTemplates(b.levelGearLengths.size());
        expected.templates.clear();
        EXPECT_EQ(b.levelGearLengths.size(), 16u);
        EXPECT_EQ(FromBoot(b), expected);
        if (*c.logged)
            EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, c.logged));
        else
            EXPECT_FALSE(log.Contains("MapPieceCounts"));
    }
}
