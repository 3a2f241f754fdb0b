#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "social/team/TeamOps.h"

namespace KestruneSocial::Team {

// Fills the team request models from plain arguments and hands them to its TeamOps, returning
// the wire layer's awaitable without awaiting it. A failure while building or starting a request
// is logged under "TeamApi" and raised again; failures of the request itself arrive later
// through the awaitable. One per run, made on first use of Instance(). Main thread only.
class TeamApi final {
public:
    using Player = KestruneSocial::Model::Player;
    template <typename T>
    using Task = Engine::Async::Task<T>;

    static TeamApi& Instance();

    // Suggested teams for an empty or missing term, else a search.
    Task<std::optional<Model::Response::TeamsListResponse>> ListTeamsAsync(
        const std::optional<std::string>& searchTerm);
    Task<std::optional<Player>> GetPlayerAsync();
    Task<std::optional<Model::Response::TeamResponse>> GetTeamAsync(
        const std::optional<std::string>& teamId);
    Task<std::optional<Model::Response::TeamResponse>> CreateTeamAsync(
        std::optional<std::string> name, std::optional<std::string> description, int32_t capacity,
        int32_t requiredLevel, int32_t teamType, int32_t badge);
    Task<std::optional<Model::Response::TeamResponse>> JoinTeamAsync(
        const std::optional<std::string>& teamId);
    Task<std::optional<Model::Response::TeamResponse>> LeaveTeamAsync();
    Task<std::optional<Model::Response::TeamResponse>> UpdateTeamAsync(
        std::optional<std::string> name, int32_t capacity, int32_t requiredLevel, int32_t teamType,
        std::optional<std::string> description, int32_t badge);
    Task<std::optional<Model::Response::TeamResponse>> PromoteMemberAsync(
        std::optional<std::string> targetSocialId);
    Task<std::optional<Model::Response::TeamResponse>> DemoteMemberAsync(
        std::optional<std::string> targetSocialId);
    Task<std::optional<Model::Response::TeamResponse>> KickMemberAsync(
        std::optional<std::string> targetSocialId);
    Task<std::optional<Model::Response::JoinRequestsResponse>> GetJoinRequestsAsync();
    Task<std::optional<Model::PlayerJoinRequestsResponse>> GetPlayerJoinRequestsAsync();
    Task<void> AcceptJoinRequestAsync(std::optional<std::string> targetSocialId);
    Task<void> RejectJoinRequestAsync(std::optional<std::string> targetSocialId);
    Task<void> IncrementStat(int32_t incrementValue, std::optional<std::string> statId);
    Task<void> UpdateTeamStat(std::optional<std::string> statMetaId, Model::Enum::StatOp op,
                              int64_t val);
    Task<void> UpdatePlayerStat(std::optional<std::string> statMetaId, Model::Enum::StatOp op,
                                int64_t val);
    Task<std::optional<Model::Response::TeamTopStatResponse>> GetTeamTopStatAsync(
        std::optional<std::string> statMetaId, int32_t limit);
    Task<std::optional<Model::Response::PlayerTopStatResponse>> GetPlayerTopStatAsync(
        std::optional<std::string> statMetaId, int32_t limit);
    // Never fails: a failure to start it is logged and gives false.
    Task<bool> IsServerHealthyAsync();

    Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>> GetTeamCoopEventAsync(
        int32_t coopEventId);
    Task<void> IncrementTeamCoopEventAsync(int32_t coopEventId, int32_t score);
    Task<void> SetTeamCoopEventClaimedAsync(int32_t coopEventId, int32_t rewardId,
                                            int32_t scheduleId);
    Task<std::optional<CoopEvent::Model::Response::TeamCoopEventResponse>>
    CheckTeamCoopEventRewardsAsync();
    Task<std::optional<War::Model::Response::TeamWarStateResponse>> GetWarStateAsync(
        const std::optional<std::string>& teamWarId);
    Task<std::optional<War::Model::Response::TeamWarRankingResponse>> GetWarRankingAsync(
        const std::optional<std::string>& teamWarId, std::optional<std::string> teamId);
    Task<std::optional<War::Model::Response::TeamWarRankingResponse>> GetWarPhaseRankingAsync(
        const std::optional<std::string>& teamWarId, int32_t phase,
        std::optional<std::string> teamId);
    Task<void> AddWarScoreAsync(const std::optional<std::string>& teamWarId, int64_t score,
                                int32_t phase);

private:
    Network::TeamOps _teamOps;
};

}  // namespace KestruneSocial::Team
