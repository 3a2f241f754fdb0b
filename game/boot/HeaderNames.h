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

// The title of each live event, by event index. Read by the live-event popups and the
// leaderboard. Main thread only.
class HeaderNames final : public Engine::Record {
public:
    std::vector<std::string> headerNamesArray;

    static void Describe(Engine::Fields<HeaderNames>& f);
};

}  // namespace Rotamint
