/*
 * Plays drags on a launched board through simulated touches and checks where the gears end up. A
 * test names the two ends as Spots; Board turns them into screen points, sends the drag and then
 * lets the gear's flight finish, since the result holds only after landing. The outcome is read
 * from the scene, from the slot records and from the save, which have to agree. The last test
 * watches the same path from inside, comparing the order in which a merge reports its steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Input.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "game/board/GearPlace.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/OutsideGear.h"
#include "game/board/RotateParent.h"
#include "game/board/SelectionManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "tests/support/game/EconomyHarness.h"
#include "tests/support/game/PlayHarness.h"

using Engine::PreferenceStore;
using Engine::Vector2;
using Rotamint::GearRotateParent;
using Rotamint::LevelHelper;
using Rotamint::LevelManager;
using Rotamint::OutsideGear;
using Rotamint::SelectionManager;
using Rotamint::Managers::AchievementManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

// Where a drag starts or ends: a board slot, an inventory place, or the empty sky above.
struct Spot {
    enum Kind { Slot, Place, Sky } kind;
    // Has no meaning for Sky.
    int index = 0;
};
constexpr Spot SlotAt(int i) {
    return {Spot::Slot, i};
}
constexpr Spot PlaceAt(int i) {
    return {Spot::Place, i};
}
constexpr Spot Nowhere{Spot::Sky, 0};

struct Board {
    PreferenceStore prefs;
    // Declared after prefs, so the launch is destroyed before the store it was built on.
    std::unique_ptr<EconomyLaunch> launch;
    TestSupport::HudRecorder* hud = nullptr;

    explicit Board(const TestSupport::SavedBoard& saved) {
        TestSupport::SeedSave(prefs, saved);
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Main();
        hud = &TestSupport::InstallHud(Rt());
        Rt().RunFrames(2);
    }
    Engine::Runtime& Rt() { return launch->Runtime(); }
    LevelHelper& Map() { return *LevelHelper::Instance(); }
    ScoreManager& Score() { return *ScoreManager::Instance(); }

    // Must not be called for Sky: whatever is not a Slot is looked up as an inventory place. Point
    // tests for Sky before coming here, and so does the drop test before it reads the target.
    Engine::Object& Anchor(Spot s) {
        if (s.kind == Spot::Slot)
            return *Map().gearParents.at(static_cast<size_t>(s.index)).Get();
        return *Map().gearPlaceParents.at(static_cast<size_t>(s.index))->gearParent.Get();
    }
    // Gives the first active child that is a gear, or nullptr. Inactive children are skipped, so a
    // gear that is switched off does not make the spot look taken.
    OutsideGear* GearOn(Spot s) {
        Engine::Object& anchor = Anchor(s);
        for (size_t i = 0; i < anchor.ChildCount(); ++i) {
            Engine::Object& child = anchor.Child(i);
            if (OutsideGear* gear =
                    child.ActiveSelf() ? child.GetComponent<OutsideGear>() : nullptr)
                return gear;
        }
        return nullptr;
    }
    // An empty spot gives 0, the same number the save holds for it, so one expected value serves
    // both checks.
    int32_t LevelOn(Spot s) {
        OutsideGear* gear = GearOn(s);
        return gear ? gear->level : 0;
    }
    Vector2 Point(Spot s) {
        if (s.kind == Spot::Sky)
            return {540, 1800};
        return TestSupport::ScreenPoint(Anchor(s));
    }
    // The default -1 keeps a key that was never written apart from a saved 0, which means empty.
    // The key for places carries the number of map 1, so this helper fits boards on that map.
    int32_t SavedLevel(Spot s) {
        if (s.kind == Spot::Slot)
            return prefs.GetInt("gearLevelsPerParent" + std::to_string(s.index), -1);
        return prefs.GetInt("level1gearLevelsPerPlace" + std::to_string(s.index), -1);
    }
    // Counts are stored from index 0, so level 3 is found under gearsPerLevel_count2.
    int32_t SavedCount(int32_t level) {
        return prefs.GetInt("gearsPerLevel_count" + std::to_string(level - 1), -1);
    }
    // The drop and the gear's flight to its end.
    void DragAndSettle(Spot from, Spot to) {
        TestSupport::Drag(Rt(), Point(from), Point(to));
        Rt().RunSeconds(0.6);
    }
};

}  // namespace

TEST(SelectionManager, ADropMovesMergesOrSendsTheGearBack) {
    struct Case {
        const char* name;
        TestSupport::SavedBoard saved;
        Spot from, to;
        int32_t fromAfter, toAfter;  // levels on both ends once the gear has landed
        int merges;
    };
    // Two gears of level 70 do not merge, while two of level 3 become one of level 4.
    const int32_t cap = 70;
    const Case cases[] = {
        {"inventory to an empty slot", {.places = {2}}, PlaceAt(0), SlotAt(5), 0, 2, 0},
        {"slot to an empty slot", {.slots = {{0, 1}}}, SlotAt(0), SlotAt(1), 0, 1, 0},
        {"two equal gears merge",
         {.slots = {{2, 3}}, .places = {3}},
         PlaceAt(0),
         SlotAt(2),
         0,
         4,
         1},
        {"equal gears at the cap stay apart",
         {.slots = {{2, cap}}, .places = {cap}},
         PlaceAt(0),
         SlotAt(2),
         cap,
         cap,
         0},
        {"another level: nothing swaps",
         {.slots = {{2, 3}}, .places = {2}},
         PlaceAt(0),
         SlotAt(2),
         2,
         3,
         0},
        {"dropped on nothing it goes back", {.slots = {{1, 4}}}, SlotAt(1), Nowhere, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(c.saved);
        // Both numbers are taken before the drag, so the checks do not depend on what the save
        // started with.
        const size_t gears = board.Score().gears.size();
        const int merges = board.Score().totalMerge;
        board.DragAndSettle(c.from, c.to);

        EXPECT_EQ(board.LevelOn(c.from), c.fromAfter);
        EXPECT_EQ(board.SavedLevel(c.from), c.fromAfter);
        // The sky has neither an anchor nor a saved key, so toAfter is not read for it.
        if (c.to.kind != Spot::Sky) {
            EXPECT_EQ(board.LevelOn(c.to), c.toAfter);
            EXPECT_EQ(board.SavedLevel(c.to), c.toAfter);
        }
        EXPECT_EQ(board.Score().totalMerge, merges + c.merges);
        // A merge takes two gears and leaves one, so the list shrinks by one per merge and keeps
        // its size for a plain move or a return.
        EXPECT_EQ(board.Score().gears.size(), gears - static_cast<size_t>(c.merges));
        // Once the gear has landed, play must be open again and nothing may be held, whichever way
        // the drop was decided.
        EXPECT_TRUE(LevelManager::Instance()->isGamePlayable);
        EXPECT_FALSE(SelectionManager::Instance()->holdingObject.Get());
    }
}

TEST(SelectionManager, AMoveHandsTheSlotRecordOverAndAMergeKeepsTheCountsOfTheBoard) {
    Board board({.slots = {{0, 1}, {2, 3}}, .places = {3}});
    GearRotateParent* first = board.Map().Slot(0);
    GearRotateParent* second = board.Map().Slot(1);
    board.DragAndSettle(SlotAt(0), SlotAt(1));
    // Occupancy is kept apart from the scene hierarchy, so a move has to clear the old slot's
    // record as well as fill the new one.
    EXPECT_FALSE(first->GetRotateParent()->IsOccupied());
    ASSERT_TRUE(second->GetRotateParent()->IsOccupied());
    // The slot's record and the child found in the scene must be the same gear.
    EXPECT_EQ(second->GetGear(), board.GearOn(SlotAt(1)));

    board.DragAndSettle(PlaceAt(0), SlotAt(2));
    // The count started at two, one gear on slot 2 and one in the inventory, so gears waiting in
    // the inventory are counted too.
    EXPECT_EQ(board.SavedCount(3), 0);  // both level-3 gears were consumed
    EXPECT_EQ(board.SavedCount(4), 1);
    // The level-1 gear was moved earlier; a move must not alter the count of its level.
    EXPECT_EQ(board.SavedCount(1), 1);
}

TEST(SelectionManager, ATouchThatDoesNotTravelLeavesTheGearWhereItIs) {
    // A hundredth of the 1080-pixel width, in whole pixels, must be passed to start a drag.
    Board board({.slots = {{3, 2}}});
    const Vector2 at = board.Point(SlotAt(3));
    OutsideGear* gear = board.GearOn(SlotAt(3));
    // 1080 / 100 is 10 in whole pixels, and the movement has to exceed that, so exactly 10 pixels
    // is the longest sideways movement that is still a touch.
    TestSupport::Drag(board.Rt(), at, at + Vector2{10, 0}, 2);
    board.Rt().RunSeconds(0.6);
    // Compares pointers: the same gear must still be there, not another of equal level.
    EXPECT_EQ(board.GearOn(SlotAt(3)), gear);
    EXPECT_TRUE(board.Map().Slot(3)->GetRotateParent()->IsOccupied());
    EXPECT_EQ(board.SavedLevel(SlotAt(3)), 2);
}

TEST(SelectionManager, NoGearIsTakenUnderAMenuOrFromALockedSlot) {
    Board board({.slots = {{0, 2}, {4, 2}}});
    // Slots 1 and 5, the two targets, are empty, so a drop on them would normally be accepted.
    // Here the menu flag is the one thing in the way.
    LevelManager::Instance()->isInMenu = true;
    board.DragAndSettle(SlotAt(0), SlotAt(1));
    EXPECT_EQ(board.LevelOn(SlotAt(0)), 2);
    EXPECT_EQ(board.LevelOn(SlotAt(1)), 0);

    // Lowered again so that the second drag is stopped by the lock and not by the menu.
    LevelManager::Instance()->isInMenu = false;
    board.Map().Slot(4)->isLocked = true;
    board.DragAndSettle(SlotAt(4), SlotAt(5));
    EXPECT_EQ(board.LevelOn(SlotAt(4)), 2);
    EXPECT_EQ(board.LevelOn(SlotAt(5)), 0);
}

TEST(SelectionManager, ThePreviewShowsWhetherTheDropWouldBeTaken) {
    Board board({.slots = {{1, 3}, {2, 4}}, .places = {3}});
    OutsideGear* gear = board.GearOn(PlaceAt(0));
    ASSERT_NE(gear, nullptr);
    Engine::Input& input = Engine::Input::Of(board.Rt());
    struct Case {
        const char* name;
        Spot over;
        // Compared by address, so the preview must show this very material and not a lookalike.
        Engine::Material* look;
    };
    const Case cases[] = {
        {"an empty slot", SlotAt(5), gear->previewChildGreenMat},
        {"an equal gear", SlotAt(1), gear->previewChildGreenMat},
        {"another level", SlotAt(2), gear->previewChildRedMat},
        {"no slot", Nowhere, gear->previewChildDefaultMat},
    };
    // Pressed once and held through all the cases, so one drag passes over the four spots in turn.
    // The frame that follows lets the press be taken before the first move.
    input.Press(board.Point(PlaceAt(0)));
    board.Rt().Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.Move(board.Point(c.over));
        // Gives the preview a few frames to follow the pointer before its material is read.
        board.Rt().RunFrames(3);
        Engine::Renderer* preview = gear->previewChild.Get();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->GetObject().ActiveSelf());
        EXPECT_EQ(preview->SharedMaterial(), c.look);
    }
    // Released over nothing, so the gear has to fly back to its inventory place with its level
    // unchanged.
    input.Release(board.Point(Nowhere));
    board.Rt().RunSeconds(0.6);
    EXPECT_EQ(board.LevelOn(PlaceAt(0)), 3);
}

TEST(SelectionManager, TheMergeEndReportsInTheOrderOfTheBookkeeping) {
    Board board({.slots = {{2, 11}}, .places = {11}});
    TestSupport::MissionLog missions;
    missions.Attach(*AchievementManager::Instance());
    const int merges = board.Score().totalMerge;
    // Past the income text's first recheck of the turning gears, 0.3 s after the board started.
    board.Rt().RunSeconds(0.4);
    TestSupport::Drag(board.Rt(), board.Point(PlaceAt(0)), board.Point(SlotAt(2)));
    // Drops whatever was logged up to the end of the drag. The merge is still to come, since it
    // happens when the flight ends.
    missions.events.clear();
    board.hud->calls.clear();
    // Runs frame by frame until the merge is counted, so the checks follow in that same frame. The
    // limit of 30 seconds of game time ends the loop if no merge comes.
    while (board.Score().totalMerge == merges && board.Rt().GetTime().TimeSeconds() < 30)
        board.Rt().Frame();

    // Counter, new level, board save, highest level, turning gears.
    const std::vector<std::string> expected = {
        "merge",         "haveXLevelGear", "fillAllBoard", "unlockAreas",
        "makeGearTotal", "haveXLevelGear", "reachGear",    "earnXFromASingleGear",
    };
    // More events may follow in the same frame, so only the first ones are compared, as many as
    // are expected. The size check keeps the range below within the list.
    ASSERT_GE(missions.events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(missions.events.begin(),
                                       missions.events.begin() + expected.size()),
              expected);
    EXPECT_EQ(board.LevelOn(SlotAt(2)), 12);
    // At least one refresh is asked for, because the number of HUD calls is not part of the rule
    // tested here.
    EXPECT_GE(board.hud->Count("UpdateMoneyText"), 1);
    EXPECT_GE(board.hud->Count("ChangeButtonsActivities"), 1);
}
