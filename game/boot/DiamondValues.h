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

// Income-per-second thresholds that pick the row of the coin probability grid.
// Read by CoinProbabilitiesManager. Main thread only.
class DiamondValues final : public Engine::Record {
public:
    std::vector<int64_t> diamondValueArray;

    static void Describe(Engine::Fields<DiamondValues>& f);
};

}  // namespace Rotamint
