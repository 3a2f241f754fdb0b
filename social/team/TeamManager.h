#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "social/team/CoopEventModels.h"
#include "social/team/TeamEvent.h"
#include "social/team/TeamResponses.h"
#include "social/team/TeamService.h"
#include "social/team/TeamType.h"
#include "social/team/WarModels.h"

namespace KestruneSocial::Team {

class Team;

// The team client's facade: finding, creating and fetching teams, the current player's team id
// and join requests, the reachability check, the top lists, cooperative events and team wars,
// and five team events relayed from TeamService (not its dispose signal). Reads never fail:
// each logs under "TeamManager" and gives its fallback. Writes (create and the three event
// writes) log and pass the failure on. Main thread only (handlers may be added from any).
class TeamManager final {
public:
    template <typename T>
    using Task = Engine::Async::Task<T>;
    using TeamPtr = std::shared_ptr<Team>;

    // ---- Events (relayed from TeamService from the first use of the facade on) -------------
    static TeamEvent<>& OnTeamJoined();
    static TeamEvent<>& OnPlayerKicked();
    static TeamEvent<TeamService::JoinAcceptMessagePtr>& OnMemberJoined();
    static TeamEvent<TeamService::MemberLeftMessagePtr>& OnMemberLeft();
    static TeamEvent<TeamService::MemberRoleUpdatedMessagePtr>& OnMemberRoleUpdated();

    // ---- Teams ----------------------------------------------------------------------------
    // Empty on failure.
    static Task<std::vector<TeamPtr>> SuggestedTeams();
    // The suggested teams for an empty or missing term; empty on failure.
    static Task<std::vector<TeamPtr>> Search(std::optional<std::string> term);
    // Passes every failure on; a team failure's line carries the server's status, code,
    // message and body.
    static Task<TeamPtr> CreateTeam(std::optional<std::string> name, int32_t badge,
                                    std::optional<std::string> description,
                                    Model::Enum::TeamType type, int32_t requiredLevel,
                                    int32_t capacity);
    // Never null: on failure a new empty team (no id, capacity 50), which callers take to mean
    // that there is no such team.
    static Task<TeamPtr> GetTeam(std::optional<std::string> teamId);
    // Empty when the player has no team, and on failure.
    static Task<std::string> GetMyTeamId();
    // The teams the current player asked to join; empty on failure.
    static Task<std::vector<std::string>> GetMyJoinRequests();
    // Whether the team backend answers its health check.
    static Task<bool> IsUserOnline();
    static Task<Model::Response::TeamTopStatResponse> GetTeamTopStat(
        std::optional<std::string> statMetaId, int32_t limit);
    static Task<Model::Response::PlayerTopStatResponse> GetPlayerTopStat(
        std::optional<std::string> statMetaId, int32_t limit);

    // ---- Cooperative events and team wars ---------------------------------------------------
    // An empty record on failure.
    static Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>> GetTeamCoopEvent(
        int32_t coopEventId);
    static Task<void> IncrementTeamCoopEvent(int32_t coopEventId, int32_t score);
    static Task<void> SetTeamCoopEventClaimed(int32_t coopEventId, int32_t rewardId,
                                              int32_t scheduleId);
    // An empty record on failure.
    static Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>>
    CheckTeamCoopEventRewards();
    // None on failure.
    static Task<std::optional<War::Model::Response::WarState>> GetWarState(
        std::optional<std::string> teamWarId);
    static Task<std::optional<War::Model::Response::WarRanking>> GetWarRanking(
        std::optional<std::string> teamWarId, std::optional<std::string> teamId);
    static Task<std::optional<War::Model::Response::WarRanking>> GetWarPhaseRanking(
        std::optional<std::string> teamWarId, int32_t phase, std::optional<std::string> teamId);
    static Task<void> AddWarScore(std::optional<std::string> teamWarId, int64_t score,
                                  int32_t phase);
};

}  // namespace KestruneSocial::Team
