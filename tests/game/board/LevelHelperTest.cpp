#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/GearPlace.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/MultiplierParent.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"
#include "tests/game/board/BoardLaunch.h"

using Rotamint::GearPlace;
using Rotamint::LevelHelper;
using Rotamint::MultiplierParent;
using Rotamint::OutsideGear;
using Rotamint::Managers::ScoreManager;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;

TEST(LevelHelper, RebuildsAMapFromItsBlockOfTheFlatArrays) {
    // Map 2's block starts after map 1's 28 slots.
    BoardLaunch game(BoardSave{.map = 2, .slots = {{0, 3}, {1, 5}, {29, 2}}, .places = {4, 0, 6}});
    LevelHelper& board = game.Board();
    EXPECT_EQ(board.levelIndex, 2);
    EXPECT_EQ(board.gearParentsOffset, 28);

    ASSERT_NE(game.GearOn(0), nullptr);
    EXPECT_EQ(game.GearOn(0)->level, 3);
    EXPECT_EQ(game.GearOn(1)->level, 5);
    EXPECT_EQ(game.GearOn(29)->level, 2);
    EXPECT_EQ(game.GearOn(2), nullptr);
    // The slots record their gears; the places hold theirs without a record.
    EXPECT_EQ(board.Slot(0)->GetGear(), game.GearOn(0));
    EXPECT_EQ(game.GearOn(0)->RotateParentRecord(), board.Slot(0)->GetRotateParent());
    ASSERT_NE(game.GearAtPlace(0), nullptr);
    EXPECT_EQ(game.GearAtPlace(0)->level, 4);
    EXPECT_EQ(game.GearAtPlace(1), nullptr);
    EXPECT_EQ(game.GearAtPlace(2)->level, 6);
    EXPECT_EQ(game.GearAtPlace(0)->GetRotateParent(), nullptr);
    EXPECT_EQ(game.Score().gears.size(), 5u);

    // Written back where they were read; map 1's block is left alone.
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent28"), 3);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent57"), 2);
    EXPECT_EQ(game.prefs.GetInt("level2gearLevelsPerPlace2"), 6);
    EXPECT_EQ(game.Score().currentLevel, 2);
}

TEST(LevelHelper, TheLiveEventBoardReadsFromIndexZero) {
    BoardLaunch game(BoardSave{.map = 0});
    // An event played before keeps its board.
    game.prefs.SetInt("isLiveLevel0PlayedBefore", 1);
    game.prefs.SetInt("gearLevelsPerParentLiveEvent3", 4);
    game.Relaunch();
    EXPECT_EQ(game.Board().gearParentsOffset, 0);
    ASSERT_NE(game.GearOn(3), nullptr);
    EXPECT_EQ(game.GearOn(3)->level, 4);
    EXPECT_EQ(game.Score().currentLevel, 1);  // the live-event hand-over
}

TEST(LevelHelper, TheMinimumLevelRuleDropsGearsBelowTheMapNumberPlusOne) {
    const int32_t offset = BoardLaunch::SlotOffset(3);
    BoardLaunch game(BoardSave{.map = 3, .slots = {{0, 3}, {1, 4}}, .places = {2, 5, 0}},
                     {{"isMinGearEqualToLevelNumber", "true"}});
    EXPECT_EQ(game.GearOn(0), nullptr);
    ASSERT_NE(game.GearOn(1), nullptr);
    EXPECT_EQ(game.GearOn(1)->level, 4);
    EXPECT_EQ(game.GearAtPlace(0), nullptr);
    EXPECT_EQ(game.GearAtPlace(1)->level, 5);
    EXPECT_EQ(game.Score().gears.size(), 2u);
    // The dropped gears leave the save, and the per-level counts follow the board.
    EXPECT_EQ(game.prefs.GetInt(ScoreManager::IndexedKey("gearLevelsPerParent", offset)), 0);
    EXPECT_EQ(game.prefs.GetInt("level3gearLevelsPerPlace0"), 0);
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count2"), 0);  // level 3
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count1"), 0);  // level 2
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count3"), 1);  // level 4 stays
}

TEST(LevelHelper, ABoardThatCannotMakeItsGearsKeepsTheSave) {
    BoardLaunch game(BoardSave{.map = 1, .slots = {{0, 3}, {4, 2}}});
    Engine::LogCapture log;
    game.Relaunch(true, [] { Rotamint::ObjectPool::instance()->pools.clear(); });
    EXPECT_EQ(game.GearOn(0), nullptr);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent0"), 3);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent4"), 2);
    EXPECT_TRUE(log.Contains("saved gears could not be made"));
}

TEST(LevelHelper, SavedLevelsAndCountsNoBoardCanHoldAreReadWithinReach) {
    // Map 2: one gear of level 3 on a slot, one of level 5 waiting in a place.
    BoardLaunch game(BoardSave{.map = 2, .slots = {{0, 3}}, .places = {5, 0, 0}});
    game.prefs.SetInt("gearsPerLevel_count2", -5);
    game.prefs.SetInt("gearsPerLevel_count6", std::numeric_limits<int32_t>::max());
    game.prefs.SetInt("level2gearLevelsPerPlace1", 99999);
    Engine::LogCapture log;
    game.Relaunch();

    // The gear beyond the highest level stays, at the highest level, and is saved so.
    const int32_t highest = game.Score().maxGearLevelLimit;
    ASSERT_GT(highest, 0);
    ASSERT_NE(game.GearAtPlace(1), nullptr);
    EXPECT_EQ(game.GearAtPlace(1)->level, highest);
    EXPECT_EQ(game.prefs.GetInt("level2gearLevelsPerPlace1"), highest);
    ASSERT_NE(game.GearOn(0), nullptr);
    EXPECT_EQ(game.GearAtPlace(0)->level, 5);

    // The counts are those of the board again, every entry.
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count2"), 1);  // level 3
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count4"), 1);  // level 5
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count6"), 0);  // level 7
    EXPECT_EQ(game.prefs.GetInt(ScoreManager::IndexedKey("gearsPerLevel_count", highest - 1)), 1);
    EXPECT_TRUE(log.Contains("counted again from the board"));
}

TEST(LevelHelper, MapOneLinesZeroAndOneAreGrantedWhateverWasSaved) {
    BoardLaunch game(BoardSave{.map = 1});
    game.prefs.SetInt("isMultiplierAreaUnlocked0", 0);
    game.prefs.SetInt("isMultiplierAreaUnlocked1", 0);
    game.prefs.SetInt("isMultiplierAreaUnlocked2", 1);
    game.Relaunch();
    const auto& lines = game.Board().multiplierParents;
    ASSERT_GE(lines.size(), 4u);
    for (size_t i : {0u, 1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lines[i]->isRewarded);
    }
    EXPECT_TRUE(lines[2]->isNotLock);  // opened from its saved flag
    EXPECT_FALSE(lines[3]->isRewarded);
    EXPECT_FALSE(lines[3]->isNotLock);
}

TEST(LevelHelper, AnOpenFullLineAddsItsValueToItsGears) {
    // Line 2 of map 1 is saved open; fill its three slots.
    BoardLaunch game(BoardSave{.map = 1});
    const MultiplierParent* line = nullptr;
    game.prefs.SetInt("isMultiplierAreaUnlocked2", 1);
    for (const auto& slot : game.Board().multiplierParents[2]->gearParents) {
        const auto& anchors = game.Board().gearParents;
        for (size_t j = 0; j < anchors.size(); ++j) {
            if (anchors[j].Get() == &slot->GetObject())
                game.prefs.SetInt(ScoreManager::IndexedKey("gearLevelsPerParent", j), 2);
        }
    }
    game.Relaunch();
    line = game.Board().multiplierParents[2].Get();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isFull);
    for (const auto& slot : line->gearParents) {
        const OutsideGear* gear = slot->GetGear();
        ASSERT_NE(gear, nullptr);
        EXPECT_TRUE(gear->isInMultiplier);
        EXPECT_FLOAT_EQ(gear->multiplierValue, line->multiplierValue);
    }
}

TEST(LevelHelper, StoreGearsArriveOnceOnEveryMapOnceTheyStandThere) {
    BoardLaunch game(BoardSave{.map = 5});
    game.prefs.SetInt("boughtGearsOnStore", 2);
    game.prefs.SetInt("boughtGearIndex0", 4);
    game.prefs.SetInt("boughtGearIndex1", 6);
    game.Relaunch();
    EXPECT_EQ(game.prefs.GetInt("boughtGearIndex0level5"), 1);
    EXPECT_EQ(game.prefs.GetInt("boughtGearIndex1level5"), 1);
    size_t waiting = 0;
    for (size_t i = 0; i < 3; ++i)
        waiting += game.GearAtPlace(i) ? 1 : 0;
    EXPECT_EQ(waiting, 2u);

    game.Relaunch();  // the second opening of map 5 grants nothing more
    waiting = 0;
    for (size_t i = 0; i < 3; ++i)
        waiting += game.GearAtPlace(i) ? 1 : 0;
    EXPECT_EQ(waiting, 2u);

    // A map whose places are all taken by stronger gears keeps the gear owed.
    game.prefs.SetInt("openLevel", 6);
    for (int i = 0; i < 3; ++i)
        game.prefs.SetInt(ScoreManager::PerMapKey(6, "gearLevelsPerPlace", i), 9);
    game.Relaunch();
    EXPECT_EQ(game.prefs.GetInt("boughtGearIndex0level6"), 0);
    EXPECT_EQ(game.prefs.GetInt("boughtGearIndex1level6"), 0);
}

TEST(LevelHelper, ExtraPlacesAreLockedUntilBoughtWithTheButtonOnTheMiddleOne) {
    BoardLaunch game(BoardSave{.map = 1});
    LevelHelper& board = game.Board();
    board.CheckExtraSlots();
    ASSERT_EQ(board.gearPlaceParents.size(), 6u);
    for (size_t i = 3; i < 6; ++i) {
        SCOPED_TRACE(i);
        const GearPlace& place = *board.gearPlaceParents[i];
        EXPECT_FALSE(place.isUnlocked);
        EXPECT_TRUE(place.gearParentSc->isLocked);
        EXPECT_TRUE(place.lockedIconGO->ActiveSelf());
        EXPECT_EQ(place.unlockButton && place.unlockButton->ActiveSelf(), i == 4);
    }
    EXPECT_FALSE(board.extraSlotGearParents->ActiveSelf());
}

// A save made before map 1's slot 7 took only gears of level 6 and up keeps its gear there:
// the level rule refuses new drops, it moves no saved gear, and the board writes it back.
TEST(LevelHelper, AnOlderSavesGearOnWhatIsNowALevelSlotKeepsItsPlace) {
    BoardLaunch game(BoardSave{.map = 1, .slots = {{7, 2}, {6, 1}}});
    ASSERT_TRUE(game.Board().Slot(7)->isLockedWithLevel);
    EXPECT_EQ(game.Board().Slot(7)->lockedLevel, 6);
    ASSERT_NE(game.GearOn(7), nullptr);
    EXPECT_EQ(game.GearOn(7)->level, 2);
    EXPECT_EQ(game.Board().Slot(6)->multiplierValue, 1.5f);
    EXPECT_EQ(game.GearOn(6)->level, 1);
    game.Rt().RunSeconds(1);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent7"), 2);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent6"), 1);
}
