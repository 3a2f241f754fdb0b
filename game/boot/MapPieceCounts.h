#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Record.h"

namespace Engine {
template <typename Owner>
class Fields;
}

namespace Rotamint {

// How many of each board piece the classic maps hold, map 1 first, written beside the map
// templates when the data is built (tools/maps/generate_maps.py) so that the boot need not
// parse every template to count them. Entry m - 1 of each list belongs to map m, whose
// template is templates[m - 1]. Main thread only.
class MapPieceCounts final : public Engine::Record {
public:
    static constexpr std::string_view RecordName = "MapPieceCounts";
    // The resource folder of the map templates.
    static constexpr std::string_view Folder = "LEVELS";

    std::vector<std::string> templates;
    std::vector<int32_t> gearParents, lockedAreas, multiplierParents, triggerBoxes;

    // True when every list has one entry per template, there is at least one map and no count
    // is negative: only then may the counts stand in for the templates.
    bool IsWellFormed() const;

    static void Describe(Engine::Fields<MapPieceCounts>& f);
};

}  // namespace Rotamint
