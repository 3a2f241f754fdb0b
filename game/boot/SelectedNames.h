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

// The rival names of one local leaderboard (classic or live event), drawn at boot by
// BackupManager from its name pool. Main thread only.
class SelectedNames final : public Engine::Record {
public:
    std::vector<std::string> selectedNames;

    static void Describe(Engine::Fields<SelectedNames>& f);
};

}  // namespace Rotamint
