/*
 * Checks the data that is built at boot and kept across scenes: board piece counts, rival names,
 * tutorial state, live event numbers, coin probability rows and the main thread queue. Each test
 * makes its own PreferenceStore, writes saved values to it where needed, and only then launches,
 * because the boot objects take their starting state from it. Most tests go through Splash(); the
 * one that changes the name pool loads the scene and runs the frame itself, to get in between the
 * two steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/boot/BackupManager.h"
#include "game/boot/CoinInstantiateProbabilitiesSortGame.h"
#include "game/boot/CoinProbabilitiesManager.h"
#include "game/boot/DiamondValues.h"
#include "game/boot/SelectedNames.h"
#include "game/core/MainThreadDispatcher.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::PreferenceStore;
using Rotamint::LevelHelper;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::CoinProbabilitiesManager;
using TestSupport::EconomyLaunch;

TEST(BackupManager, CountsTheBoardPiecesOfEveryClassicMapInMapOrder) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Splash();
    const BackupManager& b = *BackupManager::Instance();
    // One entry per classic map, 16 in all, with entry 0 for the first map. The other length lists
    // use the same index, so they must stay equally long.
    EXPECT_EQ(b.levelGearLengths, (std::vector<int32_t>{28, 30, 30, 32, 32, 34, 34, 36, 36, 36, 38,
                                                        38, 40, 40, 40, 42}));
    EXPECT_EQ(b.levelAreaLengths,
              (std::vector<int32_t>{4, 4, 4, 5, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7}));
    EXPECT_EQ(b.levelMultiplierParentLengths.size(), 16u);
    EXPECT_EQ(b.levelMultiplierParentLengths[0], 8);
    EXPECT_EQ(b.levelTriggerBoxLengths.size(), 16u);
    EXPECT_EQ(b.events.size(), 4u);
    EXPECT_EQ(b.maxGearSpeed, 500);
    ASSERT_EQ(b.gearSpritesArray.size(), 70u);  // the sprite of level L is entry L - 1
    EXPECT_EQ(b.gearSpritesArray[69].name, "Gears/gear_70");
    const Engine::EngineSettings& settings = launch.Runtime().Settings();
    EXPECT_EQ(settings.gravity.z, 19.62f);
    EXPECT_EQ(settings.targetFrameRate, 60);
    EXPECT_FALSE(settings.multiTouchEnabled);
}

TEST(BackupManager, DrawsRivalNamesForBothBoardsOnceARun) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Splash();
    const BackupManager& b = *BackupManager::Instance();
    const auto& classic = b.selectedNamesScObject->selectedNames;
    const auto& live = b.selectedNamesScObjectLiveEvent->selectedNames;
    ASSERT_EQ(classic.size(), 101u);
    ASSERT_EQ(live.size(), 202u);
    // A set as large as the list means that no rival appears twice on the classic board. The live
    // list is not checked for repeats.
    EXPECT_EQ(std::set<std::string>(classic.begin(), classic.end()).size(), 101u);
    // The limit is tested on the live names only, but the next loop finds each classic name among
    // them, so it holds for both boards.
    for (const std::string& name : live)
        EXPECT_LE(BackupManager::Utf16Length(name), 12u) << name;
    for (const std::string& name : classic) {
        EXPECT_NE(std::find(live.begin(), live.end(), name), live.end()) << name;
    }

    // A map switch reloads the main scene; the kept boot data is not built again.
    std::vector<std::string> before = classic;
    launch.EnterMain();
    launch.EnterMain();
    EXPECT_EQ(BackupManager::Instance(), &b);
    EXPECT_EQ(b.selectedNamesScObject->selectedNames, before);
    EXPECT_EQ(b.levelGearLengths.size(), 16u);
}

TEST(BackupManager, APoolOfExactly101ShortNamesIsDrawnWhole) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    // Loads the scene without running a frame. The names are drawn in the first frame after it,
    // which leaves room here to edit the pool.
    ASSERT_TRUE(launch.Runtime().LoadSceneNow("Splash"));
    BackupManager& b = *BackupManager::Instance();
    std::erase_if(b.names, [](const std::string& n) { return BackupManager::Utf16Length(n) > 12; });
    // Leaves exactly as many usable names as the classic board takes, so a draw that skips or
    // repeats one cannot match the pool. This relies on at least 101 short names being left, since
    // resize() would otherwise fill up with empty strings.
    b.names.resize(101);
    b.names.push_back("Überlanger-Name");  // 15 units: left out
    // Stops one before the end to leave out the long name just added, which must not be drawn.
    std::set<std::string> pool(b.names.begin(), b.names.end() - 1);
    launch.Runtime().Frame();
    const auto& classic = b.selectedNamesScObject->selectedNames;
    EXPECT_EQ(std::set<std::string>(classic.begin(), classic.end()), pool);
}

// Neither bytes nor characters are counted. The ë takes two bytes in UTF-8 but one unit, and the
// wrench takes four bytes but two units, so "Gear" plus the wrench is 4 + 2 = 6.
TEST(BackupManager, NameLengthCountsUtf16Units) {
    EXPECT_EQ(BackupManager::Utf16Length("Mabel"), 5u);
    EXPECT_EQ(BackupManager::Utf16Length("Zoë"), 3u);
    EXPECT_EQ(BackupManager::Utf16Length("Gear\xF0\x9F\x94\xA7"),
              6u);  // a wrench: a surrogate pair
}

TEST(BackupManager, TheTutorialCountsAsFinishedPastItsFourthStepOrWhenSwitchedOff) {
    struct Case {
        int saved;
        const char* off;
        int expected;
    };
    // Saved step 3 is left alone, while step 4 is moved on to 7. With the remote switch on, even
    // an untouched tutorial at 0 becomes 7.
    const Case cases[] = {{3, "false", 3}, {4, "false", 7}, {0, "true", 7}};
    for (const Case& c : cases) {
        PreferenceStore prefs;
        prefs.SetInt("tutorialPhase", c.saved);
        EconomyLaunch launch(prefs, 7, {{"isTutorialOff", c.off}});
        launch.Splash();
        EXPECT_EQ(prefs.GetInt("tutorialPhase"), c.expected) << c.saved << " " << c.off;
    }
}

TEST(BackupManager, TheCurrentLiveEventTakesMapNumberZero) {
    PreferenceStore prefs;
    prefs.SetInt("currentEventLevel", 2);
    EconomyLaunch launch(prefs);
    launch.Splash();
    BackupManager& b = *BackupManager::Instance();
    b.UpdateEventIndexes();
    std::vector<int32_t> numbers;
    for (const auto& e : b.events)
        numbers.push_back(e->levelIndex);
    // Saved level 2 picks the template at index 2, which gets number 0, while the other three get
    // -1.
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, -1, 0, -1}));
    // With four templates the valid indexes are 0 to 3, so 4 is the first one outside. The call
    // has to return before it resets the numbers, or the 0 at index 2 would be lost.
    b.currentEventLevel = 4;  // beyond the templates: nothing changes
    b.UpdateEventIndexes();
    EXPECT_EQ(b.events[2]->levelIndex, 0);
}

TEST(CoinProbabilitiesManager, CopiesTheNineRowsAndTheIncomeThresholds) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Splash();
    const CoinProbabilitiesManager& c = *CoinProbabilitiesManager::Instance();
    ASSERT_EQ(c.coinProbabilities.size(), 9u);
    for (int r = 0; r < 9; ++r) {
        const auto& row = c.coinProbabilities[static_cast<size_t>(r)];
        ASSERT_EQ(row.size(), 15u);
        // Only the first 15 values of the source row are compared, which is the width of each
        // copied row.
        EXPECT_EQ(row, std::vector<int32_t>(c.probabilities->Row(r).begin(),
                                            c.probabilities->Row(r).begin() + 15));
    }
    EXPECT_EQ(c.incomeValues, c.incomeValuesSc->diamondValueArray);
}

// Work handed to the main thread is run by the dispatcher kept with the boot data, in every
// scene after the splash.
TEST(BackupManager, TheKeptBootObjectDrainsTheMainThreadQueue) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Main();
    Core::Threading::ActionQueue& queue = Core::Threading::MainThreadDispatcher::ExecutionQueue();
    int ran = 0;
    // The inner lambda is queued on the other thread but not run there. join() makes sure it is in
    // the queue before the frame starts, and the counter is only touched when the queue is
    // drained.
    std::thread([&] { queue.Enqueue([&ran] { ++ran; }); }).join();
    launch.Runtime().Frame();
    EXPECT_EQ(ran, 1);
    launch.EnterMain();
    // Queued after the scene change, so it runs only if the dispatcher has survived the switch. A
    // total of 2 also shows that the first item was not run again.
    queue.Enqueue([&ran] { ++ran; });
    launch.Runtime().Frame();
    EXPECT_EQ(ran, 2);
}
