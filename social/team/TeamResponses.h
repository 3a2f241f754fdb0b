#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/client/Player.h"
#include "social/client/TeamMemberResponse.h"
#include "social/client/TeamResponse.h"

// The answers of the team requests beyond the single team record. The list answers are bare
// JSON arrays, so they are lists and nothing else.
namespace KestruneSocial::Team::Model {

// The current player's own open join requests; each record's TeamId is the team asked.
using PlayerJoinRequestsResponse = std::vector<TeamMemberResponse>;

}  // namespace KestruneSocial::Team::Model

namespace KestruneSocial::Team::Model::Response {

using TeamsListResponse = std::vector<TeamResponse>;
// The join requests to the caller's team.
using JoinRequestsResponse = std::vector<TeamMemberResponse>;

// A row of the team top list.
struct TeamTopStatEntry {
    std::optional<std::string> Name;
    std::optional<std::string> StatMetaId;
    int64_t ScheduleId = 0;
    std::optional<std::string> Dimension;
    int64_t Value = 0;
    std::optional<TeamResponse> Team;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("name", self.Name);
        visit("stat_meta_id", self.StatMetaId);
        visit("schedule_id", self.ScheduleId);
        visit("dimension", self.Dimension);
        visit("value", self.Value);
        visit("team", self.Team);
    }
};

// A row of the player top list.
struct PlayerTopStatEntry {
    std::optional<std::string> Name;
    std::optional<std::string> StatMetaId;
    int64_t ScheduleId = 0;
    std::optional<std::string> Dimension;
    int64_t Value = 0;
    std::optional<KestruneSocial::Model::Player> Player;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("name", self.Name);
        visit("stat_meta_id", self.StatMetaId);
        visit("schedule_id", self.ScheduleId);
        visit("dimension", self.Dimension);
        visit("value", self.Value);
        visit("player", self.Player);
    }
};

using TeamTopStatResponse = std::vector<TeamTopStatEntry>;
using PlayerTopStatResponse = std::vector<PlayerTopStatEntry>;

}  // namespace KestruneSocial::Team::Model::Response
