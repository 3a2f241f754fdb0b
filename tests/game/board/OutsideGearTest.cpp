/*
 * Drives gears on a simulated board. Each test launches a board from a save listing {slot, level}
 * pairs, takes the gears by slot and calls StartRotate on them or drags them. A turn pays as soon
 * as it starts, so money and income texts are read right after StartRotate, while landings and
 * angles are read after the simulated clock has run. A drag keeps a fixed order: Holding, a move
 * over a slot, AssignPreviewPosition to choose the target, then Place. Results are read from the
 * gears, the board's slots, the score and the saved preferences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/Renderer.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/IncomeSprite.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/board/MultiplierParent.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/board/RotateParent.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "tests/game/board/BoardLaunch.h"

using Rotamint::GearRotateParent;
using Rotamint::LevelManager;
using Rotamint::MultiplierParent;
using Rotamint::OutsideGear;
using Rotamint::Managers::ScoreManager;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;

namespace {

// The object the tests hand to StartRotate as the source of the turn. The index is not checked, so
// the map needs at least one main gear.
Engine::Object& MainGearOf(BoardLaunch& game) {
    return game.Board().mainGears[0]->GetObject();
}

// The turn of a gear about its own axis, in whole degrees from 0 to 359.
int Turn(const OutsideGear& gear) {
    // Rounding comes before the modulo: 314.9999 counts as 315, and 359.9 rounds to 360, which
    // folds to 0.
    float y = gear.GetTransform().LocalEulerAngles().y;
    return static_cast<int>(std::lround(y)) % 360;
}

// The income texts handed out so far, in the order they were taken (the pool is first in
// first out and was filled in order).
std::vector<Engine::Vector3> IncomeTextsShown(BoardLaunch& game) {
    std::vector<Engine::Vector3> shown;
    // A scene without the holder gives an empty list, because the loop condition tests the pointer
    // first.
    Engine::Object* holder = game.Rt().Find("incomeSprite");
    for (size_t i = 0; holder && i < holder->ChildCount(); ++i) {
        // Texts still waiting in the pool are inactive children of the same holder.
        if (holder->Child(i).ActiveSelf())
            shown.push_back(holder->Child(i).GetTransform().Position());
    }
    return shown;
}

// The texts of the income pop-ups up now.
std::vector<std::string> IncomeTexts(BoardLaunch& game) {
    std::vector<std::string> texts;
    Engine::Object* holder = game.Rt().Find("incomeSprite");
    for (size_t i = 0; holder && i < holder->ChildCount(); ++i) {
        Engine::Object& sprite = holder->Child(i);
        // An inactive child, or one without an IncomeSprite, gives null and is left out. A sprite
        // that has no text object still counts, as an empty string.
        if (const auto* income =
                sprite.ActiveSelf() ? sprite.GetComponent<Rotamint::IncomeSprite>() : nullptr)
            texts.push_back(income->moneyText ? income->moneyText->text : std::string());
    }
    return texts;
}

// A gearParents entry hangs under the slot's own object, and that outer object gives the position
// on the board.
Engine::Object& SlotObject(BoardLaunch& game, size_t j) {
    return *game.Board().gearParents[j]->Parent();
}

// Holds the gear over slot `j` (above the board, where the drag carries it) and lets it look.
void HoverOver(BoardLaunch& game, OutsideGear& gear, size_t j) {
    Engine::Vector3 at = SlotObject(game, j).GetTransform().Position();
    gear.GetTransform().SetPosition({at.x, at.y, -2});
    // The target is chosen from where the gear stands at this moment, so the move above has to
    // come first.
    gear.AssignPreviewPosition();
}

// A whole drag from pick-up to landing. The half second lets the flight end, so callers can read
// the final slot at once.
void Drop(BoardLaunch& game, OutsideGear& gear, size_t j) {
    gear.Holding();
    HoverOver(game, gear, j);
    gear.Place(true);
    game.Rt().RunSeconds(0.5);
}

}  // namespace

// Map 1 lays its slots out four to a row: slot j meshes with j - 1, j + 1, j - 4 and j + 4.
TEST(OutsideGear, ATurnSpreadsDepthFirstAndPaysFromTheFarEnd) {
    // Slots 0, 1 and 2 lie in one row and slot 6 lies below slot 2 (2 + 4), so the gears form the
    // single chain 0, 1, 2, 6.
    BoardLaunch game(BoardSave{.slots = {{0, 1}, {1, 1}, {2, 1}, {6, 1}}});
    OutsideGear& a = *game.GearOn(0);
    OutsideGear& b = *game.GearOn(1);
    OutsideGear& c = *game.GearOn(2);
    OutsideGear& d = *game.GearOn(6);  // meshes with c only
    const Engine::Vector3 offset = a.incomeSpriteOffset;

    // Each gear passes the turn to its neighbour before it pays itself, so the last gear of the
    // chain pays first: d, c, b, a.
    a.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    // Taken before any frame runs, while the texts still stand where they were put.
    const std::vector<Engine::Vector3> paid = IncomeTextsShown(game);
    // The loop below indexes four entries, so a shorter list has to stop the test here.
    ASSERT_EQ(paid.size(), 4u);
    const OutsideGear* order[] = {&d, &c, &b, &a};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Engine::Vector3 expected = order[i]->GetTransform().Position() + offset;
        EXPECT_NEAR(paid[i].x, expected.x, 1e-4);
        EXPECT_NEAR(paid[i].y, expected.y, 1e-4);
    }
    // The main gear is listed once in each gear, even in those reached only through a neighbour.
    for (OutsideGear* gear : {&a, &b, &c, &d})
        EXPECT_EQ(gear->mainGears.size(), 1u);

    // One step is 45 degrees. A step of -45 reads as 360 - 45 = 315.
    game.Rt().RunSeconds(0.5);
    // Each neighbour turns against the gear that started it.
    EXPECT_EQ(Turn(a), 315);
    EXPECT_EQ(Turn(b), 45);
    EXPECT_EQ(Turn(c), 315);
    EXPECT_EQ(Turn(d), 45);
    for (OutsideGear* gear : {&a, &b, &c, &d})
        EXPECT_FALSE(gear->isRotating);
}

// A running step shuts out further calls: no second payment, no change of direction, no longer
// turn.
TEST(OutsideGear, AGearStillTurningNeitherPaysNorStartsAgain) {
    BoardLaunch game(BoardSave{.slots = {{0, 3}}});
    OutsideGear& gear = *game.GearOn(0);
    ScoreManager& score = game.Score();
    const double start = score.money;
    gear.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    const double once = score.money - start;
    EXPECT_GT(once, 0);
    // Three frames are too few to finish the step, so the next call meets a gear that is still
    // turning.
    game.Rt().RunFrames(3);
    ASSERT_TRUE(gear.isRotating);
    // Passes true where the running turn was given false. The unchanged rotatePositive shows that
    // the refused call does not touch the direction either.
    gear.StartRotate(true, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_EQ(score.money, start + once);
    EXPECT_FALSE(gear.rotatePositive);
    EXPECT_EQ(IncomeTextsShown(game).size(), 1u);

    game.Rt().RunSeconds(0.5);
    EXPECT_EQ(Turn(gear), 315);  // one step only
    // With the step over the gear accepts a call again and pays the same amount a second time.
    gear.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_DOUBLE_EQ(score.money, start + 2 * once);
}

// The two gears are neighbours, so the one money check at the end would also catch a turn that
// leaked from one to the other.
TEST(OutsideGear, AGearInALockedSlotOrHeldDoesNotTurn) {
    BoardLaunch game(BoardSave{.slots = {{0, 2}, {1, 2}}});
    OutsideGear& gear = *game.GearOn(0);
    const double start = game.Score().money;
    game.Board().Slot(0)->isLocked = true;
    gear.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_FALSE(gear.isRotating);
    OutsideGear& held = *game.GearOn(1);
    // Set directly instead of through Holding(), which would also take the gear out of its slot.
    // This way the flag alone is the reason for the refusal.
    held.holdingObj = true;
    held.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_FALSE(held.isRotating);
    EXPECT_EQ(game.Score().money, start);
}

// One row of the income table: the state to set up before the turn, and the income expected from
// it.
struct IncomeCase {
    const char* what;
    int64_t incomeLevel;
    float lineValue;  // 0: in no full line
    // 1 is a plain slot.
    float slotValue;
    bool doubled;
    // The turn then pays blue diamonds and leaves the money alone.
    bool liveEvent;
    // Expected income divided by the base income of the gear's level.
    double factor;
};

// The cases follow (1 + level * 5 / 100) * (slot + line) * 2 if doubled. Level 10 gives 1 + 50 /
// 100 = 1.5, a slot of 1.5 in an x2 line gives 3.5, and doubling brings the product to 10.5. In
// the live event the first factor drops out, which leaves 3.5 * 2 = 7.
TEST(OutsideGear, OneTurnPaysTheBaseIncomeTimesItsFactors) {
    const IncomeCase cases[] = {
        {"the base income alone", 0, 0, 1, false, false, 1},
        {"income upgrade 10 at 5 per level", 10, 0, 1, false, false, 1.5},
        {"a multiplier slot outside a line", 10, 0, 1.5f, false, false, 1.5 * 1.5},
        {"a full x2 line on a slot of 1.5 adds the two", 10, 2, 1.5f, false, false, 1.5 * 3.5},
        {"doubled income on top", 10, 2, 1.5f, true, false, 1.5 * 3.5 * 2},
        {"a full x2 line on a plain slot", 0, 2, 1, false, false, 3},
        {"the live event leaves the upgrade out", 10, 2, 1.5f, true, true, 3.5 * 2},
    };
    BoardLaunch game(BoardSave{.slots = {{0, 5}}});
    OutsideGear& gear = *game.GearOn(0);
    ScoreManager& score = game.Score();
    GearRotateParent& slot = *game.Board().Slot(0);
    MultiplierParent& line = *game.Board().multiplierParents[3];
    // The list is indexed by level, and the gear in slot 0 is level 5.
    const double base = static_cast<double>(game.Board().gearIncomesPerLevel[5]);
    // With a base of 0 every expected amount would be 0 and the cases could not tell the factors
    // apart.
    ASSERT_GT(base, 0);
    // In percent: each income level adds 5 to the 100 of the base.
    score.incomeMultiplierPerLevel = 5;

    for (const IncomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        score.incomeLevel = c.incomeLevel;
        slot.multiplierValue = c.slotValue;
        line.multiplierValue = c.lineValue;
        // The gear is still in the line from the case before. Taking it out first makes the new
        // line value count, and a value of 0 leaves it in no line. In the early cases there is
        // nothing to take out, which must do no harm.
        gear.RemoveMultiplierParent(&line);
        if (c.lineValue > 0)
            gear.AddMultiplierParent(&line);
        LevelManager::Instance()->isIncomeOfferGained = c.doubled;
        score.isInEvent = c.liveEvent;
        // Both currencies are noted, because each case must move one and leave the other as it
        // was.
        const double money = score.money, diamonds = score.blueDiamond;

        gear.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
        EXPECT_DOUBLE_EQ(gear.income, base * c.factor);
        EXPECT_DOUBLE_EQ(score.money - money, c.liveEvent ? 0 : base * c.factor);
        EXPECT_DOUBLE_EQ(score.blueDiamond - diamonds, c.liveEvent ? base * c.factor : 0);
        // The pop-up shows this turn's amount, not the text kept from the gear's last turn
        // (every case pays another amount, so no pop-up still up from before shows it).
        const std::string shown =
            std::string(c.liveEvent ? Rotamint::IncomeSprite::DiamondIcon : "$") +
            Rotamint::UI::UIManager::MoneyFormat(gear.income);
        const std::vector<std::string> texts = IncomeTexts(game);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), shown), 1);
        // Long enough for the step to end. A gear still turning would ignore the next case's
        // StartRotate and keep the old income.
        game.Rt().RunSeconds(0.3);
    }
}

// multiplierValue is the sum over the lines the gear is in, and isInMultiplier tells whether there
// is any such line.
TEST(OutsideGear, LineMembershipSumsTheFullLines) {
    BoardLaunch game(BoardSave{.slots = {{0, 1}}});
    OutsideGear& gear = *game.GearOn(0);
    MultiplierParent& two = *game.Board().multiplierParents[2];
    MultiplierParent& three = *game.Board().multiplierParents[3];
    two.multiplierValue = 2;
    three.multiplierValue = 3;
    gear.AddMultiplierParent(&two);
    gear.AddMultiplierParent(&three);
    // Adding a line the gear is already in changes nothing: the sum is 2 + 3 = 5, not 7.
    gear.AddMultiplierParent(&two);
    EXPECT_FLOAT_EQ(gear.multiplierValue, 5);
    gear.RemoveMultiplierParent(&two);
    EXPECT_FLOAT_EQ(gear.multiplierValue, 3);
    // One line is left, so the flag stays up. It drops only with the last line.
    EXPECT_TRUE(gear.isInMultiplier);
    gear.RemoveMultiplierParent(&three);
    EXPECT_FLOAT_EQ(gear.multiplierValue, 0);
    EXPECT_FALSE(gear.isInMultiplier);

    // A gear that goes back to the pool while in a line comes out of it in none.
    gear.AddMultiplierParent(&two);
    // If the first line survived this call, the sum below would be 2 + 3 = 5.
    gear.OnGetPool(false);
    gear.AddMultiplierParent(&three);
    EXPECT_FLOAT_EQ(gear.multiplierValue, 3);
}

// The dragged gear is the one that lives on: it takes over slot 0 with level 10, and the gear it
// was dropped on goes back to the pool. Slots, score and preferences all have to follow that swap.
TEST(OutsideGear, MergingTwoGearsMakesOneOfTheNextLevel) {
    BoardLaunch game(BoardSave{.slots = {{0, 9}, {1, 9}}});
    ScoreManager& score = game.Score();
    // Well above level 10, so the limit does not refuse this merge.
    score.maxGearLevelLimit = 70;
    OutsideGear& target = *game.GearOn(0);
    OutsideGear& moving = *game.GearOn(1);
    const int merges = score.totalMerge;

    moving.Holding();
    HoverOver(game, moving, 0);
    // The hover alone finds the gear below, and the green preview announces that a release would
    // merge the two.
    EXPECT_EQ(moving.targetGear.Get(), &target);
    EXPECT_EQ(moving.previewChild->SharedMaterial(0), moving.previewChildGreenMat);
    moving.Place(true);
    // Place only starts the merge. Until the flight has ended the gear is marked as merging and
    // the game is not playable.
    EXPECT_TRUE(moving.isMerging);
    EXPECT_FALSE(LevelManager::Instance()->isGamePlayable);
    game.Rt().RunSeconds(0.5);

    EXPECT_FALSE(moving.isMerging);
    EXPECT_EQ(moving.level, 10);
    EXPECT_EQ(game.GearOn(0), &moving);
    EXPECT_EQ(game.GearOn(1), nullptr);
    EXPECT_FALSE(target.GetObject().ActiveSelf());  // back in the pool
    EXPECT_EQ(game.Board().Slot(0)->GetGear(), &moving);
    EXPECT_EQ(game.Board().Slot(1)->GetGear(), nullptr);
    EXPECT_EQ(score.gears.size(), 1u);
    EXPECT_EQ(score.totalMerge, merges + 1);
    // Counts are stored from 0, so level n is kept under n - 1. Both level 9 gears are used up and
    // one level 10 gear has come in.
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count8"), 0);  // level 9
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count9"), 1);  // level 10
    // The saved level of each slot, where 0 stands for an empty one.
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent0"), 10);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent1"), 0);
    EXPECT_TRUE(LevelManager::Instance()->isGamePlayable);
    // The look changes band only past level 10.
    EXPECT_EQ(moving.myMeshFilter->mesh, moving.until10Mesh);

    // The merged gear must be free to turn. A held state left over from the drag would stop it
    // here.
    moving.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_TRUE(moving.isRotating);
}

// A refused merge must leave everything as it was: slot, level and saved counts.
TEST(OutsideGear, AMergeAtTheLevelLimitSendsTheGearBack) {
    BoardLaunch game(BoardSave{.slots = {{0, 9}, {1, 9}}});
    ScoreManager& score = game.Score();
    // Both gears already stand at the limit, and merging them would make level 10.
    score.maxGearLevelLimit = 9;
    OutsideGear& moving = *game.GearOn(1);
    moving.Holding();
    HoverOver(game, moving, 0);
    // Red instead of green, although the two levels match.
    EXPECT_EQ(moving.previewChild->SharedMaterial(0), moving.previewChildRedMat);
    moving.Place(true);
    game.Rt().RunSeconds(0.5);
    EXPECT_EQ(game.GearOn(1), &moving);
    EXPECT_EQ(moving.level, 9);
    EXPECT_EQ(game.Board().Slot(1)->GetGear(), &moving);
    // Both level 9 gears are still counted.
    EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count8"), 2);
    EXPECT_FALSE(moving.isMerging);
}

// The merge depends on a second gear that can vanish while the first is in flight. The moving gear
// then takes the slot without gaining a level.
TEST(OutsideGear, AMergeWhoseTargetWentAwayStillEndsTheMerge) {
    BoardLaunch game(BoardSave{.slots = {{0, 4}, {1, 4}}});
    game.Score().maxGearLevelLimit = 70;
    OutsideGear& target = *game.GearOn(0);
    OutsideGear& moving = *game.GearOn(1);
    moving.Holding();
    HoverOver(game, moving, 0);
    moving.Place(true);
    // Three frames leave the moving gear on its way, with the merge not yet finished.
    game.Rt().RunFrames(3);
    // The target leaves during the flight (the trash bin, say).
    target.GetObject().SetParent(nullptr);
    // Its parent is already cleared, so the target no longer stands in slot 0 when it goes to the
    // pool.
    target.ReturnPool();
    game.Rt().RunSeconds(0.5);

    EXPECT_FALSE(moving.isMerging);
    // 4 and not 5, since there was nothing left to merge with.
    EXPECT_EQ(moving.level, 4);
    EXPECT_EQ(game.GearOn(0), &moving);
    moving.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_TRUE(moving.isRotating);
}

// A drag that passes over a possible merge and returns home must end as if nothing had happened.
TEST(OutsideGear, BackOverItsOwnSlotAGearGoesHomeAndTurnsAgain) {
    BoardLaunch game(BoardSave{.slots = {{0, 3}, {1, 3}}});
    OutsideGear& moving = *game.GearOn(1);
    moving.Holding();
    // Picking the gear up empties its slot at once, before it is placed anywhere.
    EXPECT_EQ(game.Board().Slot(1)->GetGear(), nullptr);
    HoverOver(game, moving, 0);
    EXPECT_TRUE(moving.targetGear);
    // Looking again over the home slot has to clear the target found over slot 0. A stale one
    // would lead the release to the other level 3 gear.
    HoverOver(game, moving, 1);
    EXPECT_FALSE(moving.targetGear);
    moving.Place(true);
    game.Rt().RunSeconds(0.5);
    EXPECT_EQ(game.GearOn(1), &moving);
    EXPECT_EQ(game.Board().Slot(1)->GetGear(), &moving);
    EXPECT_EQ(moving.level, 3);
    moving.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_TRUE(moving.isRotating);
}

TEST(OutsideGear, ADropOnAnEmptySlotMovesTheGearAndALockedSlotRefusesIt) {
    BoardLaunch game(BoardSave{.slots = {{0, 3}}});
    OutsideGear& gear = *game.GearOn(0);
    // Slot 5 is empty, so the gear moves there as it is, and the saved levels move with it.
    Drop(game, gear, 5);
    EXPECT_EQ(game.GearOn(5), &gear);
    EXPECT_EQ(game.Board().Slot(5)->GetGear(), &gear);
    EXPECT_EQ(game.Board().Slot(0)->GetGear(), nullptr);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent5"), 3);
    EXPECT_EQ(game.prefs.GetInt("gearLevelsPerParent0"), 0);

    game.Board().Slot(6)->isLocked = true;
    gear.Holding();
    HoverOver(game, gear, 6);
    // A locked slot is not taken as a target even when it is empty, and the preview shows the
    // refusal in red.
    EXPECT_FALSE(gear.targetParent);
    EXPECT_EQ(gear.previewChild->SharedMaterial(0), gear.previewChildRedMat);
    gear.Place(true);
    game.Rt().RunSeconds(0.5);
    // Home is now slot 5, where the first drop put the gear, not slot 0 from the save.
    EXPECT_EQ(game.GearOn(5), &gear);
}

// Mesh and materials share lists that end at 50, while the colour lists go on to 70. That is why a
// case names the band and the colour list separately: level 55 uses band 50 with colour list 60.
struct LookCase {
    int32_t level;
    int band;                       // 10, 20, 30, 40, 50: the mesh and material list
    int colours;                    // 10 .. 70: the colour list
    // {2, 0, 1} means that the renderer's first slot takes entry 2 of the list.
    std::vector<size_t> materials;  // the band list's entries in renderer order
    // Entry k of the materials takes colour firstColour + k, whichever renderer slot it sits in.
    size_t firstColour;             // colour index of the band list's entry 0
};

// Each level owns as many colours as its band has materials, so firstColour is (level - first
// level of the colour list) * materials. Level 40 gives (40 - 31) * 4 = 36, and level 70 gives (70
// - 61) * 5 = 45. The cases take both edges of some bands.
TEST(OutsideGear, TheLookFollowsTheLevelBand) {
    const LookCase cases[] = {
        {1, 10, 10, {0}, 0},
        {10, 10, 10, {0}, 9},
        {11, 20, 20, {0, 1}, 0},
        {21, 30, 30, {2, 0, 1}, 0},
        {40, 40, 40, {0, 1, 2, 3}, 36},
        {55, 50, 60, {0, 1, 2, 3, 4}, 20},
        {70, 50, 70, {0, 1, 2, 3, 4}, 45},
    };
    BoardLaunch game(BoardSave{.slots = {{0, 1}}});
    OutsideGear& gear = *game.GearOn(0);
    auto mesh = [&](int band) {
        return band == 10   ? gear.until10Mesh
               : band == 20 ? gear.until20Mesh
               : band == 30 ? gear.until30Mesh
               : band == 40 ? gear.until40Mesh
                            : gear.until50Mesh;
    };
    // The return type is written out to hand back a reference to the gear's own list. A deduced
    // type would copy it.
    auto materials = [&](int band) -> const std::vector<Engine::Material*>& {
        return band == 10   ? gear.until10Materials
               : band == 20 ? gear.until20Materials
               : band == 30 ? gear.until30Materials
               : band == 40 ? gear.until40Materials
                            : gear.until50Materials;
    };
    auto colours = [&](int list) -> const std::vector<Engine::Color>& {
        switch (list) {
            case 10:
                return gear.until10Colors;
            case 20:
                return gear.until20Colors;
            case 30:
                return gear.until30Colors;
            case 40:
                return gear.until40Colors;
            case 50:
                return gear.until50Colors;
            case 60:
                return gear.until60Colors;
            default:
                return gear.until70Colors;
        }
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.level);
        // One gear goes through all the cases, so AssignMaterial has to replace the look of the
        // case before, including the number of materials.
        gear.level = c.level;
        gear.AssignMaterial();
        Engine::MeshRenderer& renderer = *gear.meshRenderer;
        EXPECT_EQ(gear.myMeshFilter->mesh, mesh(c.band));
        // The loop below indexes the renderer by this count, so a mismatch ends the test.
        ASSERT_EQ(renderer.MaterialCount(), c.materials.size());
        for (size_t slot = 0; slot < c.materials.size(); ++slot) {
            const size_t k = c.materials[slot];
            EXPECT_EQ(renderer.SharedMaterial(slot), materials(c.band)[k]);
            EXPECT_EQ(renderer.GetMaterial(slot)->color, colours(c.colours)[c.firstColour + k]);
        }
    }
}

// Map 14's big gear stands left of slot 4 and counts slots 0, 4 and 8.
TEST(OutsideGear, ABigGearTurnsOnlyOnceTheSlotsAroundItAddUp) {
    // The counted levels add up to 5 + 6 + 2 = 13, which is below the target: the big gear starts
    // rusty and shows its progress.
    BoardLaunch game(BoardSave{.map = 14, .slots = {{0, 5}, {4, 6}, {8, 2}}});
    ASSERT_EQ(game.Board().biggerGears.size(), 1u);
    OutsideGear& big = *game.Board().biggerGears[0];
    const auto* ab = Rotamint::Managers::ABManager::Instance();
    EXPECT_EQ(big.biggerGearTargetLevel, ab->biggerGearUnlockLevels[3]);
    EXPECT_EQ(big.biggerGearIncome, ab->biggerGearIncomes[3]);
    const int64_t target = big.biggerGearTargetLevel;
    // If 13 already reached the target, the locked half of the test would have nothing to check.
    ASSERT_GT(target, 13);
    EXPECT_FALSE(big.biggerCanRotate);
    EXPECT_EQ(big.levelText->text, "13/" + std::to_string(target));
    EXPECT_EQ(big.meshRenderer->SharedMaterial(0), big.bigRustyMaterial);
    EXPECT_EQ(game.Board().biggerParents[0]->GetGear(), &big);

    ScoreManager& score = game.Score();
    const double before = score.money;
    OutsideGear& next = *game.GearOn(4);
    // Slot 4 is the one beside the big gear, so a turn started here would reach it if it could
    // rotate.
    next.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_FALSE(big.isRotating);
    // The turn reaches slots 0 and 8 through slot 4; the big gear pays nothing.
    EXPECT_DOUBLE_EQ(score.money - before,
                     next.income + game.GearOn(0)->income + game.GearOn(8)->income);
    EXPECT_EQ(big.income, 0);
    // Ends the first step, so that the same gear can be started again below.
    game.Rt().RunSeconds(0.5);

    // The sum becomes target + 6 + 2, past the target. The level is written directly, so the board
    // has to be told to count again.
    game.GearOn(0)->level = static_cast<int32_t>(target);
    game.Board().ReAssignLockedThings();
    EXPECT_TRUE(big.biggerCanRotate);
    // Once unlocked the label shows the target alone, not the larger sum.
    EXPECT_EQ(big.levelText->text, std::to_string(target));
    EXPECT_EQ(big.meshRenderer->SharedMaterial(0), big.bigGoldenMaterial);
    next.StartRotate(false, false, &MainGearOf(game), nullptr, nullptr);
    EXPECT_TRUE(big.isRotating);
    // The big gear earns its own fixed income, not one looked up by gear level.
    EXPECT_DOUBLE_EQ(big.income, static_cast<double>(big.biggerGearIncome));
    // A dragged gear over it sees a big gear: no merge.
    OutsideGear& dragged = *game.GearOn(8);
    dragged.Holding();
    // HoverOver works by slot number in gearParents, so the place over the big gear is set by
    // hand.
    Engine::Vector3 at = big.GetTransform().Position();
    dragged.GetTransform().SetPosition({at.x, at.y, -2});
    dragged.AssignPreviewPosition();
    // The big gear is found as a target like other gears. The refusal shows only in the red
    // preview.
    EXPECT_EQ(dragged.targetGear.Get(), &big);
    EXPECT_EQ(dragged.previewChild->SharedMaterial(0), dragged.previewChildRedMat);
}
