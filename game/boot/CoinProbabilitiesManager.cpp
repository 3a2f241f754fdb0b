/*
 * Holds one coin percentage grid for the whole run and turns a draw into a coin kind. OnWake
 * decides which component is the shared instance and keeps its object across scene loads. OnStart
 * then checks the whole probability record before copying any of it, so a record that fails leaves
 * the grid unbuilt and a boot failure reported. KindOfDraw uses no instance state and works on
 * whatever row it is given.
 */
#include "game/boot/CoinProbabilitiesManager.h"

#include <numeric>
#include <string>

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/boot/BootCheck.h"
#include "game/boot/CoinInstantiateProbabilitiesSortGame.h"
#include "game/boot/DiamondValues.h"

namespace Rotamint::Managers {

CoinProbabilitiesManager* CoinProbabilitiesManager::Instance() {
    return Engine::InstanceOf<CoinProbabilitiesManager>().Get();
}

int32_t CoinProbabilitiesManager::KindOfDraw(const std::vector<int32_t>& row, int r) {
    int64_t sum = 0;
    for (size_t kind = 0; kind < row.size(); ++kind) {
        sum += row[kind];
        // The comparison is strict because draws start at 0. On {50, 30, 20}, draw 49 gives kind
        // 0, draw 50 gives kind 1 (80 > 50) and draw 99 gives kind 2.
        if (sum > r)
            return static_cast<int32_t>(kind);
    }
    return row.empty() ? 0 : static_cast<int32_t>(row.size()) - 1;
}

void CoinProbabilitiesManager::OnWake() {
    Engine::Ref<CoinProbabilitiesManager>& instance =
        Engine::InstanceOf<CoinProbabilitiesManager>();
    // A later copy removes its own object and leaves the first instance, with its grid, in place.
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
    GetRuntime().KeepAcrossLoads(GetObject());
}

void CoinProbabilitiesManager::OnStart() {
    if (Instance() != this)
        return;
    if (!probabilities) {
        BootCheck::Fail("CoinProbabilitiesManager.probabilities",
                        "no coin probability record is set");
        return;
    }
    // The coin draw reads each row as percentages of all fifteen kinds.
    for (int r = 0; r < Rows; ++r) {
        const std::vector<int32_t>& row = probabilities->Row(r);
        std::string field = "level" + std::to_string(r + 1) + "CoinProbabilities";
        // The size test must come before the sum and the copy, which both step Columns entries
        // from begin(). A longer row passes, but only its first fifteen entries count.
        if (row.size() < static_cast<size_t>(Columns)) {
            BootCheck::Fail(probabilities->name, field + " holds " + std::to_string(row.size()) +
                                                     " entries; " + std::to_string(Columns) +
                                                     " are needed");
            return;
        }
        int64_t sum = std::accumulate(row.begin(), row.begin() + Columns, int64_t{0});
        if (sum != 100) {
            BootCheck::Fail(probabilities->name,
                            field + " sums to " + std::to_string(sum) + ", not 100");
            return;
        }
    }
    coinProbabilities.assign(Rows, std::vector<int32_t>(Columns));
    // The thresholds are optional: without that record the boot continues and incomeValues stays
    // as it was.
    if (incomeValuesSc)
        incomeValues = incomeValuesSc->diamondValueArray;
    for (int r = 0; r < Rows; ++r) {
        const std::vector<int32_t>& row = probabilities->Row(r);
        std::copy(row.begin(), row.begin() + Columns,
                  coinProbabilities[static_cast<size_t>(r)].begin());
    }
}

void CoinProbabilitiesManager::Describe(Engine::Fields<CoinProbabilitiesManager>& f) {
    f("probabilities", &CoinProbabilitiesManager::probabilities)(
        "incomeValuesSc", &CoinProbabilitiesManager::incomeValuesSc);
}

ENGINE_REGISTER_COMPONENT(CoinProbabilitiesManager, "CoinProbabilitiesManager");

}  // namespace Rotamint::Managers
