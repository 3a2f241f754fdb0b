#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "social/client/Player.h"
#include "social/client/StatOp.h"
#include "social/team/CoopEventModels.h"
#include "social/team/TeamEvent.h"
#include "social/team/TeamResponses.h"
#include "social/team/WarModels.h"

namespace KestruneSocial::Chat::Model {
class JoinAcceptMessage;
class MemberLeftMessage;
class MemberRoleUpdatedMessage;
}  // namespace KestruneSocial::Chat::Model

namespace KestruneSocial::Team {

class Team;
class TeamMember;

// The team client's service layer: one awaitable per team operation over TeamApi, turning the
// answers into what its callers want. Every failure is logged under "TeamService" and reported
// as a TeamOperationException: for create, update and the three stat updates the request
// layer's own (server error code, status and body intact), otherwise a new one whose message
// says what failed and whose inner exception is the cause. GetMyTeamIdAsync and
// IsServerHealthyAsync never fail. It is also the hub of the six team events, raised by the team
// chat and by join and leave. Events belong to the run context: take an event on the main
// thread; its handlers may then be added and removed from any thread. Everything else runs on
// the main thread.
class TeamService final {
public:
    using Player = KestruneSocial::Model::Player;
    template <typename T>
    using Task = Engine::Async::Task<T>;
    using JoinAcceptMessagePtr = std::shared_ptr<Chat::Model::JoinAcceptMessage>;
    using MemberLeftMessagePtr = std::shared_ptr<Chat::Model::MemberLeftMessage>;
    using MemberRoleUpdatedMessagePtr = std::shared_ptr<Chat::Model::MemberRoleUpdatedMessage>;

    // ---- Events ---------------------------------------------------------------------------
    static TeamEvent<>& OnTeamJoined();
    static TeamEvent<>& OnPlayerKicked();
    // The current team is gone (left or kicked): the team chat disposes itself.
    static TeamEvent<>& OnDispose();
    static TeamEvent<JoinAcceptMessagePtr>& OnMemberJoined();
    static TeamEvent<MemberLeftMessagePtr>& OnMemberLeft();
    static TeamEvent<MemberRoleUpdatedMessagePtr>& OnMemberRoleUpdated();

    // Raise the events on the caller's thread; the message raisers do nothing without a message.
    static void TriggerTeamJoined();
    static void TriggerPlayerKicked();
    static void TriggerDispose();
    static void TriggerMemberJoined(const JoinAcceptMessagePtr& message);
    static void TriggerMemberLeft(const MemberLeftMessagePtr& message);
    static void TriggerMemberRoleUpdated(const MemberRoleUpdatedMessagePtr& message);

    // ---- Operations -----------------------------------------------------------------------
    // None for an empty answer.
    static Task<std::optional<Player>> GetPlayerAsync();
    // The current player's team id; empty when there is none or on any failure.
    static Task<std::string> GetMyTeamIdAsync();
    // Suggested teams for an empty or missing term, else the search; empty for an empty answer.
    static Task<Model::Response::TeamsListResponse> GetTeamsAsync(
        std::optional<std::string> searchTerm);
    static Task<std::optional<Model::Response::TeamResponse>> GetTeamAsync(
        std::optional<std::string> teamId);
    static Task<std::optional<Model::Response::TeamResponse>> CreateTeamAsync(
        std::optional<std::string> name, int32_t capacity, int32_t requiredLevel, int32_t teamType,
        int32_t badge, std::optional<std::string> description);
    // Raises OnTeamJoined when the team is open (a closed one only takes the request). An
    // empty answer is a failure.
    static Task<Model::Response::TeamResponse> JoinTeamAsync(std::optional<std::string> teamId);
    // Raises OnDispose once the server took it.
    static Task<void> LeaveTeamAsync();
    static Task<std::optional<Model::Response::TeamResponse>> UpdateTeamAsync(
        std::optional<std::string> name, int32_t capacity, int32_t requiredLevel, int32_t teamType,
        std::optional<std::string> description, int32_t badge);
    static Task<void> PromoteMemberAsync(std::optional<std::string> targetSocialId);
    static Task<void> DemoteMemberAsync(std::optional<std::string> targetSocialId);
    static Task<void> KickMemberAsync(std::optional<std::string> targetSocialId);
    // The requesters of the caller's team in answer order; an empty answer is a failure.
    static Task<std::vector<TeamMember>> GetJoinRequestsAsync();
    // The ids of the teams the current player asked to join (a missing id reads as empty
    // text); an empty answer is a failure.
    static Task<std::vector<std::string>> GetPlayerJoinRequestsAsync();
    static Task<void> AcceptJoinRequestAsync(std::optional<std::string> targetSocialId);
    static Task<void> RejectJoinRequestAsync(std::optional<std::string> targetSocialId);
    static Task<void> IncrementStatAsync(int32_t incrementValue, std::optional<std::string> statId);
    static Task<void> UpdateTeamStatAsync(std::optional<std::string> statMetaId,
                                          Model::Enum::StatOp op, int64_t val);
    static Task<void> UpdatePlayerStatAsync(std::optional<std::string> statMetaId,
                                            Model::Enum::StatOp op, int64_t val);
    // Empty for an empty answer.
    static Task<Model::Response::TeamTopStatResponse> GetTeamTopStatAsync(
        std::optional<std::string> statMetaId, int32_t limit);
    static Task<Model::Response::PlayerTopStatResponse> GetPlayerTopStatAsync(
        std::optional<std::string> statMetaId, int32_t limit);
    // False on any failure.
    static Task<bool> IsServerHealthyAsync();

    // Cooperative events and team wars; every failure is wrapped.
    static Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>>
    GetTeamCoopEventAsync(int32_t coopEventId);
    static Task<void> IncrementTeamCoopEventAsync(int32_t coopEventId, int32_t score);
    static Task<void> SetTeamCoopEventClaimedAsync(int32_t coopEventId, int32_t rewardId,
                                                   int32_t scheduleId);
    static Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>>
    CheckTeamCoopEventRewardsAsync();
    static Task<std::optional<War::Model::Response::WarState>> GetWarStateAsync(
        std::optional<std::string> teamWarId);
    static Task<std::optional<War::Model::Response::WarRanking>> GetWarRankingAsync(
        std::optional<std::string> teamWarId, std::optional<std::string> teamId);
    static Task<std::optional<War::Model::Response::WarRanking>> GetWarPhaseRankingAsync(
        std::optional<std::string> teamWarId, int32_t phase, std::optional<std::string> teamId);
    static Task<void> AddWarScoreAsync(std::optional<std::string> teamWarId, int64_t score,
                                       int32_t phase);

    // ---- Conversions ----------------------------------------------------------------------
    // A new team from the server's record. Throws std::invalid_argument for no record, and
    // whatever TeamMember::FromServerModel throws for a bad member.
    static std::shared_ptr<Team> FromTeamResponse(const Model::Response::TeamResponse& r);
    static std::shared_ptr<Team> FromTeamResponse(
        const std::optional<Model::Response::TeamResponse>& r);
    // Refreshes name, description, capacity, size, required level, type, badge and the members
    // (the same list, refilled) in place; id, online count, country, objectives and score stay.
    static void UpdateFromResponse(const Model::Response::TeamResponse& r, Team& team);
    static void UpdateFromResponse(const std::optional<Model::Response::TeamResponse>& r,
                                   Team& team);
};

}  // namespace KestruneSocial::Team
