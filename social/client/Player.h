#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"
#include "social/client/MemberStat.h"
#include "social/client/SocialBaseData.h"
#include "social/client/StatOp.h"
#include "social/client/TeamResponse.h"

namespace KestruneSocial::Model {

// The social profile of a player: the current player of the client, other players' profiles
// and the answer of every player request. A player whose social id is empty counts as none.
// Plain value; copies are independent. Main thread only.
struct Player {
    std::optional<std::string> playerName;
    std::optional<std::string> country;
    std::optional<std::string> socialId;
    std::optional<std::string> profilePicture;
    std::optional<std::string> content;
    int32_t status = 0;
    int32_t badge = 0;
    int64_t level = 0;
    int32_t serverId = 0;
    std::optional<Team::Model::Response::TeamResponse> team;
    std::optional<std::vector<Team::Model::MemberStat>> stats;

    bool HasSocialId() const { return socialId && !socialId->empty(); }

    // The value of the first stat with exactly this id; 0 when there is none.
    int64_t GetStatValue(std::string_view statMetaId) const;
    // The team service's update of this player's stat (needs the team layer in the build;
    // without it the task fails with a social exception).
    Engine::Async::Task<void> UpdateStatAsync(std::string statMetaId, Team::Model::Enum::StatOp op,
                                              int64_t val) const;
    // Copies every member of `other`; a missing picture becomes empty text.
    void FillBaseData(const Player& other);
    Player Clone() const;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("player_name", self.playerName);
        visit("country", self.country);
        visit("social_id", self.socialId);
        visit("profile_picture", self.profilePicture);
        visit("content", self.content);
        visit("status", self.status);
        visit("badge", self.badge);
        visit("level", self.level);
        visit("server_id", self.serverId);
        visit("team", self.team);
        visit("stats", self.stats);
    }
};

// The body of a profile update: the envelope and the six members a player may change.
class PlayerUpdateRequest : public SocialBaseData {
public:
    explicit PlayerUpdateRequest(const Player& player);

    std::optional<std::string> playerName;
    std::optional<std::string> profilePicture;
    std::optional<std::string> content;
    int32_t status = 0;
    int32_t badge = 0;
    int64_t level = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("player_name", self.playerName);
        visit("profile_picture", self.profilePicture);
        visit("content", self.content);
        visit("status", self.status);
        visit("badge", self.badge);
        visit("level", self.level);
    }
};

}  // namespace KestruneSocial::Model
