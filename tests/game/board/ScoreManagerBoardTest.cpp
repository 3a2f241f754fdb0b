/*
 * Exercises the parts of ScoreManager that concern the board as a whole: buying the next map,
 * recording the highest gear level, counting merges and taps, and marking areas as unlocked. A
 * Game writes the save first and then launches on it, so the tests start from known values. They
 * call ScoreManager directly and compare several traces of the same call: the live field, the key
 * in PreferenceStore, and what reached analytics, the missions or the HUD. The managers are
 * reached through Instance(), so a Game has to be built before they are used.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/ABManager.h"
#include "game/board/BackupManager.h"
#include "game/board/LevelHelper.h"
#include "game/board/LockedArea.h"
#include "game/board/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/game/board/EconomyHarness.h"
#include "tests/game/board/PlayHarness.h"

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
    // Built on prefs and declared after it, so it is destroyed first and the store outlives the
    // launch.
    std::unique_ptr<EconomyLaunch> launch;
    KestruneSDK::KestruneCore* core = nullptr;
    TestSupport::HudRecorder* hud = nullptr;

    explicit Game(const TestSupport::SavedBoard& board = {}) {
        TestSupport::SeedSave(prefs, board);
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Splash();
        // Analytics goes in between the splash and the main scene, so events sent on entering main
        // can be read as well. The HUD recorder comes after the entry, so its list starts without
        // the calls made during it.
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

// The index is zero-based: 1 stands for map 2, which is why the event reports level 2. A true
// result means the map is open afterwards, not that money was taken, so the case already bought
// returns true with money and events untouched.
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
        // A purchase is recorded in the live array and in the save, so both are set and agree.
        if (c.boughtBefore) {
            score.isIndexedLevelUnlocked[1] = 1;
            game.prefs.SetInt("isIndexedLevelUnlocked1", 1);
        }
        const double before = score.money;
        EXPECT_EQ(score.UnlockSpecifiedLevel(1), c.result);
        // Comparing doubles exactly works here: at the exact price cost - cost is 0, and in the
        // other cases the value is not touched.
        double expectedMoney = c.result && !c.boughtBefore ? before - cost : before;
        EXPECT_EQ(score.money, expectedMoney);
        EXPECT_EQ(game.Sent("map_unlocked").size(), c.unlockEvents);
        bool charged = c.result && !c.boughtBefore;
        EXPECT_EQ(game.Sent("level_completed").size(), charged ? 1u : 0u);
        // Without a charge both keys must be absent, so a refused purchase leaves no progress in
        // the save.
        EXPECT_EQ(game.prefs.HasKey("isNextLevelUnlocked"), charged);
        EXPECT_EQ(game.prefs.HasKey("level1completed"), charged);
        if (charged) {
            auto unlocked = game.Sent("map_unlocked");
            EXPECT_EQ(unlocked[0].level, 2);
            EXPECT_EQ(unlocked[0].params["current_map"], "1");
            EXPECT_EQ(game.prefs.GetInt("isIndexedLevelUnlocked1"), 1);
            // The last event is read because others may have been sent earlier, during the launch.
            EXPECT_EQ(game.Sent("level_started").back().level, 2);
        }
    }
}

TEST(ScoreManagerBoard, HighestLevelIsWrittenForTheMapAndMayOpenTheGearOffer) {
    Game game;
    ScoreManager& score = game.Score();
    // Start level 10 lies between the old highest level 9 and the new 12, so in the second call
    // the false flag is what holds the offer back.
    ABManager::Instance()->gearKeepItOfferStartLevel = 10;
    score.maxGearLevel = 9;

    score.CheckMaxLevel(7, false);
    EXPECT_EQ(game.prefs.GetInt("maxGearLevel1"), 9);  // written even when unchanged
    EXPECT_EQ(game.prefs.GetInt("maxGearLevel"), 9);   // map 1's own key in step
    EXPECT_EQ(game.hud->calls.size(), 0u);

    score.CheckMaxLevel(12, false);  // a new gear: no offer
    EXPECT_EQ(score.maxGearLevel, 12);
    EXPECT_EQ(game.hud->Count("GearOfferPopUpOpen 12"), 0);
    EXPECT_EQ(game.prefs.GetInt("maxGearLevelAmongAllLevels"), 12);

    score.CheckMaxLevel(13, true);  // a merge above the offer's start level
    EXPECT_EQ(game.hud->Count("GearOfferPopUpOpen 13"), 1);
    // Count covers the calls made so far, so staying at 1 shows that the repeat added none.
    score.CheckMaxLevel(13, true);  // not above the highest: nothing opens
    EXPECT_EQ(game.hud->Count("GearOfferPopUpOpen 13"), 1);
}

TEST(ScoreManagerBoard, AMergeIsCountedSavedAndReported) {
    Game game;
    ScoreManager& score = game.Score();
    TestSupport::MissionLog missions;
    // Attached after the launch, so the log holds the one merge and nothing from the start-up.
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
    // The length of map 1's part is where map 2's part begins: with 6 areas on map 1, area 1 of
    // map 2 would sit at 6 + 1 = 7.
    const int32_t offset = BackupManager::Instance()->levelAreaLengths.at(0);

    // Area 1 is used rather than 0, so that both the offset and the position within the map have
    // to be right.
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
    // Key 0 was deleted above and its entry did not change, so its return shows that unchanged
    // entries are written too.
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
