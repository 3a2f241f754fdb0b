// Links the team service into the social client, which calls it for the player's own stat
// updates without depending on this layer.
#include <optional>
#include <string>
#include <utility>

#include "social/client/SocialLinks.h"
#include "social/team/TeamService.h"

namespace KestruneSocial::Team {
namespace {

Engine::Async::Task<void> UpdatePlayerStat(std::string statMetaId, Model::Enum::StatOp op,
                                           int64_t val) {
    return TeamService::UpdatePlayerStatAsync(std::move(statMetaId), op, val);
}

[[maybe_unused]] const bool linked = SocialLinks::LinkUpdatePlayerStat(&UpdatePlayerStat);

}  // namespace
}  // namespace KestruneSocial::Team
