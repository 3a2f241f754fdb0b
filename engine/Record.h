#pragma once
#include <string>

namespace Engine {

// A configuration record: shared data authored under data/records (price tables, probability
// grids, name pools). One instance per name per run context; fields may reference other
// records. Game code reads them through typed pointers held in component fields.
class Record {
public:
    virtual ~Record() = default;
    std::string name;
};

}  // namespace Engine
