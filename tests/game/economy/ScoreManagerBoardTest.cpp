#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LockedArea.h"
#include "game/board/OutsideGear.h"
#include "game/board/RotateParent.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/EconomyHarness.h"
#include "tests/support/game/PlayHarness.h"

using Engine::PreferenceStore;
using Rotamint::LevelHelper;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::AchievementManager;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

// A launch on a seeded save with analytics queued and the HUD recorded.
struct Game {
    PreferenceStore prefs;
    std::unique_ptr<EconomyLaunch> launch;
    KestruneSDK::KestruneCore* core = nullptr;
    TestSupport::HudRecorder* hud = nullptr;

    explicit Game(const TestSupport::SavedBoard& board = {}) {
        TestSupport::SeedSave(prefs, board);
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Splash();
        core = &TestSupport::AddAnalytics(launch->Runtime());
        launch->EnterMain();
        hud = &TestSupport::InstallHud(launch->Runtime());
    }
    ScoreManager& Score() { return *ScoreManager::Instance(); }
    std::vector<TestSupport::SentEvent> Sent(std::string_view type) {
        return TestSupport::SentEvents(*core, type);
    }
};

}  // namespace

TEST(ScoreManagerBoard, BuyingAMapChargesOnceAndOnlyWhenMoneyAllows) {
    struct Case {
        const char* name;
        bool enoughMoney;
        bool boughtBefore;
        bool result;
        size_t unlockEvents;
    };
    const Case cases[] = {
        {"one short of the price", false, false, false, 0},
        {"exactly the price", true, false, true, 1},
        {"already bought", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        ScoreManager& score = game.Score();
        const double cost = static_cast<double>(ABManager::Instance()->nextLevelCosts.at(1));
        // Money relative to the price of map 2: one short, or exactly the price.
        score.money = c.enoughMoney ? cost : cost - 1;
        if (c.boughtBefore) {
            score.isIndexedLevelUnlocked[1] = 1;
            game.prefs.SetInt("isIndexedLevelUnlocked1", 1);
        }
        const double before = score.money;
        EXPECT_EQ(score.UnlockSpecifiedLevel(1), c.result);
        double expectedMoney = c.result && !c.boughtBefore ? before - cost : before;
        EXPECT_EQ(score.money, expectedMoney);
        EXPECT_EQ(game.Sent("map_unlocked").size(), c.unlockEvents);
        bool charged = c.result && !c.boughtBefore;
        EXPECT_EQ(game.Sent("level_completed").size(), charged ? 1u : 0u);
        EXPECT_EQ(game.prefs.HasKey("isNextLevelUnlocked"), charged);
        EXPECT_EQ(game.prefs.HasKey("level1completed"), charged);
        if (charged) {
            auto unlocked = game.Sent("map_unlocked");
            EXPECT_EQ(unlocked[0].level, 2);
            EXPECT_EQ(unlocked[0].params["current_map"], "1");
            EXPECT_EQ(game.prefs.GetInt("isIndexedLevelUnlocked1"), 1);
            EXPECT_EQ(game.Sent("level_started").back().level, 2);
        }
    }
}

TEST(ScoreManagerBoard, AMapPricedBelowZeroIsNotBoughtAndPaysNothing) {
    Game game;
    ScoreManager& score = game.Score();
    ABManager::Instance()->nextLevelCosts.at(1) = -500;
    score.money = 100;
    EXPECT_FALSE(score.UnlockSpecifiedLevel(1));
    EXPECT_EQ(score.money, 100);
    EXPECT_EQ(score.isIndexedLevelUnlocked[1], 0);
    EXPECT_TRUE(game.Sent("map_unlocked").empty());
}

TEST(ScoreManagerBoard, HighestLevelIsWrittenForTheMapAndMayOpenTheGearOffer) {
    Game game;
    ScoreManager& score = game.Score();
    ABManager::Instance()->gearKeepItOfferStartLevel = 10;
    score.maxGearLevel = 9;

    score.CheckMaxLevel(7, false);
    EXPECT_EQ(game.prefs.GetInt("maxGearLevel1"), 9);  // written even when unchanged
    EXPECT_EQ(game.prefs.GetInt("maxGearLevel"), 9);   // map 1's own key in step
    EXPECT_EQ(game.hud->calls.size(), 0u);

    score.CheckMaxLevel(12, false);  // a new gear: no offer
    EXPECT_EQ(score.maxGearLevel, 12);
    EXPECT_EQ(game.hud->calls.size(), 0u);
    EXPECT_EQ(game.prefs.GetInt("maxGearLevelAmongAllLevels"), 12);

    // A merge above the offer's start level opens the "Keep It" offer, never "Extra Gear".
    score.CheckMaxLevel(13, true);
    EXPECT_EQ(game.hud->calls, std::vector<std::string>{"GearOfferPopUpOpen"});
    score.CheckMaxLevel(13, true);  // not above the highest: nothing opens
    EXPECT_EQ(game.hud->Count("GearOfferPopUpOpen"), 1);
}

TEST(ScoreManagerBoard, AMergeIsCountedSavedAndReported) {
    Game game;
    ScoreManager& score = game.Score();
    TestSupport::MissionLog missions;
    missions.Attach(*AchievementManager::Instance());
    const int merges = score.totalMerge;

    score.IncreaseMergeCounter(5);
    EXPECT_EQ(score.totalMerge, merges + 1);
    EXPECT_EQ(game.prefs.GetInt("totalMerge"), merges + 1);
    EXPECT_EQ(missions.events, std::vector<std::string>{"merge"});
    auto upgrade = game.Sent("upgrade");
    ASSERT_EQ(upgrade.size(), 1u);
    EXPECT_EQ(upgrade[0].params["upgrade_name"], "merge");
    EXPECT_EQ(upgrade[0].params["value"], "5");
    EXPECT_EQ(upgrade[0].params["merge_count"], std::to_string(merges + 1));
    EXPECT_EQ(upgrade[0].params["current_map"], "1");
}

TEST(ScoreManagerBoard, UnlocksMarkTheFlatFlagOfTheOpenMapAndRewriteTheArray) {
    // Map 2's areas follow map 1's in the flat array.
    Game game({.map = 2});
    ScoreManager& score = game.Score();
    LevelHelper& map = *LevelHelper::Instance();
    ASSERT_EQ(map.levelIndex, 2);
    ASSERT_GE(map.lockedAreas.size(), 2u);
    const int32_t offset = BackupManager::Instance()->levelAreaLengths.at(0);

    score.UnlockArea(map.lockedAreas[1].Get());
    EXPECT_EQ(score.isLockedAreaUnlocked.at(static_cast<size_t>(offset + 1)), 1);
    EXPECT_EQ(game.prefs.GetInt("isLockedAreaUnlocked" + std::to_string(offset + 1)), 1);

    // An area of no map here changes nothing, but the keys are written all the same.
    game.prefs.DeleteKey("isLockedAreaUnlocked0");
    Engine::Object& stray = game.launch->Runtime().CreateObject("Stray");
    auto& other = stray.AddComponent<Rotamint::LockedArea>();
    std::vector<int32_t> before = score.isLockedAreaUnlocked;
    score.UnlockArea(&other);
    EXPECT_EQ(score.isLockedAreaUnlocked, before);
    EXPECT_TRUE(game.prefs.HasKey("isLockedAreaUnlocked0"));
}

TEST(ScoreManagerBoard, TapsAreCountedPerKindOfMap) {
    Game game;
    ScoreManager& score = game.Score();
    score.Tapped();
    score.Tapped();
    EXPECT_EQ(game.prefs.GetInt("totalTapCounter"), 2);
    score.isInEvent = true;
    score.Tapped();
    EXPECT_EQ(game.prefs.GetInt("totalTapCounterOnLiveEvent"), 1);
    EXPECT_EQ(game.prefs.GetInt("totalTapCounter"), 2);
}

namespace {

bool Lists(const ScoreManager& score, const Engine::Object& anchor) {
    for (const auto& ref : score.rotatingGears) {
        const auto* gear = ref.Get();
        if (gear && gear->GetObject().Parent() == &anchor)
            return true;
    }
    return false;
}

}  // namespace

TEST(ScoreManagerBoard, TurningFollowsOccupiedSlotsFromTheStartOnly) {
    // Map 1's top row: A (slot 0, under the main gear), B, an empty C, D linked to C alone.
    Game game({.slots = {{0, 1}, {1, 2}, {3, 4}}});
    ScoreManager& score = game.Score();
    LevelHelper& map = *LevelHelper::Instance();
    score.CheckRotatingGears();
    EXPECT_EQ(score.rotatingGears.size(), 2u);
    EXPECT_TRUE(Lists(score, *map.gearParents[0].Get()));
    EXPECT_TRUE(Lists(score, *map.gearParents[1].Get()));
    EXPECT_FALSE(Lists(score, *map.gearParents[3].Get()));
}

TEST(ScoreManagerBoard, TheTurningGearsFollowEachChangeOfTheBoardBetweenTwoWalks) {
    // As above; the main gear asks at every tooth, so a walk may be answered from the last one.
    Game game({.slots = {{0, 1}, {1, 2}, {3, 4}}});
    ScoreManager& score = game.Score();
    LevelHelper& map = *LevelHelper::Instance();
    score.CheckRotatingGears();
    score.CheckRotatingGears();
    ASSERT_EQ(score.rotatingGears.size(), 2u);
    // A gear made on the empty C links D to the start.
    ASSERT_TRUE(score.InstantiateNewGear(2, 6, true, false, false));
    score.CheckRotatingGears();
    EXPECT_EQ(score.rotatingGears.size(), 4u);
    EXPECT_TRUE(Lists(score, *map.gearParents[3].Get()));
    // B leaves its slot: only A turns.
    map.Slot(1)->GetRotateParent()->RemoveGear();
    score.CheckRotatingGears();
    ASSERT_EQ(score.rotatingGears.size(), 1u);
    EXPECT_TRUE(Lists(score, *map.gearParents[0].Get()));
    // A list changed by hand is walked again.
    score.rotatingGears.clear();
    score.CheckRotatingGears();
    EXPECT_EQ(score.rotatingGears.size(), 1u);
}

TEST(ScoreManagerBoard, AGearOnTwoStartSlotsPathsIsListedOnce) {
    // Map 3 starts from its whole first row; two neighbours there reach each other. Its block
    // follows the 28 slots of map 1 and the 30 of map 2.
    constexpr int32_t Offset = 28 + 30;
    Game game({.map = 3, .slotOffset = Offset, .slots = {{0, 2}, {1, 3}}});
    ScoreManager& score = game.Score();
    ASSERT_EQ(LevelHelper::Instance()->levelIndex, 3);
    ASSERT_EQ(BackupManager::SumOfFirst(BackupManager::Instance()->levelGearLengths, 2), Offset);
    score.CheckRotatingGears();
    ASSERT_EQ(score.rotatingGears.size(), 2u);
    EXPECT_NE(score.rotatingGears[0].Get(), score.rotatingGears[1].Get());
}

TEST(ScoreManagerBoard, TheSaveRecordsEverySlotAndPlaceOfTheOpenMap) {
    Game game({.slots = {{0, 5}, {6, 2}}, .places = {3}});
    ScoreManager& score = game.Score();
    LevelHelper& map = *LevelHelper::Instance();
    // The last gear of slot 6 leaves the board.
    Engine::Object& anchor = *map.gearParents[6].Get();
    auto* gear = anchor.Child(0).GetComponent<Rotamint::OutsideGear>();
    ASSERT_NE(gear, nullptr);
    std::erase_if(score.gears, [gear](const auto& g) { return g.Get() == gear; });
    gear->GetObject().SetParent(nullptr);
    gear->ReturnPool();
    game.prefs.SetInt("gearLevelsPerParent100", 9);  // another map's slot: rewritten as loaded
    const int32_t loaded = score.gearLevelsPerParent.at(100);

    score.AssignGearLevelsPerParent();
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent0"), 5);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent6", -1), 0);
    EXPECT_EQ(game.prefs.GetInt("level1gearLevelsPerPlace0"), 3);
    EXPECT_EQ(game.prefs.GetInt("level1gearLevelsPerPlace1", -1), 0);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent100"), loaded);
}
