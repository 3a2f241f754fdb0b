#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Record.h"

namespace Engine {
template <typename Owner>
class Fields;
}

namespace Rotamint {

// The coin kinds' percentages for each of the nine income rows (15 kinds per row, each row
// summing to 100). Copied into CoinProbabilitiesManager's grid at boot. Main thread only.
class CoinInstantiateProbabilitiesSortGame final : public Engine::Record {
public:
    std::vector<int32_t> level1CoinProbabilities;
    std::vector<int32_t> level2CoinProbabilities;
    std::vector<int32_t> level3CoinProbabilities;
    std::vector<int32_t> level4CoinProbabilities;
    std::vector<int32_t> level5CoinProbabilities;
    std::vector<int32_t> level6CoinProbabilities;
    std::vector<int32_t> level7CoinProbabilities;
    std::vector<int32_t> level8CoinProbabilities;
    std::vector<int32_t> level9CoinProbabilities;

    // Row r (0..8) of the table.
    const std::vector<int32_t>& Row(int r) const;

    static void Describe(Engine::Fields<CoinInstantiateProbabilitiesSortGame>& f);
};

}  // namespace Rotamint
