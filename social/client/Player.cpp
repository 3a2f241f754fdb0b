/*
 * Looks up and updates player stats, and copies profile data between full profiles, board rows and
 * update requests. In the FillBaseData copies a missing picture arrives as empty text, and a board
 * row's score is left alone, so BoardPlayer::Clone carries it over separately. Stat updates go
 * through a function obtained from SocialLinks.
 */
#include "social/client/Player.h"

#include <exception>

#include "social/client/BoardPlayer.h"
#include "social/client/KestruneSocialException.h"
#include "social/client/SocialLinks.h"

namespace KestruneSocial::Model {

int64_t Player::GetStatValue(std::string_view statMetaId) const {
    // A missing list, an empty id and an unknown id all give 0, which a caller cannot tell from a
    // stat whose value really is 0.
    if (!stats || statMetaId.empty())
        return 0;
    for (const Team::Model::MemberStat& stat : *stats) {
        if (stat.StatMetaId && *stat.StatMetaId == statMetaId)
            return stat.Value;
    }
    return 0;
}

Engine::Async::Task<void> Player::UpdateStatAsync(std::string statMetaId,
                                                  Team::Model::Enum::StatOp op, int64_t val) const {
    if (SocialLinks::UpdatePlayerStatFn update = SocialLinks::UpdatePlayerStat()) {
        return update(std::move(statMetaId), op, val);
    }
    // The failure is delivered through the returned task, not thrown from this call.
    return Engine::Async::Task<void>::FromException(std::make_exception_ptr(
        Core::KestruneSocialException("The team service is not part of this build")));
}

void Player::FillBaseData(const Player& other) {
    *this = other;
    if (!profilePicture)
        profilePicture = std::string();
}

Player Player::Clone() const {
    Player copy;
    copy.FillBaseData(*this);
    return copy;
}

// The picture is copied as it stands: unlike in FillBaseData, an absent one stays absent.
PlayerUpdateRequest::PlayerUpdateRequest(const Player& player)
    : playerName(player.playerName),
      profilePicture(player.profilePicture),
      content(player.content),
      status(player.status),
      badge(player.badge),
      level(player.level) {}

void BoardPlayer::FillBaseData(const Player& player) {
    playerName = player.playerName;
    profilePicture = player.profilePicture ? player.profilePicture : std::string();
    status = player.status;
    socialId = player.socialId;
    country = player.country;
    badge = player.badge;
    serverId = player.serverId;
}

void BoardPlayer::FillBaseData(const BoardPlayer& other) {
    playerName = other.playerName;
    profilePicture = other.profilePicture ? other.profilePicture : std::string();
    status = other.status;
    socialId = other.socialId;
    country = other.country;
    badge = other.badge;
    serverId = other.serverId;
    // The overload taking a Player leaves the row's existing teamInfo untouched; this one
    // overwrites it.
    teamInfo = other.teamInfo;
}

BoardPlayer BoardPlayer::Clone() const {
    BoardPlayer copy;
    copy.FillBaseData(*this);
    copy.score = score;
    return copy;
}

}  // namespace KestruneSocial::Model
