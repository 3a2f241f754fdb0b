#pragma once
#include <cstdint>

namespace KestruneSocial::Team::Model::Enum {

// A player's place in a team. REQUESTED is a player who asked to join and is not a member yet.
// The wire carries the plain number; any number the server sends is kept as it came.
enum class TeamMemberRole : int32_t { REQUESTED = 0, MEMBER = 1, COLEADER = 2, LEADER = 3 };

}  // namespace KestruneSocial::Team::Model::Enum
