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

// The base income of one gear turn by gear level (index = level; entry 0 is authored, the
// rest is computed by the splash). Shared by the board, the gears and the offline earnings.
// Main thread only.
class GearIncomesPerLevel final : public Engine::Record {
public:
    std::vector<int64_t> gearIncomesPerLevel;

    static void Describe(Engine::Fields<GearIncomesPerLevel>& f);
};

}  // namespace Rotamint
