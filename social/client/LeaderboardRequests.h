#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "social/client/BoardPlayer.h"
#include "social/client/SocialBaseData.h"

namespace KestruneSocial::Leaderboard::Model {

// The envelope and the board it is about.
class BaseLeaderboardRequest : public KestruneSocial::Model::SocialBaseData {
public:
    explicit BaseLeaderboardRequest(int32_t leaderboardId) : leaderboardId(leaderboardId) {}

    int32_t leaderboardId = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("leaderboard_id", self.leaderboardId);
    }
};

// The body of the own-row read and the board read.
class LeaderboardRequest : public BaseLeaderboardRequest {
public:
    using BaseLeaderboardRequest::BaseLeaderboardRequest;
};

// The body of a score change: "set" (score is the new score) or "incr" (score is the amount).
class LeaderboardPlayerRequest : public BaseLeaderboardRequest {
public:
    LeaderboardPlayerRequest(int32_t leaderboardId,
                             const KestruneSocial::Model::BoardPlayer& player,
                             std::string operation)
        : BaseLeaderboardRequest(leaderboardId),
          score(player.score),
          operation(std::move(operation)) {}

    int32_t score = 0;
    std::optional<std::string> operation;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        BaseLeaderboardRequest::Members(self, visit);
        visit("score", self.score);
        visit("operation", self.operation);
    }
};

// Declared by the backend's vocabulary; the client sends and reads none of these.
class LeaderboardConfigRequest : public KestruneSocial::Model::SocialBaseData {};

struct LeaderboardConfigResponse {
    int32_t globalLeaderboardId = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("global_leaderboard_id", self.globalLeaderboardId);
    }
};

struct LeaderboardResponse {
    int32_t score = 0;
    int32_t status = 0;
    std::optional<std::string> socialId;
    std::optional<std::string> playerName;
    std::optional<std::string> profilePicture;
    std::optional<std::string> teamId;
    std::optional<std::string> teamName;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("score", self.score);
        visit("status", self.status);
        visit("social_id", self.socialId);
        visit("player_name", self.playerName);
        visit("profile_picture", self.profilePicture);
        visit("team_id", self.teamId);
        visit("team_name", self.teamName);
    }
};

}  // namespace KestruneSocial::Leaderboard::Model
