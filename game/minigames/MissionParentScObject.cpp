// Field declarations and registration of the mission definitions (data/records).
#include "game/minigames/MissionParentScObject.h"

#include "engine/Registry.h"

namespace Rotamint {

void MissionParentScObject::Describe(Engine::Fields<MissionParentScObject>& f) {
    using M = MissionParentScObject;
    f("missionText", &M::missionText)("id", &M::id)("rewardType", &M::rewardType)(
        "rewardAmount", &M::rewardAmount)("targetAmount", &M::targetAmount);
}

ENGINE_REGISTER_RECORD(MissionParentScObject, "MissionParentScObject");

}  // namespace Rotamint
