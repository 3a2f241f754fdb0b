#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"
#include "social/client/StatOp.h"
#include "social/client/TeamResponse.h"
#include "social/team/TeamMember.h"
#include "social/team/TeamType.h"

namespace KestruneSocial::Team {

// One team with its members and objectives, and what a member or leader does with it. Built
// from the server's record and owned by whoever asked for it (the facade hands out shared
// handles so that a pending operation keeps its team alive). Only JoinAsync and
// UpdateTeamInfoAsync refresh it; the requests of all other operations name no team, so the
// server applies them to the caller's own team. Main thread only.
class Team : public std::enable_shared_from_this<Team> {
public:
    std::optional<std::string> id;
    std::optional<std::string> name;
    int32_t capacity = 50;
    int32_t size = 0;  // member count as the server reports it
    std::optional<std::string> description;
    int32_t teamScore = 0;  // nothing in the client sets it
    int32_t requiredLevel = 0;
    Model::Enum::TeamType type = Model::Enum::TeamType::OPEN;
    int32_t badgeId = 0;
    // In the server's order; may include join requesters.
    std::vector<TeamMember> members;
    int32_t count = 0;  // members online now
    std::optional<std::string> country;
    std::optional<Model::TeamStat> TeamStat;

    // The members with a role from MEMBER to LEADER, in list order.
    std::vector<TeamMember> GetTeamMembers() const;
    // Whether the current player is among those members.
    bool IsMember() const;
    // The running objective with exactly this id, or null; finished ones are never searched.
    const Model::Objective* GetStat(std::string_view statMetaId) const;
    // That objective's progress, or 0.
    int64_t GetStatValue(std::string_view statMetaId) const;

    // The operations below log a team failure under "Team" and complete normally (or, for the
    // join requests, with an empty list); any other error reaches the caller.
    Engine::Async::Task<void> JoinAsync();
    Engine::Async::Task<void> LeaveAsync();
    // Passes every failure on.
    Engine::Async::Task<void> UpdateTeamInfoAsync(std::optional<std::string> name,
                                                  int32_t requiredLevel,
                                                  Model::Enum::TeamType teamType,
                                                  std::optional<std::string> description,
                                                  int32_t badgeId, int32_t capacity);
    Engine::Async::Task<void> KickMemberAsync(const TeamMember& member);
    Engine::Async::Task<std::vector<TeamMember>> GetJoinRequestsAsync();
    Engine::Async::Task<void> AcceptJoinRequestAsync(std::optional<std::string> requestingSocialId);
    Engine::Async::Task<void> RejectJoinRequestAsync(std::optional<std::string> requestingSocialId);
    Engine::Async::Task<void> IncrementStatAsync(int32_t incrementValue,
                                                 std::optional<std::string> statId);
    Engine::Async::Task<void> UpdateStatAsync(std::optional<std::string> statMetaId,
                                              Model::Enum::StatOp op, int64_t val);
};

}  // namespace KestruneSocial::Team
