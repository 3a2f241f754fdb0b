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

    static CoinProbabilitiesManager* Instance();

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
