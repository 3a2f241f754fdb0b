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

// The price table of one upgrade: the first ten steps' prices (later steps are computed from
// the remote cost multipliers). ScoreManager copies it when it wakes. Main thread only.
class UpgradeObjectCosts final : public Engine::Record {
public:
    std::vector<int64_t> costs;

    static void Describe(Engine::Fields<UpgradeObjectCosts>& f);
};

}  // namespace Rotamint
