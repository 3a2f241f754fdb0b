#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace Engine {
template <typename Owner>
class Fields;
}

namespace Rotamint::MiniGames {

// The kinds of reward a mini-game pays; the games share one enumeration (each game's namespace
// names it RewardEnum too). The member's name is what analytics receive. Skipit pays tickets.
enum class RewardEnum { None = 0, Token = 1, Money = 2, Gear = 3, Skipit = 4 };

std::string_view RewardName(RewardEnum category);

// The fields of a reward row that the shared value rule reads. The fortune wheel, knife and
// drop games extend it with their own row fields; the fortune wheel leaves the multiply pair
// unset. Plain data, any thread.
struct RewardRule {
    RewardEnum rewardCategory = RewardEnum::None;
    int64_t rewardAmount = 0;
    bool isMaxGear = false, isMaxGearDifference = false, isMaxGearMultiply = false;
    bool isRandom = false;
    int32_t randomMin = 0, randomMax = 0;
    int32_t maxGearDifference = 0, maxGearMultiplyAmount = 0;
    int32_t maxGearMinLimit = 0, maxGearMaxLimit = 0;
    bool isBoundedWithCurrentGearCost = false;
};

// What the rule needs of the economy at the time of computing.
struct RewardInputs {
    int32_t price = 0;    // the game's play price
    double gearCost = 0;  // the price of the next bought gear
    int32_t maxGearLevel = 1;
    int32_t levelIndex = 1;  // the open map's number
    // An integer in [min, max), upper bound excluded.
    std::function<int(int, int)> drawInt;
};

// The value of one slot: `current` is kept for a row without a category.
double RewardValue(const RewardRule& rule, const RewardInputs& in, double current);

// The inputs read from the live economy and the run's random source.
RewardInputs CurrentRewardInputs(int32_t price);

}  // namespace Rotamint::MiniGames
