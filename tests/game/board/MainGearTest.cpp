/*
 * Launches a board from a save, then overwrites fields on a main gear and on the managers to check
 * how the gear turns, starts the gears it touches, unlocks and picks coins. The speed rule
 * combines the gear's own speeds with the upgrade in ScoreManager, the switches in ABManager and
 * the multiplier in LevelManager, and leaves its result in currentSpeed. A contact that counts
 * starts an outside gear, and its pay shows up in the score's money. Because the managers are
 * shared, a test sets the inputs it depends on before it calls a rule.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "engine/physics/World.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/CoinProbabilitiesManager.h"
#include "game/economy/ScoreManager.h"
#include "tests/game/board/BoardLaunch.h"

using Rotamint::LevelManager;
using Rotamint::MainGear;
using Rotamint::OutsideGear;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;

namespace {

// One row of inputs for the speed rule and the speed it must settle on. With a start speed of 100,
// level 10 at 10 per level gives 200, a press makes that 300, and the bar's boost makes it 400.
struct SpeedCase {
    const char* what;
    int32_t map;
    bool tapBar;
    bool pressed;
    bool boost;
    bool autoClicking;
    int32_t speedLevel;
    float increase;  // gearSpeedIncreasePerLevel
    float startSpeed;
    float expected;  // currentSpeed after the rule settles
};

}  // namespace

// Everything here drives one gear's speed rule by hand; the board only provides the managers.
TEST(MainGear, BothSpeedModelsStayUnderTheirCaps) {
    const SpeedCase cases[] = {
        // The press model, not pressed: start speed raised by the upgrade, capped at maxSpeed.
        {"map 2's slower gearing", 2, false, false, false, false, 10, 10, 100, 138.05f},
        {"an ordinary map", 1, false, false, false, false, 10, 10, 100, 200},
        {"capped at maxSpeed", 1, false, false, false, false, 50, 20, 100, 500},
        {"map 12's own cap", 12, false, false, false, false, 50, 20, 100, 200},
        // Pressed: times the manager's multiplier (1.5 here), capped at maxSpeedPressed.
        {"a press", 1, false, true, false, false, 10, 10, 100, 300},
        {"a press past the pressed cap", 1, false, true, false, false, 50, 20, 100, 700},
        // The tap-bar model.
        {"the bar without boost leaves 100 of headroom", 1, true, false, false, false, 50, 20, 100,
         600},
        {"the bar's boost doubles up to the cap", 1, true, false, true, false, 10, 10, 100, 400},
        {"auto-clicking with the boost reaches the cap only", 1, true, false, true, true, 50, 20,
         100, 700},
        {"auto-clicking alone doubles", 1, true, false, false, true, 0, 0, 100, 200},
    };
    BoardLaunch game(BoardSave{});
    MainGear& gear = *game.Board().mainGears[0];
    ScoreManager& score = game.Score();
    ABManager& ab = *ABManager::Instance();
    // The factor a press applies; the pressed rows below are worked out with it.
    LevelManager::Instance()->speedMultiplier = 1.5f;
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The gear's map and the current map change together, because a press on a gear of another
        // map can be ignored, as the next test shows.
        gear.levelIndex = c.map;
        score.currentLevel = c.map;
        // The caps depend on the map, and one gear serves all the rows, so they must be assigned
        // again after levelIndex changes.
        gear.AssignSpeedCaps();
        ab.isx2ClickBarOn = c.tapBar;
        gear.IsBoostActive = c.boost;
        gear.isAutoClicking = c.autoClicking;
        score.gearSpeedLevel = c.speedLevel;
        score.gearSpeedIncreasePerLevel = c.increase;
        // Resets the three speeds together, so a row does not start from the previous row's
        // result.
        gear.rotateSpeed = gear.startSpeed = gear.currentSpeed = c.startSpeed;
        gear.pressedScreen = false;
        // Several passes show that the rule settles instead of compounding: doubling 100 must
        // still give 200 after the third pass, not 800.
        for (int frame = 0; frame < 3; ++frame)
            gear.CalculateSpeed();
        // The press comes after the unpressed speed has settled, and lasts for one pass: 200 times
        // 1.5 is 300.
        if (c.pressed) {
            gear.pressedScreen = true;
            gear.CalculateSpeed();
        }
        EXPECT_NEAR(gear.currentSpeed, c.expected, 1e-3);
        EXPECT_LE(gear.currentSpeed, static_cast<float>(gear.maxSpeedPressed));
    }
}

TEST(MainGear, APressOnAnotherMapsGearWithoutGlobalClicksKeepsItsSpeed) {
    BoardLaunch game(BoardSave{});
    MainGear& gear = *game.Board().mainGears[0];
    ABManager::Instance()->isGlobalClickAB = false;
    game.Score().currentLevel = 2;  // the gear is map 1's
    gear.rotateSpeed = gear.startSpeed = 100;
    // Differs from the expected 100, so the check proves that the rule ran and restored the gear's
    // own speed rather than leaving the field alone.
    gear.currentSpeed = 40;
    gear.pressedScreen = true;
    gear.CalculateSpeed();
    EXPECT_FLOAT_EQ(gear.currentSpeed, 100);
}

// A streak ends when another gear is touched or when 0.2 s pass without a contact. The money is
// counted in units of one gear's pay and goes 1, 1, 3, 4 over the steps below.
TEST(MainGear, AGearIsStartedOncePerContactStreak) {
    // Slots 0 and 2 do not mesh: each contact pays one gear.
    BoardLaunch game(BoardSave{.slots = {{0, 2}, {2, 2}}});
    MainGear& main = *game.Board().mainGears[0];
    OutsideGear& first = *game.GearOn(0);
    OutsideGear& second = *game.GearOn(2);
    first.rotateTime = second.rotateTime = 0.05f;  // done turning before the next contact
    ScoreManager& score = game.Score();
    auto contact = [&](OutsideGear& gear) {
        // Delivers the contact directly, so the timing is the test's own and does not depend on
        // where the teeth are.
        Engine::Physics::World::InjectContact(main.GetObject(), gear.GetObject());
    };
    const double start = score.money;
    auto paid = [&] { return score.money - start; };

    contact(first);
    // The two gears are saved alike, so this first payment serves as the unit for both.
    const double one = paid();
    ASSERT_GT(one, 0);
    game.Rt().RunSeconds(0.1);
    contact(first);  // the same gear within 0.2 s: ignored
    EXPECT_EQ(paid(), one);

    contact(second);  // another gear in between...
    game.Rt().RunSeconds(0.1);
    contact(first);  // ...lets the first start again
    // Three payments so far: the first gear, the second, and the first again. The ignored contact
    // added nothing.
    EXPECT_DOUBLE_EQ(paid(), 3 * one);

    game.Rt().RunSeconds(0.3);  // no contact for 0.2 s: forgotten
    EXPECT_FALSE(main.lastHitOutsideGear);
    contact(first);
    EXPECT_DOUBLE_EQ(paid(), 4 * one);
}

TEST(MainGear, ItsTeethStartTheGearOnTheStartSlotAsItTurns) {
    BoardLaunch game(BoardSave{.slots = {{0, 2}, {4, 2}, {5, 2}}}, {}, false);
    ScoreManager& score = game.Score();
    // Without speed upgrades the gear keeps the base speed that the count of touches below relies
    // on.
    score.gearSpeedLevel = 0;
    const double start = score.money;
    game.Rt().RunSeconds(3);
    // Map 1's gear meshes with slot 0 only; the turn spreads to 4 and 5 through the board.
    EXPECT_GT(score.money, start);
    // A gear that never started would still have an income of 0, so this shows that the turn
    // reached all three.
    for (size_t j : {0u, 4u, 5u})
        EXPECT_NE(game.GearOn(j)->income, 0) << j;
    // One touch on slot 0 pays for all three gears, so dividing the money by this sum gives the
    // number of touches.
    const double perTurn = game.GearOn(0)->income + game.GearOn(4)->income + game.GearOn(5)->income;
    // Six teeth at 90 degrees a second: a touch every 2/3 s, fewer when the gear still turns.
    const double turns = (score.money - start) / perTurn;
    // Three seconds at one touch every 2/3 s make 4.5 at most, hence the upper limit of 5; the
    // lower one leaves room for touches lost on a gear that is still turning.
    EXPECT_GE(turns, 3);
    EXPECT_LE(turns, 5);
}

TEST(MainGear, PowerSourcesOfMapFourStayLockedUntilTheirSlotsAddUp) {
    BoardLaunch game(BoardSave{.map = 4});
    auto& lockable = game.Board().level4LockedMainGears;
    ASSERT_EQ(lockable.size(), 2u);
    MainGear& gear = *lockable[1];  // index 2: needs ABManager's lvl4 entry 2
    ASSERT_EQ(gear.index_, 2);
    // Read from the manager rather than written as a number, so the test follows the configured
    // table.
    const int32_t needed = ABManager::Instance()->lvl4PowerSourceUnlockLevels[2];
    EXPECT_EQ(gear.neededLevelsToUnlock, needed);
    EXPECT_TRUE(gear.isLocked);
    // The helper below fills slots 0 and 1, so both must exist.
    ASSERT_GE(gear.gearParents.size(), 2u);

    // Gears of levels 3 and 4 on its slots: 7 of the needed sum.
    auto place = [&](size_t k, int32_t level) {
        // Does by hand what placing a gear involves: takes one from the pool at the slot's
        // position, parents it there, sets its level, and links slot and gear in both directions.
        // The lock sum needs the slot to know its gear.
        Rotamint::GearRotateParent* slot = gear.gearParents[k].Get();
        Engine::Object& made = *Rotamint::ObjectPool::instance()->GetPoolObject(
            OutsideGear::PoolTag, slot->GetTransform().Position(), {});
        made.SetParent(&slot->GetObject());
        OutsideGear& g = *made.GetComponent<OutsideGear>();
        g.level = level;
        slot->SetGear(&g);
        g.SetRotateParent(slot->GetRotateParent());
        return &g;
    };
    place(0, 3);
    place(1, 4);
    // The levels were set directly on the gears, so the board has to be asked to work out the
    // locks again.
    game.Board().ReAssignLockedThings();
    EXPECT_TRUE(gear.isLocked);
    EXPECT_EQ(gear.levelFourthText->text, "7/" + std::to_string(needed));
    EXPECT_EQ(gear.meshRenderers[0]->SharedMaterial(0), gear.lockedMaterial);

    // A locked gear neither turns nor hears its contacts.
    const Engine::Quaternion before = gear.GetTransform().localRotation;
    // A real speed, so that standing still can only come from the lock.
    gear.rotateSpeed = gear.startSpeed = gear.currentSpeed = 200;
    game.Rt().RunSeconds(0.2);
    EXPECT_EQ(gear.GetTransform().localRotation, before);
    OutsideGear* near = gear.gearParents[1]->GetGear();
    Engine::Physics::World::InjectContact(gear.GetObject(), near->GetObject());
    EXPECT_FALSE(near->isRotating);

    // The sum becomes 3 plus the needed amount, which is past the threshold. The label then shows
    // the needed number alone, without the fraction.
    gear.gearParents[1]->GetGear()->level = needed;
    game.Board().ReAssignLockedThings();
    EXPECT_FALSE(gear.isLocked);
    EXPECT_EQ(gear.levelFourthText->text, std::to_string(needed));
    EXPECT_EQ(gear.meshRenderers[0]->SharedMaterial(0), gear.unlockedMaterial);
    game.Rt().RunSeconds(0.2);
    EXPECT_FALSE(gear.GetTransform().localRotation == before);
}

// The tier is the index of the last threshold the income reaches, or -1 below the first. It is
// also held to the last row of the probability grid, whose size need not match the list of
// thresholds.
TEST(MainGear, TheCoinTierStaysWithinTheGridsRows) {
    BoardLaunch game(BoardSave{});
    MainGear& gear = *game.Board().mainGears[0];
    gear.incomeValues = {100, 1000, 10000};
    gear.coinProbabilities.assign(9, std::vector<int32_t>(15, 0));
    struct Row {
        double income;
        int32_t tier;
    };
    for (const Row& r : {Row{50, -1}, Row{100, 0}, Row{101, 0}, Row{1000, 1}, Row{5000, 1},
                         Row{10000, 2}, Row{20000, 2}}) {
        SCOPED_TRACE(r.income);
        EXPECT_EQ(gear.CoinTier(r.income), r.tier);
    }
    // More thresholds than rows: the tier never reads past the last row.
    gear.incomeValues.assign(20, 1);
    // Thresholds 10, 20 and so on up to 200, against a grid of nine rows.
    for (size_t i = 0; i < gear.incomeValues.size(); ++i)
        gear.incomeValues[i] = static_cast<int64_t>(10 * (i + 1));
    EXPECT_EQ(gear.CoinTier(1e9), 8);
    // 125 reaches twelve thresholds, which would be index 11, so the cap at row 8 applies here as
    // well.
    EXPECT_EQ(gear.CoinTier(125), 8);
    // The cap follows the grid's present size: three rows allow tier 2 at most.
    gear.coinProbabilities.resize(3);
    EXPECT_EQ(gear.CoinTier(1e9), 2);
}

TEST(MainGear, TheCoinKindFollowsTheRowsRunningSum) {
    BoardLaunch game(BoardSave{});
    MainGear& gear = *game.Board().mainGears[0];
    gear.coinProbabilities = {std::vector<int32_t>(15, 0)};
    // The whole 100% sits in one column, which makes the random draw's result certain.
    gear.coinProbabilities[0][3] = 100;
    // Every draw runs past the kinds at 0% to column 3.
    std::vector<int> seen(15, 0);
    for (int i = 0; i < 500; ++i)
        seen[static_cast<size_t>(gear.GetGemFromProbabilityArray(0))] += 1;
    EXPECT_EQ(seen[3], 500);
    EXPECT_EQ(gear.GetGemFromProbabilityArray(5), 0);  // no such tier
}

TEST(CoinProbabilities, EachKindComesOutForExactlyItsPercentageOfTheDraws) {
    using Rotamint::Managers::CoinProbabilitiesManager;
    const std::vector<std::vector<int32_t>> rows = {
        {0, 100}, {30, 0, 70}, {1, 0, 0, 99}, {0, 0, 50, 0, 50, 0}, {25, 25, 25, 25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row));
        std::vector<int32_t> seen(row.size(), 0);
        // Goes through each possible draw once instead of sampling, so the counts must match the
        // percentages exactly. For {30, 0, 70}, 30 draws give kind 0, none give kind 1 and 70 give
        // kind 2.
        for (int r = 0; r < CoinProbabilitiesManager::DrawRange; ++r)
            seen[static_cast<size_t>(CoinProbabilitiesManager::KindOfDraw(row, r))] += 1;
        EXPECT_EQ(seen, row);
    }
}

TEST(MainGear, MapTwosFollowersTurnWithItsFirstMainGear) {
    BoardLaunch game(BoardSave{.map = 2});
    const auto& mains = game.Board().mainGears;
    ASSERT_EQ(mains.size(), 3u);
    MainGear& leader = *mains[0];
    // Only the leader is given a speed; the other two must get their rotation from it.
    leader.rotateSpeed = leader.startSpeed = leader.currentSpeed = 100;
    game.Rt().RunSeconds(0.5);
    const Engine::Quaternion turned = leader.GetTransform().Rotation();
    // Makes sure the leader has clearly left its rest pose, since followers that never moved would
    // match a leader that had not turned either.
    EXPECT_GT(Engine::Quaternion::Angle(turned, Engine::Quaternion::Euler(-90, 0, 0)), 10);
    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(mains[i]->level2LockedOnes);
        EXPECT_LT(Engine::Quaternion::Angle(mains[i]->GetTransform().Rotation(), turned), 1e-3);
    }
}
