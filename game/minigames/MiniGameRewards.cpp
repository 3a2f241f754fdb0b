/*
 * Works out what a mini-game's reward row is worth and names its category for analytics.
 * CurrentRewardInputs gathers the price, gear cost, levels and random source from the live
 * managers; RewardValue then computes from those inputs alone, so the same inputs and draws give
 * the same value.
 */
#include "game/minigames/MiniGameRewards.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint::MiniGames {

std::string_view RewardName(RewardEnum category) {
    switch (category) {
        case RewardEnum::None:
            return "None";
        case RewardEnum::Token:
            return "Token";
        case RewardEnum::Money:
            return "Money";
        case RewardEnum::Gear:
            return "Gear";
        case RewardEnum::Skipit:
            return "Skipit";
    }
    return "None";
}

namespace {
// Without a random source the lowest value is used, so a random row still gives a result.
int Draw(const RewardInputs& in, int min, int max) {
    return in.drawInt ? in.drawInt(min, max) : min;
}
}  // namespace

// A Token row ignores rewardAmount and pays back the play price.
double RewardValue(const RewardRule& rule, const RewardInputs& in, double current) {
    switch (rule.rewardCategory) {
        case RewardEnum::Token:
            return in.price;
        case RewardEnum::Money:
            if (!rule.isBoundedWithCurrentGearCost)
                return static_cast<double>(rule.rewardAmount);
            // The upper bound is excluded: with a gear cost of 100 and a range of 2 to 5 the value
            // is 200, 300 or 400.
            if (rule.isRandom)
                return in.gearCost * Draw(in, rule.randomMin, rule.randomMax);
            return in.gearCost;
        case RewardEnum::Gear: {
            if (!rule.isMaxGear)
                return static_cast<double>(rule.rewardAmount);
            // Computed in 64 bits so a large multiplier cannot overflow. The difference wins if
            // both flags are set; with neither, the top gear level itself is the base.
            int64_t base = in.maxGearLevel;
            if (rule.isMaxGearDifference)
                base = static_cast<int64_t>(in.maxGearLevel) + rule.maxGearDifference;
            else if (rule.isMaxGearMultiply)
                base = static_cast<int64_t>(in.maxGearLevel) * rule.maxGearMultiplyAmount;
            // Limits first, map number last, so the map can lift the result above maxGearMaxLimit.
            // With a top level of 10, a difference of -3 and limits 2 to 50, the base 7 stays 7;
            // on map 5 the result is 7, on map 12 it is 12.
            const int64_t bounded = base < rule.maxGearMinLimit
                                        ? rule.maxGearMinLimit
                                        : std::min<int64_t>(base, rule.maxGearMaxLimit);
            return static_cast<double>(std::max<int64_t>(bounded, in.levelIndex));
        }
        case RewardEnum::Skipit:
            if (rule.isRandom)
                return static_cast<double>(rule.rewardAmount) *
                       Draw(in, rule.randomMin, rule.randomMax);
            return static_cast<double>(rule.rewardAmount);
        case RewardEnum::None:
            break;
    }
    return current;
}

// Managers that are absent leave the defaults: gear cost 0, top gear level 1 and map 1.
RewardInputs CurrentRewardInputs(int32_t price) {
    RewardInputs in;
    in.price = price;
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance()) {
        in.gearCost = score->GetCurrentGearCost();
        in.maxGearLevel = score->maxGearLevel;
    }
    if (const LevelHelper* board = LevelHelper::Instance())
        in.levelIndex = board->levelIndex;
    in.drawInt = [](int min, int max) { return Engine::Runtime::Get().Rand().Range(min, max); };
    return in;
}

}  // namespace Rotamint::MiniGames
