/*
 * Writes a saved board into the preference store and launches the game on it, so that a test
 * begins with its gears already in place. The constructor fills the store and calls Start, which
 * runs the splash, makes any event or main gear changes and then enters the main scene. Relaunch
 * goes through Start again on the same store. The gear lookups read the live board through its
 * singleton, so they need a launch that has entered the main scene.
 */
#include "tests/game/board/BoardLaunch.h"

#include <gtest/gtest.h>

#include "game/board/GearPlace.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/board/MainGear.h"
#include "game/board/OutsideGear.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"

namespace TestSupport {

using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;

namespace {

// The maps' slot counts as the map pack lays them out.
constexpr int32_t SlotCounts[] = {28, 30, 30, 32, 32, 34, 34, 36, 36, 36, 38, 38, 40, 40, 40, 42};

// Looks at direct children only and returns the first gear found.
Rotamint::OutsideGear* GearUnder(const Engine::Object* parent) {
    if (!parent)
        return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        if (auto* gear = parent->Child(i).GetComponent<Rotamint::OutsideGear>())
            return gear;
    }
    return nullptr;
}

}  // namespace

// Sums the counts of the maps before this one: map 1 gives 0 and map 3 gives 28 + 30 = 58. The
// highest map it can take is 17, which sums the whole table.
int32_t BoardLaunch::SlotOffset(int32_t map) {
    int32_t offset = 0;
    for (int32_t m = 1; m < map; ++m)
        offset += SlotCounts[m - 1];
    return offset;
}

BoardLaunch::BoardLaunch(const BoardSave& save, const EconomyLaunch::Remote& remoteValues,
                         bool stillMainGears)
    : remote(remoteValues), eventBoard(save.map == 0) {
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"})
        prefs.SetInt(marker, 1);
    prefs.SetInt("tutorialPhase", 7);
    prefs.SetInt("openLevel", save.map);
    // Entry i counts the gears of level i + 1, so a slot's level must be 1 to 70: a level 3 gear
    // raises entry 2.
    std::vector<int32_t> counts(70, 0);
    // Classic maps share one flat key range, so slot 4 of map 2 is stored at 28 + 4 = 32. Event
    // slots have their own key and start at 0.
    const int32_t offset = save.map > 0 ? SlotOffset(save.map) : 0;
    const char* slotKey = save.map > 0 ? "gearLevelsPerParent" : "gearLevelsPerParentLiveEvent";
    for (const auto& [slot, level] : save.slots) {
        prefs.SetInt(ScoreManager::IndexedKey(slotKey, offset + slot), level);
        counts[static_cast<size_t>(level - 1)] += 1;
    }
    for (size_t i = 0; i < save.places.size(); ++i) {
        prefs.SetInt(ScoreManager::PerMapKey(save.map, "gearLevelsPerPlace", static_cast<int>(i)),
                     save.places[i]);
        // A place holding 0 is written to the store but counts as no gear.
        if (save.places[i] > 0)
            counts[static_cast<size_t>(save.places[i] - 1)] += 1;
    }
    for (size_t i = 0; i < counts.size(); ++i)
        prefs.SetInt(ScoreManager::IndexedKey("gearsPerLevel_count", static_cast<int64_t>(i)),
                     counts[i]);
    Start(stillMainGears);
}

void BoardLaunch::Relaunch(bool stillMainGears, const std::function<void()>& beforeBoardStarts) {
    // The old launch must be gone before Start builds the next one, or two would be alive on the
    // same store.
    launch.reset();
    Start(stillMainGears, beforeBoardStarts);
}

void BoardLaunch::Start(bool stillMainGears, const std::function<void()>& beforeBoardStarts) {
    launch = std::make_unique<EconomyLaunch>(prefs, 7, remote);
    launch->Splash();
    // The splash builds the income table a moment after it starts.
    Rt().RunSeconds(0.2);
    // A cold start leaves the live event for the last map; a test of the event board enters
    // it again, whose template answers to map 0.
    if (eventBoard) {
        // This has to follow the splash, which moves the open level, and come before the main
        // scene is entered.
        prefs.SetInt("openLevel", 0);
        BackupManager::Instance()->UpdateEventIndexes();
    }
    // The board is cloned from its template, whose main gears then stand still too.
    if (stillMainGears) {
        for (Rotamint::LevelHelper* map : Rotamint::LevelHelperRepository::All()) {
            for (Rotamint::MainGear* gear :
                 map->GetObject().GetComponentsInChildren<Rotamint::MainGear>(true))
                gear->rotateSpeed = 0;
        }
    }
    launch->EnterMain(false);
    if (beforeBoardStarts)
        beforeBoardStarts();
    // The hook above sees the board made but not yet started; these frames start it.
    Rt().RunFrames(2);
}

ScoreManager& BoardLaunch::Score() {
    return *ScoreManager::Instance();
}

Rotamint::LevelHelper& BoardLaunch::Board() {
    return *Rotamint::LevelHelper::Instance();
}

// A slot past the end and a slot without a gear both give null.
Rotamint::OutsideGear* BoardLaunch::GearOn(size_t slot) {
    return slot < Board().gearParents.size() ? GearUnder(Board().gearParents[slot].Get()) : nullptr;
}

Rotamint::OutsideGear* BoardLaunch::GearAtPlace(size_t place) {
    const auto& places = Board().gearPlaceParents;
    return place < places.size() && places[place] ? GearUnder(places[place]->gearParent.Get())
                                                  : nullptr;
}

// Works on the live board, where all three speeds are cleared, while Start clears only rotateSpeed
// on the templates.
void BoardLaunch::StopMainGears() {
    for (const auto& ref : Board().mainGears) {
        if (Rotamint::MainGear* gear = ref.Get())
            gear->rotateSpeed = gear->startSpeed = gear->currentSpeed = 0;
    }
}

}  // namespace TestSupport
