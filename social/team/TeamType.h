#pragma once
#include <cstdint>

namespace KestruneSocial::Team::Model::Enum {

// Whether a join takes effect at once (OPEN) or becomes a join request (CLOSED). The wire
// carries the plain number.
enum class TeamType : int32_t { OPEN = 0, CLOSED = 1 };

}  // namespace KestruneSocial::Team::Model::Enum
