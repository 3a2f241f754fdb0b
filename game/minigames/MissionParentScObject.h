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

// One mission definition: its text, id, the kind and amount of its reward and its target.
// Read by the missions. Main thread only.
class MissionParentScObject final : public Engine::Record {
public:
    std::string missionText;
    int32_t id = 0;
    int32_t rewardType = 0;
    double rewardAmount = 0;
    double targetAmount = 0;

    static void Describe(Engine::Fields<MissionParentScObject>& f);
};

}  // namespace Rotamint
