/*
 * Checks the arithmetic behind the mini-games without launching a game: reward values, the fortune
 * wheel's resting piece and its choice by chance, the slot reel's step count and the claim
 * button's time text. The functions take their inputs as arguments, and the random draw is passed
 * in as a function, so the results are repeatable. The one piece of state that carries over
 * between calls is the wheel's last choice.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/minigames/FortuneWheelGameController.h"
#include "game/minigames/MiniGameRewards.h"
#include "game/minigames/MiniGamesClaimTokenButton.h"
#include "game/minigames/SlotMachineColumn.h"

using Rotamint::MiniGames::RewardEnum;
using Rotamint::MiniGames::RewardInputs;
using Rotamint::MiniGames::RewardRule;
using Rotamint::MiniGames::RewardValue;

namespace {

// The price of 3 and the gear cost of 100 differ from the rules' own amounts, so a result shows
// which source it came from. drawInt stays at its default here, so a test of a random rule has to
// set it.
RewardInputs Inputs(int maxGear, int map, double gearCost = 100) {
    RewardInputs in;
    in.price = 3;
    in.gearCost = gearCost;
    in.maxGearLevel = maxGear;
    in.levelIndex = map;
    return in;
}

}  // namespace

TEST(MiniGameRewardRule, ValuesByCategory) {
    struct Case {
        const char* name;
        RewardRule rule;
        int maxGear, map;
        double expected;
    };
    // The amount of 99 must be ignored, because a token reward pays back the price of 3.
    RewardRule token{.rewardCategory = RewardEnum::Token, .rewardAmount = 99};
    RewardRule money{.rewardCategory = RewardEnum::Money, .rewardAmount = 750};
    // Same rule with the gear cost in place of the fixed amount: 100 is expected, not 750.
    RewardRule moneyBound = money;
    moneyBound.isBoundedWithCurrentGearCost = true;
    // Traced for best gear 2 on map 5: 2 - 1 = 1, raised to the lower limit 3, then raised to the
    // map number 5.
    RewardRule gearDiff{.rewardCategory = RewardEnum::Gear,
                        .isMaxGear = true,
                        .isMaxGearDifference = true,
                        .maxGearDifference = -1,
                        .maxGearMinLimit = 3,
                        .maxGearMaxLimit = 20};
    // Traced for best gear 12: 12 * 2 = 24, cut to the upper limit 20. Map 3 is lower and changes
    // nothing.
    RewardRule gearMul{.rewardCategory = RewardEnum::Gear,
                       .isMaxGear = true,
                       .isMaxGearMultiply = true,
                       .maxGearMultiplyAmount = 2,
                       .maxGearMinLimit = 1,
                       .maxGearMaxLimit = 20};
    // A fixed level skips both limits and the map: it stays 7 with best gear 30 on map 9.
    RewardRule gearFixed{.rewardCategory = RewardEnum::Gear, .rewardAmount = 7};
    RewardRule tickets{.rewardCategory = RewardEnum::Skipit, .rewardAmount = 4};
    // With no category the amount of 9 is ignored, and the value passed in, 42, comes back
    // unchanged.
    RewardRule none{.rewardCategory = RewardEnum::None, .rewardAmount = 9};
    const Case cases[] = {
        {"a token returns the price", token, 1, 1, 3},
        {"fixed money", money, 1, 1, 750},
        {"money at the gear price", moneyBound, 1, 1, 100},
        {"best gear less one, raised to the lower limit, then to the map", gearDiff, 2, 5, 5},
        {"best gear twice, capped", gearMul, 12, 3, 20},
        {"a fixed gear level", gearFixed, 30, 9, 7},
        {"tickets", tickets, 1, 1, 4},
        {"no category keeps the value", none, 1, 1, 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewardValue(c.rule, Inputs(c.maxGear, c.map), 42), c.expected) << c.name;
}

TEST(MiniGameRewardRule, RandomMultiplierExcludesTheUpperBound) {
    RewardRule rule{.rewardCategory = RewardEnum::Money,
                    .isRandom = true,
                    .randomMin = 2,
                    .randomMax = 5,
                    .isBoundedWithCurrentGearCost = true};
    RewardInputs in = Inputs(1, 1, 100);
    std::set<double> seen;
    int next = 0;
    // The draw is asked for [2, 5); every answer it may give is tried.
    in.drawInt = [&next](int min, int max) {
        EXPECT_EQ(min, 2);
        EXPECT_EQ(max, 5);
        return min + (next++ % (max - min));
    };
    // The draw cycles through 2, 3 and 4, so six rounds give each multiplier twice. Times the gear
    // cost of 100, that makes 200, 300 and 400, and a 500 would mean the upper bound was included.
    for (int i = 0; i < 6; ++i)
        seen.insert(RewardValue(rule, in, 0));
    EXPECT_EQ(seen, (std::set<double>{200, 300, 400}));
}

TEST(FortuneWheelAngles, RestAngleSelectsThePiece) {
    using Rotamint::FortuneWheel::GameController;
    GameController wheel;
    struct Case {
        int sector, turns, piece;
    };
    for (const Case& c : {Case{2, 6, 2}, Case{6, 5, 6}, Case{7, 7, 7}, Case{0, 5, 0}}) {
        const float final = wheel.sectorsAngles[c.sector] - 360.0f * c.turns;
        // std::fmod keeps the sign of its first argument, so the whole turns drop out and a
        // negative final angle leaves a rest between -360 and 0. PieceAtAngle has to accept angles
        // in that form.
        const float rest = std::fmod(final, 360.0f);
        EXPECT_EQ(GameController::PieceAtAngle(static_cast<int>(rest)), c.piece) << c.sector;
    }
    // No piece rests at -100 degrees, so the lookup answers -1 and callers must not use the result
    // as an index unchecked.
    EXPECT_EQ(GameController::PieceAtAngle(-100), -1);
    // Both curves start at rest and end on the sector.
    for (int change : {0, 1, 2}) {
        EXPECT_EQ(GameController::Eased(change, 0), 0);
        EXPECT_EQ(GameController::Eased(change, 1), 1);
    }
    // Halfway through the time, curve 0 has covered three quarters of the way and so slows down
    // towards the end, while curve 1 is exactly at the middle.
    EXPECT_FLOAT_EQ(GameController::Eased(0, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(GameController::Eased(1, 0.5f), 0.5f);
}

TEST(FortuneWheelAngles, ChanceChoiceTakesTheFirstThresholdReached) {
    Rotamint::FortuneWheel::GameController wheel;
    // The thresholds ascend, and a row's share is the gap to the row before it. The comparison
    // includes equality: 60 picks index 2, whose threshold is 60, while 99 passes 95 and picks
    // index 7.
    for (float threshold : {20.f, 40.f, 60.f, 70.f, 80.f, 90.f, 95.f, 100.f}) {
        Rotamint::FortuneWheel::GameController::PieceFeatures row;
        row.rewardChance = threshold;
        wheel.PiecesOfWheel.push_back(row);
    }
    EXPECT_EQ(wheel.ChooseByChance(60), 2);
    EXPECT_EQ(wheel.ChooseByChance(99), 7);
    EXPECT_EQ(wheel.ChooseByChance(0), 0);
    // With no threshold reached the last choice stands.
    wheel.PiecesOfWheel.back().rewardChance = 96;
    // This call makes index 5 the last choice. The next draw, 99, lies above the lowered final
    // threshold of 96, so nothing is reached and 5 is returned again.
    wheel.ChooseByChance(90);
    EXPECT_EQ(wheel.ChooseByChance(99), 5);
}

TEST(SlotMachineReel, WinningStepsLandOnTheTarget) {
    using Rotamint::SlotMachine::Column;
    // 23 steps from symbol 5 would stop on (5 + 23) % 7 = 0; two more reach symbol 2, which makes
    // 25.
    EXPECT_EQ(Column::WinningSteps(5, 2, 7, 23), 25);
    for (int current = 0; current < 7; ++current)
        for (int target = 0; target < 7; ++target)
            for (int shift : {0, 6, 7, 23, 40}) {
                const int steps = Column::WinningSteps(current, target, 7, shift);
                // The loops include a shift of 0 with the reel already on its target, where the
                // reel must still turn by a whole round instead of standing still.
                EXPECT_GT(steps, 0);
                EXPECT_EQ((current + steps) % 7, target);
            }
}

TEST(MiniGamesClaimTokenButton, RemainingTimeShowsTheSpanComponents) {
    using Rotamint::MiniGames::MiniGamesClaimTokenButton;
    // The arguments are the full wait and the elapsed time, both in minutes: 240 - 90 = 150
    // minutes.
    EXPECT_EQ(MiniGamesClaimTokenButton::RemainingText(240, 90), "02:30:00");
    // 1500 minutes are 25 hours, but the text holds only the hours component of the span, so the
    // full day disappears.
    EXPECT_EQ(MiniGamesClaimTokenButton::RemainingText(1500, 0), "01:00:00");
    EXPECT_EQ(MiniGamesClaimTokenButton::RemainingText(240, 239.5), "00:00:30");
    // Time past the end is held at zero and does not turn negative.
    EXPECT_EQ(MiniGamesClaimTokenButton::RemainingText(240, 300), "00:00:00");
}
