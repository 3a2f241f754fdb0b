/*
 * Holds a team as plain data, nested from the team down to its members, its statistics and their
 * objectives. Each struct pairs its wire keys with its fields once, in Members, and the visitor
 * passed in does the work. Nested structs are handed over as whole fields, so the visitor has to
 * descend into them itself.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/client/TeamMemberResponse.h"

namespace KestruneSocial::Team::Model {

// One team objective, identified by its stat id.
struct Objective {
    std::optional<std::string> Id;
    std::optional<std::string> Name;
    std::optional<std::string> Description;
    int64_t Value = 0;  // progress
    int64_t Goal = 0;
    int64_t EndDate = 0;

    // Self is deduced, so the same list can serve a const object being written and a mutable one
    // being filled.
    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("id", self.Id);
        visit("name", self.Name);
        visit("description", self.Description);
        visit("value", self.Value);
        visit("goal", self.Goal);
        visit("end_date", self.EndDate);
    }
};

// A team's objectives, the finished ones and the running ones.
struct TeamStat {
    std::optional<std::vector<Objective>> PreviousObjectives;
    std::optional<std::vector<Objective>> CurrentObjectives;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        // The wire keys say stats where the fields say objectives; the strings must stay as they
        // are when a field is renamed.
        visit("previous_stats", self.PreviousObjectives);
        visit("current_stats", self.CurrentObjectives);
    }
};

}  // namespace KestruneSocial::Team::Model

namespace KestruneSocial::Team::Model::Response {

// One team as the server sends it; also the team of the social profile.
struct TeamResponse {
    int32_t Badge = 0;
    int32_t Capacity = 0;
    // An optional can tell a missing text from an empty one; the plain numbers cannot, as 0 is
    // also their starting value.
    std::optional<std::string> Description;
    std::optional<std::string> Name;
    int32_t RequiredLevel = 0;
    int32_t ServerId = 0;
    int32_t Size = 0;
    std::optional<std::string> TeamId;
    std::optional<std::vector<TeamMemberResponse>> TeamMembers;
    int32_t TeamType = 0;  // a team type
    int32_t OnlineCount = 0;
    std::optional<std::string> Country;
    // The type is qualified because the member takes over its name inside this struct.
    std::optional<Model::TeamStat> TeamStat;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("badge", self.Badge);
        visit("capacity", self.Capacity);
        visit("description", self.Description);
        visit("name", self.Name);
        visit("required_level", self.RequiredLevel);
        visit("server_id", self.ServerId);
        visit("size", self.Size);
        visit("team_id", self.TeamId);
        visit("team_members", self.TeamMembers);
        visit("team_type", self.TeamType);
        visit("online_count", self.OnlineCount);
        visit("country", self.Country);
        visit("team_stat", self.TeamStat);
    }
};

}  // namespace KestruneSocial::Team::Model::Response
