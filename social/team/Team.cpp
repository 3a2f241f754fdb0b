/*
 * Answers questions about a team from the data it already holds and forwards its operations to
 * TeamService. The queries make no request, so they show the team as of its last refresh. Joining
 * and updating write the server's answer back into this object; the other operations leave the
 * members and stats as they were, even after a success. Most operations turn a
 * TeamOperationException into a log entry, so their caller cannot tell such a failure from a
 * success by the task alone.
 */
#include "social/team/Team.h"

#include <exception>
#include <utility>

#include "sdk/services/KestruneLog.h"
#include "social/client/KestruneSocialException.h"
#include "social/client/Social.h"
#include "social/team/TeamService.h"

namespace KestruneSocial::Team {

using Core::TeamOperationException;
using Model::Enum::TeamMemberRole;

namespace {

constexpr std::string_view Tag = "Team";

// The roles are listed one by one and not compared as a range, so a role added later stays outside
// the team until it is named here.
bool IsTeamRole(TeamMemberRole role) {
    return role == TeamMemberRole::MEMBER || role == TeamMemberRole::COLEADER ||
           role == TeamMemberRole::LEADER;
}

void LogFailure(std::string_view text, const TeamOperationException& e) {
    KestruneSDK::KestruneLog::LogError(Tag, std::string(text) + e.what());
}

}  // namespace

// Returns copies, so the result stays valid when the team is refreshed, but changes to it do not
// reach the team.
std::vector<TeamMember> Team::GetTeamMembers() const {
    std::vector<TeamMember> result;
    for (const TeamMember& member : members) {
        if (IsTeamRole(member.role))
            result.push_back(member);
    }
    return result;
}

bool Team::IsMember() const {
    const KestruneSocial::Model::Player player = Social::Instance().GetPlayer();
    // Without a current player nobody is "me", not even a member whose id is missing.
    if (!player.HasSocialId())
        return false;
    for (const TeamMember& member : members) {
        // The id alone is not enough: a player who has only asked to join can be in the list too,
        // with a role that IsTeamRole rejects.
        if (member.id == player.socialId && IsTeamRole(member.role))
            return true;
    }
    return false;
}

const Model::Objective* Team::GetStat(std::string_view statMetaId) const {
    // An empty id is refused up front, so it cannot match an objective whose own id is an empty
    // text.
    if (!TeamStat || !TeamStat->CurrentObjectives || statMetaId.empty())
        return nullptr;
    for (const Model::Objective& objective : *TeamStat->CurrentObjectives) {
        // Objectives without an id are skipped. The returned pointer leads into TeamStat and must
        // not be kept across a refresh or beyond the life of the team.
        if (objective.Id && *objective.Id == statMetaId)
            return &objective;
    }
    return nullptr;
}

int64_t Team::GetStatValue(std::string_view statMetaId) const {
    const Model::Objective* objective = GetStat(statMetaId);
    // A result of 0 can mean no such objective or one without progress; GetStat tells the two
    // apart.
    return objective ? objective->Value : 0;
}

// The two operations that refresh their team hold it while they wait when it is shared, so that
// dropping the last handle during a request cannot leave the refresh writing into a freed team.

Engine::Async::Task<void> Team::JoinAsync() {
    // The lock gives null when no shared_ptr owns this team; the caller must then keep it alive
    // until the task ends.
    std::shared_ptr<Team> keep = weak_from_this().lock();
    try {
        Model::Response::TeamResponse answer = co_await TeamService::JoinTeamAsync(id);
        // Runs only after a successful answer, so a failed join leaves the team's fields
        // unchanged.
        TeamService::UpdateFromResponse(answer, *this);
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to join team: ", e);
    }
}

Engine::Async::Task<void> Team::LeaveAsync() {
    try {
        co_await TeamService::LeaveTeamAsync();
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to leave team: ", e);
    }
}

Engine::Async::Task<void> Team::UpdateTeamInfoAsync(std::optional<std::string> name,
                                                    int32_t requiredLevel,
                                                    Model::Enum::TeamType teamType,
                                                    std::optional<std::string> description,
                                                    int32_t badgeId, int32_t capacity) {
    std::shared_ptr<Team> keep = weak_from_this().lock();
    // Capacity comes last in this method but second in the service call. The numbers are all
    // int32_t there, so swapped arguments would still compile.
    std::optional<Model::Response::TeamResponse> answer = co_await TeamService::UpdateTeamAsync(
        std::move(name), capacity, requiredLevel, static_cast<int32_t>(teamType),
        std::move(description), badgeId);
    TeamService::UpdateFromResponse(answer, *this);
}

Engine::Async::Task<void> Team::KickMemberAsync(const TeamMember& member) {
    // The id is copied before the wait, so the member reference is not needed once the coroutine
    // is suspended.
    std::optional<std::string> target = member.id;
    try {
        co_await TeamService::KickMemberAsync(std::move(target));
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to kick member: ", e);
    }
}

Engine::Async::Task<std::vector<TeamMember>> Team::GetJoinRequestsAsync() {
    try {
        co_return co_await TeamService::GetJoinRequestsAsync();
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to get join requests: ", e);
    }
    // Reached only after a logged failure, so an empty list can mean either no requests or a
    // failed call.
    co_return std::vector<TeamMember>();
}

Engine::Async::Task<void> Team::AcceptJoinRequestAsync(
    std::optional<std::string> requestingSocialId) {
    try {
        co_await TeamService::AcceptJoinRequestAsync(std::move(requestingSocialId));
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to accept join request: ", e);
    }
}

Engine::Async::Task<void> Team::RejectJoinRequestAsync(
    std::optional<std::string> requestingSocialId) {
    try {
        co_await TeamService::RejectJoinRequestAsync(std::move(requestingSocialId));
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to reject join request: ", e);
    }
}

Engine::Async::Task<void> Team::IncrementStatAsync(int32_t incrementValue,
                                                   std::optional<std::string> statId) {
    try {
        co_await TeamService::IncrementStatAsync(incrementValue, std::move(statId));
    } catch (const TeamOperationException& e) {
        LogFailure("Error incrementing objective: ", e);
    }
}

Engine::Async::Task<void> Team::UpdateStatAsync(std::optional<std::string> statMetaId,
                                                Model::Enum::StatOp op, int64_t val) {
    try {
        co_await TeamService::UpdateTeamStatAsync(std::move(statMetaId), op, val);
    } catch (const TeamOperationException& e) {
        LogFailure("Error updating team stat: ", e);
    }
}

}  // namespace KestruneSocial::Team
