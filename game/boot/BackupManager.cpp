/*
 * Sets up the data that lasts for the whole run, in two stages. The wake settles which instance is
 * kept and applies the engine settings. The start then fills the per-map piece counts, from the
 * prepared record if it can be used and otherwise from the templates, and checks the configuration
 * before it reads preferences, draws rival names and shuffles them. A failed check reports through
 * BootCheck and ends the start early, so the later steps can rely on what was checked.
 * UpdateEventIndexes is separate and depends on events and currentEventLevel being set.
 */
#include "game/boot/BackupManager.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/boot/ABManager.h"
#include "game/boot/BootCheck.h"
#include "game/boot/GearSprites.h"
#include "game/boot/HeaderNames.h"
#include "game/boot/MapPieceCounts.h"
#include "game/boot/SelectedNames.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint::Managers {
namespace {

constexpr std::string_view Tag = "BackupManager";
constexpr std::string_view MapFolder = MapPieceCounts::Folder;
constexpr std::string_view PieceCountsRecord = MapPieceCounts::RecordName;

ENGINE_NEEDS_RESOURCE(Record, "MapPieceCounts", "the boot's count of the maps' pieces");

}  // namespace

BackupManager* BackupManager::Instance() {
    return Engine::InstanceOf<BackupManager>().Get();
}

// With counts {3, 5, 2}, maps = 2 gives 8, which is where the third map's block starts. Zero maps
// gives 0, and a number past the end gives the total instead of reading out of range.
int32_t BackupManager::SumOfFirst(const std::vector<int32_t>& counts, size_t maps) {
    int32_t sum = 0;
    for (size_t i = 0; i < maps && i < counts.size(); ++i)
        sum += counts[i];
    return sum;
}

// Counts lead bytes only, so it expects well-formed UTF-8: a two-byte "é" counts 1 and a four-byte
// emoji counts 2.
size_t BackupManager::Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80)
            continue;                // continuation byte
        units += c >= 0xF0 ? 2 : 1;  // four-byte sequences are surrogate pairs
    }
    return units;
}

void BackupManager::OnWake() {
    Engine::Ref<BackupManager>& instance = Engine::InstanceOf<BackupManager>();
    // A second copy, as when the splash scene is loaded again, removes its own object and returns
    // before it can replace the kept instance or touch the settings.
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
    GetRuntime().KeepAcrossLoads(GetObject());
    Engine::EngineSettings& settings = GetRuntime().Settings();
    settings.gravity = {0, 0, 19.62f};
    settings.targetFrameRate = 60;
    settings.multiTouchEnabled = false;
}

void BackupManager::OnStart() {
    // A duplicate turned away in OnWake must not count, draw names or write preferences if its
    // start still runs.
    if (Instance() != this)
        return;
    // The order matters: the counts come first, and either failure has already asked the
    // application to quit, so the fields below keep their defaults.
    if (!CountBoardPieces() || !CheckConfiguration())
        return;

    const ABManager* ab = ABManager::Instance();
    maxGearSpeed = ab && ab->isx2ClickBarOn ? 400 : 500;
    Engine::PreferenceStore& prefs = Prefs();
    isBoughtExtraPlaceSlot = prefs.GetInt("isBoughtExtraPlaceSlots", 0) == 1;
    isBoughtRemoveAds = prefs.GetInt("isRemovedAds", 0) == 1;
    currentEventLevel = prefs.GetInt("currentEventLevel", 0);
    if (gearSpritesScObject)
        gearSpritesArray = gearSpritesScObject->gearSprites;

    // A record with more than 100 names counts as already drawn and keeps its rivals; one with 100
    // or fewer gets a new draw. CheckConfiguration uses the same limit to decide whether the pool
    // must be large enough, so change both together.
    if (selectedNamesScObject && selectedNamesScObject->selectedNames.size() <= 100) {
        DrawNames(*selectedNamesScObject);
    }
    if (selectedNamesScObjectLiveEvent &&
        selectedNamesScObjectLiveEvent->selectedNames.size() <= 100) {
        DrawNames(*selectedNamesScObjectLiveEvent);
    }
    // The shuffle runs after the draw and on each start, so kept lists change their order a little
    // too.
    if (selectedNamesScObject)
        ShufflePairs(*selectedNamesScObject);
    if (selectedNamesScObjectLiveEvent)
        ShufflePairs(*selectedNamesScObjectLiveEvent);

    // A saved phase of 4 or more becomes 7, while 0 to 3 stay as they are unless the tutorial is
    // switched off.
    if (prefs.GetInt("tutorialPhase", 0) > 3 || (ab && ab->isTutorialOff)) {
        prefs.SetInt("tutorialPhase", 7);
    }
}

// The classic maps are the templates that are not live events, numbered 1 to N without gaps.
bool BackupManager::CountBoardPieces() {
    if (const MapPieceCounts* counts = RecordedCounts()) {
        // The four lists run in parallel: entry 0 belongs to map 1, which is the order SumOfFirst
        // relies on.
        levelGearLengths = counts->gearParents;
        levelAreaLengths = counts->lockedAreas;
        levelMultiplierParentLengths = counts->multiplierParents;
        levelTriggerBoxLengths = counts->triggerBoxes;
        return true;
    }
    return CountFromTemplates();
}

// The record stands in for the templates only while it can describe them: once one of the
// classic maps' templates is in memory (code may have changed it since) the templates are
// counted, and a record that names other maps than the folder holds is stale.
const MapPieceCounts* BackupManager::RecordedCounts() const {
    Engine::Resources& resources = GetRuntime().GetResources();
    const auto* counts = resources.GetRecord<MapPieceCounts>(PieceCountsRecord);
    if (!counts || !counts->IsWellFormed()) {
        Engine::Log::Warning(Tag, std::string("the record '") + std::string(PieceCountsRecord) +
                                      (counts ? "' is malformed" : "' is missing") +
                                      "; the board pieces are counted from the map templates");
        return nullptr;
    }
    const std::string prefix = std::string(MapFolder) + "/";
    // Returns null without a warning, since the record itself is not at fault here.
    if (resources.FolderLoads(MapFolder) > 0 ||
        std::any_of(counts->templates.begin(), counts->templates.end(),
                    [&](const std::string& t) { return resources.IsLoaded(prefix + t); })) {
        return nullptr;
    }
    // The binary search below needs these names in ascending order; unsorted names could make a
    // good record look stale.
    std::vector<std::string> names = resources.FolderNames(MapFolder);
    // With 20 recorded templates and 4 events the folder must hold 24 names. The size test catches
    // added or removed maps, and the name search catches a renamed one that leaves the number
    // unchanged.
    bool matches = names.size() == counts->templates.size() + events.size();
    for (const std::string& name : counts->templates)
        matches = matches && std::binary_search(names.begin(), names.end(), name);
    if (!matches) {
        Engine::Log::Warning(Tag, std::string("the record '") + std::string(PieceCountsRecord) +
                                      "' does not name the classic maps of the folder '" +
                                      std::string(MapFolder) +
                                      "'; the board pieces are counted from the map templates");
        return nullptr;
    }
    return counts;
}

bool BackupManager::CountFromTemplates() {
    // The count reads the whole folder, so every map number is searched among all templates.
    int n = LevelHelperRepository::LevelHelperCount() - static_cast<int>(events.size());
    // The templates are gathered before any length is stored, so a missing map number returns
    // false with the four count lists still untouched.
    std::vector<LevelHelper*> maps;
    for (int map = 1; map <= n; ++map) {
        LevelHelper* helper = LevelHelperRepository::GetLevel(map);
        if (!helper) {
            BootCheck::Fail("LEVELS", "there must be exactly one map template numbered " +
                                          std::to_string(map) + " (of " + std::to_string(n) + ")");
            return false;
        }
        maps.push_back(helper);
    }
    for (LevelHelper* m : maps)
        levelGearLengths.push_back(static_cast<int32_t>(m->gearParents.size()));
    for (LevelHelper* m : maps)
        levelAreaLengths.push_back(static_cast<int32_t>(m->lockedAreas.size()));
    for (LevelHelper* m : maps) {
        levelMultiplierParentLengths.push_back(static_cast<int32_t>(m->multiplierParents.size()));
    }
    for (LevelHelper* m : maps)
        levelTriggerBoxLengths.push_back(static_cast<int32_t>(m->triggerBoxes.size()));
    return true;
}

bool BackupManager::CheckConfiguration() {
    if (events.size() > MaxLiveEvents) {
        BootCheck::Fail("BackupManager.events",
                        std::to_string(events.size()) +
                            " live-event templates, but the live-event lists of "
                            "the remote values hold " +
                            std::to_string(MaxLiveEvents));
        return false;
    }
    // An empty entry is refused here because it would still take up an event number while having
    // no template to show for it.
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i]) {
            BootCheck::Fail("BackupManager.events",
                            "entry " + std::to_string(i) + " is not a map template");
            return false;
        }
    }
    // A missing title record passes and spare titles are allowed; only a record with fewer titles
    // than events stops the boot.
    if (headerNamesForLiveEvent &&
        headerNamesForLiveEvent->headerNamesArray.size() < events.size()) {
        BootCheck::Fail(
            headerNamesForLiveEvent->name,
            "holds " + std::to_string(headerNamesForLiveEvent->headerNamesArray.size()) +
                " live-event titles for " + std::to_string(events.size()) + " live events");
        return false;
    }
    size_t shortNames =
        static_cast<size_t>(std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return Utf16Length(n) <= MaxNameLength;
        }));
    // The pool is checked only when OnStart is going to draw from it; if both records already hold
    // over 100 names, a small pool is accepted.
    bool drawsAny = (selectedNamesScObject && selectedNamesScObject->selectedNames.size() <= 100) ||
                    (selectedNamesScObjectLiveEvent &&
                     selectedNamesScObjectLiveEvent->selectedNames.size() <= 100);
    if (drawsAny && shortNames < DrawnNames) {
        BootCheck::Fail("BackupManager.names",
                        "the rival name pool holds " + std::to_string(shortNames) +
                            " names of at most " + std::to_string(MaxNameLength) + " characters; " +
                            std::to_string(DrawnNames) + " are drawn");
        return false;
    }
    return true;
}

void BackupManager::DrawNames(SelectedNames& record) {
    // Shortens the pool itself, not a copy, so names that are too long are gone for the rest of
    // the run.
    std::erase_if(names, [](const std::string& n) { return Utf16Length(n) > MaxNameLength; });
    removedClonNames = names;
    Engine::Random& random = GetRuntime().Rand();
    // Draws without putting back: each pick is erased from the working copy, so one pool entry
    // cannot come up twice in a draw, though a text listed twice in the pool can. The empty test
    // keeps Range from being asked for an index into nothing.
    for (size_t k = 0; k < DrawnNames && !removedClonNames.empty(); ++k) {
        size_t pick =
            static_cast<size_t>(random.Range(0, static_cast<int>(removedClonNames.size())));
        selectedNames.push_back(removedClonNames[pick]);
        removedClonNames.erase(removedClonNames.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    record.selectedNames = selectedNames;
}

void BackupManager::ShufflePairs(SelectedNames& record) {
    std::vector<std::string>& list = record.selectedNames;
    Engine::Random& random = GetRuntime().Rand();
    // Visits neighbouring pairs (0,1), (2,3) and so on. For 101 names i runs from 1 to 99, giving
    // 50 pairs, and the last name stays in place.
    for (size_t i = 1; i + 1 < list.size(); i += 2) {
        // With the upper bound left out, 81 to 100 pass: 20 of 101 values, so about one pair in
        // five swaps and no name moves more than one place.
        if (random.Range(0, 101) > 80)
            std::swap(list[i - 1], list[i]);
    }
}

void BackupManager::UpdateEventIndexes() {
    // With no events at all, every level fails this test, so the lookup below cannot go out of
    // range.
    if (currentEventLevel < 0 || static_cast<size_t>(currentEventLevel) >= events.size()) {
        KestruneSDK::KestruneLog::LogError(
            Tag, "current live event " + std::to_string(currentEventLevel) + " is not among the " +
                     std::to_string(events.size()) +
                     " event templates; the map numbers are left as they are");
        return;
    }
    // Clears all the events first and marks the current one afterwards; the other way round would
    // wipe the mark. With four events and level 2 the indexes end as -1, -1, 0, -1.
    for (auto& e : events) {
        if (LevelHelper* helper = e.Get())
            helper->levelIndex = -1;
    }
    if (LevelHelper* current = events[static_cast<size_t>(currentEventLevel)].Get())
        current->levelIndex = 0;
}

// Lists only the fields supplied from outside; the counts, the drawn names and the purchase flags
// are left out because OnStart works them out.
void BackupManager::Describe(Engine::Fields<BackupManager>& f) {
    using B = BackupManager;
    f("gearSpritesScObject", &B::gearSpritesScObject)("names", &B::names)(
        "selectedNamesScObject", &B::selectedNamesScObject)("selectedNamesScObjectLiveEvent",
                                                            &B::selectedNamesScObjectLiveEvent)(
        "headerNamesForLiveEvent", &B::headerNamesForLiveEvent)("events", &B::events);
}

ENGINE_REGISTER_COMPONENT(BackupManager, "BackupManager");

}  // namespace Rotamint::Managers
