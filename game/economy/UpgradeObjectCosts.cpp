// Field declarations and registration of the upgrade price tables (data/records).
#include "game/economy/UpgradeObjectCosts.h"

#include "engine/Registry.h"

namespace Rotamint {

void UpgradeObjectCosts::Describe(Engine::Fields<UpgradeObjectCosts>& f) {
    f("costs", &UpgradeObjectCosts::costs);
}

ENGINE_REGISTER_RECORD(UpgradeObjectCosts, "UpgradeObjectCosts");

}  // namespace Rotamint
