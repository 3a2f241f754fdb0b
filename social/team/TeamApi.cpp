/*
 * Turns plain arguments into request objects and hands them to _teamOps, whose tasks go back to
 * the caller. Nearly every call runs inside Guarded, which logs a failure met while the request is
 * built or started and raises it again; the health check answers false instead. The tasks are
 * returned without being awaited, so an error that appears only when a task is awaited does not
 * pass through the handlers here. One instance serves each runtime context and is created on first
 * use.
 */
#include "social/team/TeamApi.h"

#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"

namespace KestruneSocial::Team {

namespace Request = Model::Request;
namespace Response = Model::Response;
namespace CoopRequest = CoopEvent::Model::Request;
namespace CoopResponse = CoopEvent::Model::Response;
namespace WarRequest = War::Model::Request;
namespace WarResponse = War::Model::Response;

namespace {

// Holds the instance in the runtime's statics, so its lifetime follows them and not the process.
struct Slot {
    std::unique_ptr<TeamApi> instance;
};

// Makes an optional id printable for the log. An absent id becomes an empty text, so the entry
// reads "Error getting team : " and building it cannot throw for want of a value.
std::string Text(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

// Builds and starts one request; a failure on the way is logged and raised again.
template <typename Make>
auto Guarded(const std::string& logText, Make make) -> decltype(make()) {
    // make runs to its end before Guarded returns, which is why the lambdas may capture the
    // caller's parameters by reference. The task it returns can outlive those parameters, so the
    // lambdas that build a request move it into the call and do not pass a reference to a local.
    try {
        return make();
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError("TeamApi", logText + e.what());
        // A bare throw keeps the exception's original type, so callers can still catch a more
        // specific class than std::exception.
        throw;
    }
}

}  // namespace

TeamApi& TeamApi::Instance() {
    Slot& slot = Engine::Runtime::Get().Statics<Slot>();
    // Creation takes no lock, so the first call must not race with another one.
    if (!slot.instance)
        slot.instance = std::make_unique<TeamApi>();
    return *slot.instance;
}

TeamApi::Task<std::optional<Response::TeamsListResponse>> TeamApi::ListTeamsAsync(
    const std::optional<std::string>& searchTerm) {
    return Guarded("Error listing teams: ", [&] {
        // A missing and an empty search term both mean no search, and suggestions are fetched
        // instead. Both branches must return the same task type, because the lambda's return type
        // is deduced from them.
        if (!searchTerm || searchTerm->empty())
            return _teamOps.SuggestTeamsAsync();
        return _teamOps.SearchTeamsAsync(searchTerm);
    });
}

TeamApi::Task<std::optional<TeamApi::Player>> TeamApi::GetPlayerAsync() {
    return Guarded("Error getting my team: ", [&] { return _teamOps.GetPlayerAsync(); });
}

TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::GetTeamAsync(
    const std::optional<std::string>& teamId) {
    return Guarded("Error getting team " + Text(teamId) + ": ",
                   [&] { return _teamOps.GetTeamAsync(teamId); });
}

// Description comes second here but after the numbers in UpdateTeamAsync. The four numbers in a
// row share one type, so the compiler does not notice a wrong order; assigning them to named
// fields keeps the mapping visible.
TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::CreateTeamAsync(
    std::optional<std::string> name, std::optional<std::string> description, int32_t capacity,
    int32_t requiredLevel, int32_t teamType, int32_t badge) {
    return Guarded("Error creating team: ", [&] {
        Request::CreateTeamRequest request;
        request.Name = std::move(name);
        request.Capacity = capacity;
        request.RequiredLevel = requiredLevel;
        request.TeamType = teamType;
        request.Badge = badge;
        request.Description = std::move(description);
        return _teamOps.CreateTeamAsync(std::move(request));
    });
}

TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::JoinTeamAsync(
    const std::optional<std::string>& teamId) {
    return Guarded("Error joining team " + Text(teamId) + ": ", [&] {
        Request::JoinTeamRequest request;
        // The id is copied, not moved, because the parameter is a const reference.
        request.TeamId = teamId;
        return _teamOps.JoinTeamAsync(std::move(request));
    });
}

TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::LeaveTeamAsync() {
    // No field is filled in: the request does not say which team to leave.
    return Guarded("Error leaving: ",
                   [&] { return _teamOps.LeaveTeamAsync(Request::LeaveTeamRequest()); });
}

// Every field is assigned on each call, including those the caller did not mean to change, so
// current values must be passed for them. An absent name or description stays absent in the
// request.
TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::UpdateTeamAsync(
    std::optional<std::string> name, int32_t capacity, int32_t requiredLevel, int32_t teamType,
    std::optional<std::string> description, int32_t badge) {
    return Guarded("Error: ", [&] {
        Request::UpdateTeamRequest request;
        request.Name = std::move(name);
        request.Capacity = capacity;
        request.RequiredLevel = requiredLevel;
        request.TeamType = teamType;
        request.Description = std::move(description);
        request.Badge = badge;
        return _teamOps.UpdateTeamAsync(std::move(request));
    });
}

// Only the target is sent. The role the member ends up with is not chosen here, so a caller has to
// take it from the answer.
TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::PromoteMemberAsync(
    std::optional<std::string> targetSocialId) {
    return Guarded("Error: ", [&] {
        Request::PromoteMemberRequest request;
        request.TargetSocialId = std::move(targetSocialId);
        return _teamOps.PromoteMemberAsync(std::move(request));
    });
}

// Built like a promotion but with its own request type, so the two cannot be mixed up when they
// are passed to _teamOps.
TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::DemoteMemberAsync(
    std::optional<std::string> targetSocialId) {
    return Guarded("Error demoting member: ", [&] {
        Request::DemoteMemberRequest request;
        request.TargetSocialId = std::move(targetSocialId);
        return _teamOps.DemoteMemberAsync(std::move(request));
    });
}

TeamApi::Task<std::optional<Response::TeamResponse>> TeamApi::KickMemberAsync(
    std::optional<std::string> targetSocialId) {
    return Guarded("Error kicking member: ", [&] {
        Request::KickMemberRequest request;
        // An absent id is passed on as absent; no check here stops the request.
        request.TargetSocialId = std::move(targetSocialId);
        return _teamOps.KickMemberAsync(std::move(request));
    });
}

TeamApi::Task<std::optional<Response::JoinRequestsResponse>> TeamApi::GetJoinRequestsAsync() {
    return Guarded("Error getting join requests: ",
                   [&] { return _teamOps.GetJoinRequestsAsync(Request::JoinRequestsRequest()); });
}

// Returns a different type from GetJoinRequestsAsync, so the two lists are not interchangeable for
// a caller.
TeamApi::Task<std::optional<Model::PlayerJoinRequestsResponse>>
TeamApi::GetPlayerJoinRequestsAsync() {
    return Guarded("Error getting player join requests: ", [&] {
        return _teamOps.GetPlayerJoinRequestsAsync(Request::PlayerJoinRequestsRequest());
    });
}

// Completes without a team record, unlike the member operations above, so a caller that shows the
// member list has to fetch the team again.
TeamApi::Task<void> TeamApi::AcceptJoinRequestAsync(std::optional<std::string> targetSocialId) {
    return Guarded("Error accepting join request: ", [&] {
        Request::AcceptJoinRequest request;
        request.TargetSocialId = std::move(targetSocialId);
        return _teamOps.AcceptJoinRequestAsync(std::move(request));
    });
}

TeamApi::Task<void> TeamApi::RejectJoinRequestAsync(std::optional<std::string> targetSocialId) {
    return Guarded("Error rejecting join request: ", [&] {
        Request::RejectJoinRequest request;
        request.TargetSocialId = std::move(targetSocialId);
        return _teamOps.RejectJoinRequestAsync(std::move(request));
    });
}

// The amount is 32 bits wide here, while UpdateTeamStat and UpdatePlayerStat take 64-bit values.
TeamApi::Task<void> TeamApi::IncrementStat(int32_t incrementValue,
                                           std::optional<std::string> statId) {
    return Guarded("Error incrementing objective: ", [&] {
        Request::IncrementStatRequest request;
        request.IncrementValue = incrementValue;
        request.StatId = std::move(statId);
        return _teamOps.IncrementStat(std::move(request));
    });
}

// Shares its request type with UpdatePlayerStat. The request does not say whose stat is meant;
// only the _teamOps method called decides that, so a mix-up would compile and change the wrong
// stat.
TeamApi::Task<void> TeamApi::UpdateTeamStat(std::optional<std::string> statMetaId,
                                            Model::Enum::StatOp op, int64_t val) {
    return Guarded("Error updating team stat: ", [&] {
        Request::UpdateStatRequest request;
        request.StatMetaId = std::move(statMetaId);
        request.Op = op;
        request.Val = val;
        return _teamOps.UpdateTeamStat(std::move(request));
    });
}

TeamApi::Task<void> TeamApi::UpdatePlayerStat(std::optional<std::string> statMetaId,
                                              Model::Enum::StatOp op, int64_t val) {
    return Guarded("Error updating player stat: ", [&] {
        Request::UpdateStatRequest request;
        request.StatMetaId = std::move(statMetaId);
        request.Op = op;
        request.Val = val;
        // This call is the one difference from UpdateTeamStat besides the log text.
        return _teamOps.UpdatePlayerStat(std::move(request));
    });
}

TeamApi::Task<std::optional<Response::TeamTopStatResponse>> TeamApi::GetTeamTopStatAsync(
    std::optional<std::string> statMetaId, int32_t limit) {
    return Guarded("Error getting team top stat: ", [&] {
        Request::TopStatRequest request;
        request.StatMetaId = std::move(statMetaId);
        // The limit is passed on unchanged; zero and negative values are not filtered here.
        request.Limit = limit;
        return _teamOps.GetTeamTopStatAsync(std::move(request));
    });
}

// Uses the same request as the team ranking, but the answer has its own type, so confusing the two
// calls fails to compile.
TeamApi::Task<std::optional<Response::PlayerTopStatResponse>> TeamApi::GetPlayerTopStatAsync(
    std::optional<std::string> statMetaId, int32_t limit) {
    return Guarded("Error getting player top stat: ", [&] {
        Request::TopStatRequest request;
        request.StatMetaId = std::move(statMetaId);
        request.Limit = limit;
        return _teamOps.GetPlayerTopStatAsync(std::move(request));
    });
}

// Does not use Guarded, because a health check should answer and not throw. A failure to start
// becomes a finished task holding false; one raised later, while the task is awaited, still
// reaches the caller.
TeamApi::Task<bool> TeamApi::IsServerHealthyAsync() {
    try {
        return _teamOps.IsServerHealthyAsync();
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(
            "TeamApi", std::string("Error checking server health: ") + e.what());
        return Task<bool>::FromResult(false);
    }
}

// The event id is put into the log text as well, so a failed call can be matched to its event.
TeamApi::Task<std::optional<CoopResponse::TeamCoopEventResponse>> TeamApi::GetTeamCoopEventAsync(
    int32_t coopEventId) {
    return Guarded("Error getting coop event " + std::to_string(coopEventId) + ": ", [&] {
        CoopRequest::TeamCoopEventRequest request;
        request.CoopEventId = coopEventId;
        return _teamOps.GetTeamCoopEventAsync(std::move(request));
    });
}

TeamApi::Task<void> TeamApi::IncrementTeamCoopEventAsync(int32_t coopEventId, int32_t score) {
    return Guarded("Error incrementing Coop Event" + std::to_string(coopEventId) + " by " +
                       std::to_string(score) + ": ",
                   [&] {
                       CoopRequest::TeamCoopEventIncrementRequest request;
                       request.CoopEventId = coopEventId;
                       // Widens from int32_t to the request's int64_t, so no value is lost; one
                       // call can add at most 2147483647.
                       request.Score = score;
                       return _teamOps.IncrementTeamCoopEventAsync(std::move(request));
                   });
}

// Three ids of the same type follow each other: event, reward, schedule. The log text names only
// the first two.
TeamApi::Task<void> TeamApi::SetTeamCoopEventClaimedAsync(int32_t coopEventId, int32_t rewardId,
                                                          int32_t scheduleId) {
    return Guarded("Error setting Coop Event" + std::to_string(coopEventId) + " reward " +
                       std::to_string(rewardId) + " claimed: ",
                   [&] {
                       CoopRequest::TeamCoopEventSetClaimedRequest request;
                       request.CoopEventId = coopEventId;
                       request.RewardId = rewardId;
                       request.ScheduleId = scheduleId;
                       return _teamOps.SetTeamCoopEventClaimedAsync(std::move(request));
                   });
}

// Takes no event id, and its request type adds no field of its own, so the caller learns from the
// Id in the answer which event was checked.
TeamApi::Task<std::optional<CoopResponse::TeamCoopEventResponse>>
TeamApi::CheckTeamCoopEventRewardsAsync() {
    return Guarded("Error checking rewards Coop Event: ", [&] {
        return _teamOps.CheckTeamCoopEventRewardsAsync(
            CoopRequest::TeamCoopEventCheckRewardsRequest());
    });
}

TeamApi::Task<std::optional<WarResponse::TeamWarStateResponse>> TeamApi::GetWarStateAsync(
    const std::optional<std::string>& teamWarId) {
    return Guarded("Error getting war state " + Text(teamWarId) + ": ", [&] {
        WarRequest::TeamWarRequest request;
        request.TeamWarId = teamWarId;
        return _teamOps.GetWarStateAsync(std::move(request));
    });
}

// teamWarId is needed for both the log text and the request and is copied; teamId goes only into
// the request and can be moved. An absent teamId is sent as absent.
TeamApi::Task<std::optional<WarResponse::TeamWarRankingResponse>> TeamApi::GetWarRankingAsync(
    const std::optional<std::string>& teamWarId, std::optional<std::string> teamId) {
    return Guarded("Error getting war ranking " + Text(teamWarId) + ": ", [&] {
        WarRequest::TeamWarRankingRequest request;
        request.TeamWarId = teamWarId;
        request.TeamId = std::move(teamId);
        return _teamOps.GetWarRankingAsync(std::move(request));
    });
}

// Differs from GetWarRankingAsync by the phase, which is passed on without a range check. The
// answer has the same type, so a caller must remember which of the two rankings it holds.
TeamApi::Task<std::optional<WarResponse::TeamWarRankingResponse>> TeamApi::GetWarPhaseRankingAsync(
    const std::optional<std::string>& teamWarId, int32_t phase, std::optional<std::string> teamId) {
    return Guarded("Error getting war phase ranking " + Text(teamWarId) + " phase " +
                       std::to_string(phase) + ": ",
                   [&] {
                       WarRequest::TeamWarPhaseRankingRequest request;
                       request.TeamWarId = teamWarId;
                       request.Phase = phase;
                       request.TeamId = std::move(teamId);
                       return _teamOps.GetWarPhaseRankingAsync(std::move(request));
                   });
}

TeamApi::Task<void> TeamApi::AddWarScoreAsync(const std::optional<std::string>& teamWarId,
                                              int64_t score, int32_t phase) {
    // The text is built before the request, even when nothing fails. For war "w1", score 250 and
    // phase 2 it reads "Error adding war score w1 +250 (phase 2): ", followed by the exception's
    // text.
    return Guarded("Error adding war score " + Text(teamWarId) + " +" + std::to_string(score) +
                       " (phase " + std::to_string(phase) + "): ",
                   [&] {
                       WarRequest::TeamWarAddScoreRequest request;
                       request.TeamWarId = teamWarId;
                       request.Score = score;
                       request.Phase = phase;
                       return _teamOps.AddWarScoreAsync(std::move(request));
                   });
}

}  // namespace KestruneSocial::Team
