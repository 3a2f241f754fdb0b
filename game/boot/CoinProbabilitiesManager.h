#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"

namespace Rotamint {
class CoinInstantiateProbabilitiesSortGame;
class DiamondValues;
}  // namespace Rotamint

namespace Rotamint::Managers {

// The coin probability grid of the coin-dropping main gears: nine income rows of fifteen coin
// kinds, in percent, with the income thresholds that choose the row. Built once at boot in the
// splash scene and kept across scene loads. Main thread only.
class CoinProbabilitiesManager final : public Engine::Component {
public:
    static constexpr int Rows = 9;
    static constexpr int Columns = 15;

    // Coin draws are whole numbers from 0 to DrawRange - 1.
    static constexpr int DrawRange = 100;

    static CoinProbabilitiesManager* Instance();

    // The coin kind of draw `r` on a row of percentages: the first kind whose running sum
    // passes r, so each kind comes out for exactly its percentage of the draws and a kind at
    // 0% never; a row short of 100 gives its last kind for the rest (0 for an empty row).
    static int32_t KindOfDraw(const std::vector<int32_t>& row, int r);

    CoinInstantiateProbabilitiesSortGame* probabilities = nullptr;
    std::vector<std::vector<int32_t>> coinProbabilities;  // [row][coin kind]
    std::vector<int64_t> incomeValues;
    DiamondValues* incomeValuesSc = nullptr;

    static void Describe(Engine::Fields<CoinProbabilitiesManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;
};

}  // namespace Rotamint::Managers
