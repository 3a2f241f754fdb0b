#pragma once
#include <cstdint>

namespace KestruneSocial::Team::Model::Enum {

// How a stat update applies its value: added to the stat, or replacing it. On the wire it
// travels as "incr" or "set".
enum class StatOp : int32_t { Incr = 0, Set = 1 };

}  // namespace KestruneSocial::Team::Model::Enum
