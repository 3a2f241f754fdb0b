#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/client/MemberStat.h"
#include "social/client/PlayerInfo.h"

namespace KestruneSocial::Team::Model {

// A member of a team, or a join request (role 0), as the server sends it.
struct TeamMemberResponse {
    int32_t Helps = 0;
    std::optional<Model::PlayerInfo> PlayerInfo;
    int32_t Role = 0;  // a team member role
    int32_t Score = 0;
    int32_t Score2 = 0;
    std::optional<std::string> SocialId;
    std::optional<std::string> TeamId;
    int32_t Status = 0;
    std::optional<std::vector<MemberStat>> Stats;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("helps", self.Helps);
        visit("player_info", self.PlayerInfo);
        visit("role", self.Role);
        visit("score", self.Score);
        visit("score_2", self.Score2);
        visit("social_id", self.SocialId);
        visit("team_id", self.TeamId);
        visit("status", self.Status);
        visit("stats", self.Stats);
    }
};

}  // namespace KestruneSocial::Team::Model
