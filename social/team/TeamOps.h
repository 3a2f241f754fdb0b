#pragma once
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/Player.h"
#include "social/team/CoopEventModels.h"
#include "social/team/TeamRequests.h"
#include "social/team/TeamResponses.h"
#include "social/team/WarModels.h"

namespace KestruneSocial::Team::Network {

// The team client's wire layer: each operation is one signed POST to the social API with the
// time-out of the remote "team_base_timeout" (30 s), answered through an awaitable. 200 and 201
// complete it with the answer (none for an empty body); every failure is a
// TeamOperationException: after an HTTP error answer it carries the server's error code, the
// status and the raw body. Completion-only operations still read the answer as their record, so
// an unreadable answer fails them. Stateless; the one instance belongs to TeamApi. Main thread.
class TeamOps : public GenericResponseOps {
public:
    using Player = KestruneSocial::Model::Player;

    Engine::Async::Task<std::optional<Player>> GetPlayerAsync() const;
    Engine::Async::Task<std::optional<Model::Response::TeamsListResponse>> SuggestTeamsAsync()
        const;
    Engine::Async::Task<std::optional<Model::Response::TeamsListResponse>> SearchTeamsAsync(
        std::optional<std::string> searchTerm) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> GetTeamAsync(
        std::optional<std::string> teamId) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> CreateTeamAsync(
        Model::Request::CreateTeamRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> JoinTeamAsync(
        Model::Request::JoinTeamRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> LeaveTeamAsync(
        Model::Request::LeaveTeamRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> UpdateTeamAsync(
        Model::Request::UpdateTeamRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> PromoteMemberAsync(
        Model::Request::PromoteMemberRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> DemoteMemberAsync(
        Model::Request::DemoteMemberRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::TeamResponse>> KickMemberAsync(
        Model::Request::KickMemberRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::JoinRequestsResponse>> GetJoinRequestsAsync(
        Model::Request::JoinRequestsRequest request) const;
    Engine::Async::Task<std::optional<Model::PlayerJoinRequestsResponse>>
    GetPlayerJoinRequestsAsync(Model::Request::PlayerJoinRequestsRequest request) const;
    Engine::Async::Task<void> AcceptJoinRequestAsync(
        Model::Request::AcceptJoinRequest request) const;
    Engine::Async::Task<void> RejectJoinRequestAsync(
        Model::Request::RejectJoinRequest request) const;
    Engine::Async::Task<void> IncrementStat(Model::Request::IncrementStatRequest request) const;
    Engine::Async::Task<void> UpdateTeamStat(Model::Request::UpdateStatRequest request) const;
    Engine::Async::Task<void> UpdatePlayerStat(Model::Request::UpdateStatRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::TeamTopStatResponse>> GetTeamTopStatAsync(
        Model::Request::TopStatRequest request) const;
    Engine::Async::Task<std::optional<Model::Response::PlayerTopStatResponse>>
    GetPlayerTopStatAsync(Model::Request::TopStatRequest request) const;

    Engine::Async::Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>>
    GetTeamCoopEventAsync(CoopEvent::Model::Request::TeamCoopEventRequest request) const;
    Engine::Async::Task<void> IncrementTeamCoopEventAsync(
        CoopEvent::Model::Request::TeamCoopEventIncrementRequest request) const;
    Engine::Async::Task<void> SetTeamCoopEventClaimedAsync(
        CoopEvent::Model::Request::TeamCoopEventSetClaimedRequest request) const;
    Engine::Async::Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>>
    CheckTeamCoopEventRewardsAsync(
        CoopEvent::Model::Request::TeamCoopEventCheckRewardsRequest request) const;
    Engine::Async::Task<std::optional<War::Model::Response::TeamWarStateResponse>> GetWarStateAsync(
        War::Model::Request::TeamWarRequest request) const;
    Engine::Async::Task<std::optional<War::Model::Response::TeamWarRankingResponse>>
    GetWarRankingAsync(War::Model::Request::TeamWarRankingRequest request) const;
    Engine::Async::Task<std::optional<War::Model::Response::TeamWarRankingResponse>>
    GetWarPhaseRankingAsync(War::Model::Request::TeamWarPhaseRankingRequest request) const;
    Engine::Async::Task<void> AddWarScoreAsync(
        War::Model::Request::TeamWarAddScoreRequest request) const;

    // An unsigned GET of the API host's root with the remote "team_health_check_timeout" (5 s).
    // True when it answered; every problem (logged under "TEAM") gives false, never a failure.
    Engine::Async::Task<bool> IsServerHealthyAsync() const;

private:
    // The awaitable request of every operation but the health check. Anything that goes wrong
    // before the request is on its way (a body that cannot be written) fails the awaitable with
    // that error unchanged.
    template <typename T, typename Request>
    static Engine::Async::Task<std::optional<T>> MakeRequestAsync(std::string url, Request data);
    // The same for the completion-only operations: the answer is read as T and dropped.
    template <typename T, typename Request>
    static Engine::Async::Task<void> MakeCompletionRequestAsync(std::string url, Request data);
};

}  // namespace KestruneSocial::Team::Network
