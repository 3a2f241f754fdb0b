/*
 * Answers team requests by awaiting the matching TeamService call and turning a failure into a log
 * line plus either a fallback value or the same exception again. Every request and event accessor
 * goes through Relayed(), which on its first call subscribes forwarding handlers to the service's
 * events. From then on, an event raised by the service runs a relay that raises its counterpart in
 * the one shared Facade. Reads end in a fallback after the catch block, while writes rethrow.
 */
#include "social/team/TeamManager.h"

#include <exception>
#include <utility>

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"
#include "social/client/KestruneSocialException.h"
#include "social/team/Team.h"

namespace KestruneSocial::Team {

using Core::TeamOperationException;
namespace Response = Model::Response;
namespace CoopResponse = CoopEvent::Model::Response;
namespace WarResponse = War::Model::Response;

namespace {

constexpr std::string_view Tag = "TeamManager";

// The facade's events and whether its relays on the service's events are in place. The relays
// stay for the run.
struct Facade {
    bool relaying = false;
    TeamEvent<> onTeamJoined;
    TeamEvent<> onPlayerKicked;
    TeamEvent<TeamService::JoinAcceptMessagePtr> onMemberJoined;
    TeamEvent<TeamService::MemberLeftMessagePtr> onMemberLeft;
    TeamEvent<TeamService::MemberRoleUpdatedMessagePtr> onMemberRoleUpdated;
};

// Without the flag, each call would add five more relays: after three calls, one join raised by
// the service would reach a subscriber here three times.
Facade& Relayed() {
    Facade& facade = Engine::Runtime::Get().Statics<Facade>();
    if (!facade.relaying) {
        // Set before subscribing, so that a call that comes back here while the relays are being
        // added returns at once instead of adding a second set.
        facade.relaying = true;
        // The relays capture nothing and look up the facade's event when they run. An exception
        // from a subscriber passes through the relay into the service's raise and ends that round
        // of handlers.
        TeamService::OnTeamJoined().Subscribe([] { TeamManager::OnTeamJoined().Invoke(); });
        TeamService::OnPlayerKicked().Subscribe([] { TeamManager::OnPlayerKicked().Invoke(); });
        // TeamEvent passes every handler its own copy of the arguments, so moving the message on
        // takes nothing from the service's other subscribers.
        TeamService::OnMemberJoined().Subscribe([](TeamService::JoinAcceptMessagePtr message) {
            TeamManager::OnMemberJoined().Invoke(std::move(message));
        });
        TeamService::OnMemberLeft().Subscribe([](TeamService::MemberLeftMessagePtr message) {
            TeamManager::OnMemberLeft().Invoke(std::move(message));
        });
        TeamService::OnMemberRoleUpdated().Subscribe(
            [](TeamService::MemberRoleUpdatedMessagePtr message) {
                TeamManager::OnMemberRoleUpdated().Invoke(std::move(message));
            });
    }
    return facade;
}

void LogError(const std::string& text) {
    KestruneSDK::KestruneLog::LogError(Tag, text);
}

std::string Text(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

// Keeps the order of the records. If one conversion throws, the teams already built are dropped
// with it.
std::vector<TeamManager::TeamPtr> ToTeams(const Response::TeamsListResponse& records) {
    std::vector<TeamManager::TeamPtr> teams;
    teams.reserve(records.size());
    for (const Response::TeamResponse& record : records)
        teams.push_back(TeamService::FromTeamResponse(record));
    return teams;
}

// Does the work of both SuggestedTeams and Search, so a failure of either logs the same line. The
// term is taken by value because the caller's string may be gone when the coroutine resumes.
Engine::Async::Task<std::vector<TeamManager::TeamPtr>> ListTeams(std::optional<std::string> term) {
    Relayed();
    try {
        Response::TeamsListResponse records = co_await TeamService::GetTeamsAsync(std::move(term));
        co_return ToTeams(records);
    } catch (const std::exception& e) {
        LogError(std::string("Error getting suggested teams: ") + e.what());
    }
    co_return std::vector<TeamManager::TeamPtr>();
}

}  // namespace

// Asking for the event is enough to start the relays, so a subscriber needs no earlier request.
// The four accessors below work the same way.
TeamEvent<>& TeamManager::OnTeamJoined() {
    return Relayed().onTeamJoined;
}
TeamEvent<>& TeamManager::OnPlayerKicked() {
    return Relayed().onPlayerKicked;
}
TeamEvent<TeamService::JoinAcceptMessagePtr>& TeamManager::OnMemberJoined() {
    return Relayed().onMemberJoined;
}
TeamEvent<TeamService::MemberLeftMessagePtr>& TeamManager::OnMemberLeft() {
    return Relayed().onMemberLeft;
}
TeamEvent<TeamService::MemberRoleUpdatedMessagePtr>& TeamManager::OnMemberRoleUpdated() {
    return Relayed().onMemberRoleUpdated;
}

TeamManager::Task<std::vector<TeamManager::TeamPtr>> TeamManager::SuggestedTeams() {
    return ListTeams(std::string());
}

TeamManager::Task<std::vector<TeamManager::TeamPtr>> TeamManager::Search(
    std::optional<std::string> term) {
    return ListTeams(std::move(term));
}

// The service takes these values in another order, and badge, requiredLevel and capacity are all
// int32_t, so a mix-up would still compile. Badge 7, requiredLevel 5 and capacity 50 go out as 50,
// 5, the type's number, then 7.
TeamManager::Task<TeamManager::TeamPtr> TeamManager::CreateTeam(
    std::optional<std::string> name, int32_t badge, std::optional<std::string> description,
    Model::Enum::TeamType type, int32_t requiredLevel, int32_t capacity) {
    Relayed();
    try {
        std::optional<Response::TeamResponse> answer = co_await TeamService::CreateTeamAsync(
            std::move(name), capacity, requiredLevel, static_cast<int32_t>(type), badge,
            std::move(description));
        co_return TeamService::FromTeamResponse(answer);
    } catch (const TeamOperationException& e) {
        // Handlers are tried in order, so the one for team failures stands first to get the
        // status, code and body into the log. A missing body is written as an empty one.
        LogError("Error creating team: http=" + std::to_string(e.HttpStatus()) +
                 " code=" + std::to_string(e.ErrorCode()) + " msg=\"" + e.what() + "\" body=\"" +
                 e.Body().value_or(std::string()) + "\"");
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("Error creating team: ") + e.what());
        throw;
    }
}

TeamManager::Task<TeamManager::TeamPtr> TeamManager::GetTeam(std::optional<std::string> teamId) {
    Relayed();
    try {
        std::optional<Response::TeamResponse> answer =
            co_await TeamService::GetTeamAsync(std::move(teamId));
        co_return TeamService::FromTeamResponse(answer);
    } catch (const std::exception& e) {
        LogError(std::string("Error getting team: ") + e.what());
    }
    // Building a Team needs its full definition, which the header only forward declares; hence the
    // include of Team.h above.
    co_return std::make_shared<Team>();
}

TeamManager::Task<std::string> TeamManager::GetMyTeamId() {
    Relayed();
    try {
        // Awaited here instead of handing back the service's task as it is: the failure comes out
        // of co_await, and only inside the try can it be caught.
        co_return co_await TeamService::GetMyTeamIdAsync();
    } catch (const std::exception& e) {
        LogError(std::string("Error getting my team ID: ") + e.what());
    }
    co_return std::string();
}

TeamManager::Task<std::vector<std::string>> TeamManager::GetMyJoinRequests() {
    Relayed();
    try {
        co_return co_await TeamService::GetPlayerJoinRequestsAsync();
    } catch (const std::exception& e) {
        LogError(std::string("Error getting my join requests : ") + e.what());
    }
    co_return std::vector<std::string>();
}

TeamManager::Task<bool> TeamManager::IsUserOnline() {
    Relayed();
    try {
        co_return co_await TeamService::IsServerHealthyAsync();
    } catch (const std::exception& e) {
        // False has two sources: the service answered that the server is not healthy, or the check
        // itself threw. Only the second one logs here.
        LogError(std::string("Error checking online status: ") + e.what());
    }
    co_return false;
}

TeamManager::Task<Response::TeamTopStatResponse> TeamManager::GetTeamTopStat(
    std::optional<std::string> statMetaId, int32_t limit) {
    Relayed();
    // Copied before the move below, since the handler needs the id after statMetaId has been given
    // away. The id "wins" gives "Error getting team top stat for wins: " and the reason.
    const std::string id = Text(statMetaId);
    try {
        co_return co_await TeamService::GetTeamTopStatAsync(std::move(statMetaId), limit);
    } catch (const std::exception& e) {
        LogError("Error getting team top stat for " + id + ": " + e.what());
    }
    co_return Response::TeamTopStatResponse();
}

TeamManager::Task<Response::PlayerTopStatResponse> TeamManager::GetPlayerTopStat(
    std::optional<std::string> statMetaId, int32_t limit) {
    Relayed();
    const std::string id = Text(statMetaId);
    try {
        co_return co_await TeamService::GetPlayerTopStatAsync(std::move(statMetaId), limit);
    } catch (const std::exception& e) {
        LogError("Error getting player top stat for " + id + ": " + e.what());
    }
    co_return Response::PlayerTopStatResponse();
}

// ---- Cooperative events and team wars -------------------------------------------------------

TeamManager::Task<std::optional<CoopResponse::TeamCoopEventResponse>> TeamManager::GetTeamCoopEvent(
    int32_t coopEventId) {
    Relayed();
    try {
        co_return co_await TeamService::GetTeamCoopEventAsync(coopEventId);
    } catch (const std::exception& e) {
        LogError("Error getting Coop Event " + std::to_string(coopEventId) + ": " + e.what());
    }
    // The default record makes an optional that holds a value, so has_value() is true after a
    // failure. The war reads below give nullopt instead.
    co_return CoopResponse::TeamCoopEventResponse();
}

TeamManager::Task<void> TeamManager::IncrementTeamCoopEvent(int32_t coopEventId, int32_t score) {
    Relayed();
    try {
        co_await TeamService::IncrementTeamCoopEventAsync(coopEventId, score);
    } catch (const std::exception& e) {
        LogError("Error incrementing Coop Event " + std::to_string(coopEventId) + " by " +
                 std::to_string(score) + ": " + e.what());
        // The task carries no value, so without this throw a failed write would look like a
        // finished one to whoever awaits it.
        throw;
    }
}

TeamManager::Task<void> TeamManager::SetTeamCoopEventClaimed(int32_t coopEventId, int32_t rewardId,
                                                             int32_t scheduleId) {
    Relayed();
    try {
        co_await TeamService::SetTeamCoopEventClaimedAsync(coopEventId, rewardId, scheduleId);
    } catch (const std::exception& e) {
        LogError("Error setting Coop Event " + std::to_string(coopEventId) + " reward " +
                 std::to_string(rewardId) + " claimed: " + e.what());
        throw;
    }
}

TeamManager::Task<std::optional<CoopResponse::TeamCoopEventResponse>>
TeamManager::CheckTeamCoopEventRewards() {
    Relayed();
    try {
        co_return co_await TeamService::CheckTeamCoopEventRewardsAsync();
    } catch (const std::exception& e) {
        LogError(std::string("Error checking rewards Coop Event: ") + e.what());
    }
    co_return CoopResponse::TeamCoopEventResponse();
}

TeamManager::Task<std::optional<WarResponse::WarState>> TeamManager::GetWarState(
    std::optional<std::string> teamWarId) {
    Relayed();
    try {
        // The id is moved away here, so the handler must not read it; the log line does without
        // it.
        co_return co_await TeamService::GetWarStateAsync(std::move(teamWarId));
    } catch (const std::exception& e) {
        LogError(std::string("Error getting team war state: ") + e.what());
    }
    co_return std::nullopt;
}

TeamManager::Task<std::optional<WarResponse::WarRanking>> TeamManager::GetWarRanking(
    std::optional<std::string> teamWarId, std::optional<std::string> teamId) {
    Relayed();
    try {
        co_return co_await TeamService::GetWarRankingAsync(std::move(teamWarId), std::move(teamId));
    } catch (const std::exception& e) {
        LogError(std::string("Error getting team war ranking: ") + e.what());
    }
    co_return std::nullopt;
}

TeamManager::Task<std::optional<WarResponse::WarRanking>> TeamManager::GetWarPhaseRanking(
    std::optional<std::string> teamWarId, int32_t phase, std::optional<std::string> teamId) {
    Relayed();
    try {
        co_return co_await TeamService::GetWarPhaseRankingAsync(std::move(teamWarId), phase,
                                                                std::move(teamId));
    } catch (const std::exception& e) {
        LogError(std::string("Error getting team war phase ranking: ") + e.what());
    }
    co_return std::nullopt;
}

// Both score and phase are integers, so swapping them would compile and narrow the 64-bit score.
// Note that GetWarPhaseRanking takes phase second, not last.
TeamManager::Task<void> TeamManager::AddWarScore(std::optional<std::string> teamWarId,
                                                 int64_t score, int32_t phase) {
    Relayed();
    try {
        co_await TeamService::AddWarScoreAsync(std::move(teamWarId), score, phase);
    } catch (const std::exception& e) {
        LogError(std::string("Error adding team war score: ") + e.what());
        throw;
    }
}

}  // namespace KestruneSocial::Team
