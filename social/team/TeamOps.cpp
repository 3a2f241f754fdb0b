/*
 * Turns the team, cooperative event and war operations into HTTP requests and hands back typed
 * answers to await. An operation picks its endpoint, supplies a request body and passes both to
 * MakeRequestAsync, which reads the time-out, writes the JSON and leaves sending and parsing to
 * AwaitableRequest::Send, with TeamFailures deciding how errors look. Operations without a result
 * go through MakeCompletionRequestAsync, which awaits the same path and drops the answer. The
 * health check has its own route: a routine polls the request frame by frame and completes the
 * TaskCompletionSource on which the awaiting method waits.
 */
#include "social/team/TeamOps.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/Routine.h"
#include "engine/async/TaskCompletionSource.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/WebRequest.h"
#include "social/client/AwaitableRequest.h"
#include "social/client/KestruneSocialException.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialUtils.h"
#include "social/team/TeamJson.h"

namespace KestruneSocial::Team::Network {

using Engine::Async::Task;
using KestruneSocial::Core::TeamOperationException;
namespace Request = Model::Request;
namespace Response = Model::Response;

namespace {

// Used for the health check's log lines and also passed along when its routine is started, so both
// carry the same tag.
constexpr std::string_view HealthTag = "TEAM";

// Packs the message into an exception_ptr without throwing, because the failure makers return
// their exception and leave its delivery to the request layer.
std::exception_ptr Failure(const std::string& message) {
    return std::make_exception_ptr(TeamOperationException(message));
}

// The three ways a team request fails; only the HTTP error keeps the server's details.
AwaitableRequest::Failures TeamFailures() {
    // None of the lambdas captures anything, so the set can outlive this call and be moved into
    // the request.
    AwaitableRequest::Failures failures;
    // The status number is dropped: the exception gets the message alone, so a caller can rely on
    // a status only after an HTTP error.
    failures.status = [](int64_t, const std::string& errorMessage) {
        return Failure(errorMessage);
    };
    failures.error = [](const std::string& text) { return Failure(text); };
    // A missing message or body becomes an empty string instead of failing the conversion. An
    // answer with status 409 and no message, for example, gives an exception with an empty
    // message, the parsed error code, 409 and the raw text.
    failures.httpError = [](const KestruneSDK::WebRequest& request) {
        const auto parsed = SocialUtils::GetTournamentErrorResponse(request);
        return std::make_exception_ptr(TeamOperationException(
            parsed.Message.value_or(std::string()), parsed.ErrorCode, request.ResponseCode(),
            request.DownloadText().value_or(std::string())));
    };
    return failures;
}

// Travels from the routine to the awaiting method as one value. Read healthy first, since it
// decides which of the two things text holds.
struct HealthOutcome {
    bool healthy = false;
    std::string text;  // the answer when healthy, else the transport's error
};

// Unsigned and without extra headers: it only asks whether the host answers.
Engine::Routine HealthCheck(std::string url, int timeout,
                            Engine::Async::TaskCompletionSource<HealthOutcome> source) {
    // The routine takes its parameters by value because it is suspended between frames and must
    // own them in its own frame. Its copy of source completes the same awaitable that the caller
    // waits on.
    auto request = std::make_unique<KestruneSDK::WebRequest>(std::move(url), "GET");
    // Asked for before sending, because the healthy branch below reads the response body.
    request->SetDownloadBuffer(true);
    // A negative remote value is raised to 0: -5 gives 0, while 5 stays 5.
    request->timeout = timeout > 0 ? timeout : 0;
    request->SendWebRequest();
    // Gives control back for a frame between checks instead of blocking the thread. A request that
    // is already done skips the loop and costs no extra frame.
    while (!request->IsDone())
        co_await Engine::WaitNextFrame();
    const auto result = request->Result();
    HealthOutcome outcome;
    // Decided by exclusion: a result other than these three counts as healthy, so a new failure
    // value in the enum would have to be added here.
    outcome.healthy = result != KestruneSDK::WebRequestResult::ConnectionError &&
                      result != KestruneSDK::WebRequestResult::ProtocolError &&
                      result != KestruneSDK::WebRequestResult::DataProcessingError;
    // The text has to be taken out while the request still exists, before Dispose.
    outcome.text = outcome.healthy ? request->ResponseBody() : request->Error();
    request->Dispose();
    // Completing comes last, so code that resumes from the await finds the request already
    // disposed.
    source.TrySetResult(std::move(outcome));
}

}  // namespace

// Within the template, Request is the body type and hides the namespace alias of the same name. T
// has to be spelled out by the caller, while Request is deduced from the body. Both arguments come
// by value because the coroutine may outlive the call that started it.
template <typename T, typename Request>
Task<std::optional<T>> TeamOps::MakeRequestAsync(std::string url, Request data) {
    // Read again for each request, so a changed remote value applies from the next request on.
    const int timeout = KestruneSDK::RemoteConfig::GetInstance().GetInt("team_base_timeout", 30);
    std::string body = PrepareBodyJson(data);
    co_return co_await AwaitableRequest::Send<T>(std::move(url), std::move(body), timeout,
                                                 TeamFailures(), "TeamOps");
}

// The await is needed although its value is ignored: it carries a failure of the request into this
// task and holds back completion until the answer has been read.
template <typename T, typename Request>
Task<void> TeamOps::MakeCompletionRequestAsync(std::string url, Request data) {
    co_await MakeRequestAsync<T>(std::move(url), std::move(data));
}

// Not a coroutine itself: it looks up the endpoint and builds the body during the call, then
// returns the task of MakeRequestAsync. The other operations follow the same pattern, except the
// health check.
Task<std::optional<TeamOps::Player>> TeamOps::GetPlayerAsync() const {
    return MakeRequestAsync<Player>(Endpoints().PlayerEp, KestruneSocial::Model::PlayerRequest());
}

// The level is a snapshot from the moment of the call; after a level change, new suggestions need
// a new call.
Task<std::optional<Response::TeamsListResponse>> TeamOps::SuggestTeamsAsync() const {
    Request::SuggestTeamsRequest request;
    request.Level = KestruneSDK::MetaDataUtils::GetInstance().GetCurrentLevel();
    return MakeRequestAsync<Response::TeamsListResponse>(Endpoints().GetTeamsEp,
                                                         std::move(request));
}

// An absent term is passed on as absent, not as empty text. The answer has the same list type as
// the suggestions, so callers can treat both alike.
Task<std::optional<Response::TeamsListResponse>> TeamOps::SearchTeamsAsync(
    std::optional<std::string> searchTerm) const {
    Request::SearchTeamsRequest request;
    request.SearchTerm = std::move(searchTerm);
    return MakeRequestAsync<Response::TeamsListResponse>(Endpoints().SearchTeamsEp,
                                                         std::move(request));
}

// The id is not checked here: an absent one is sent as null and the server decides what to answer.
Task<std::optional<Response::TeamResponse>> TeamOps::GetTeamAsync(
    std::optional<std::string> teamId) const {
    Request::GetTeamRequest request;
    request.TeamId = std::move(teamId);
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().GetTeamDetailEp,
                                                    std::move(request));
}

Task<std::optional<Response::TeamResponse>> TeamOps::CreateTeamAsync(
    Request::CreateTeamRequest request) const {
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().CreateTeamEp, std::move(request));
}

Task<std::optional<Response::TeamResponse>> TeamOps::JoinTeamAsync(
    Request::JoinTeamRequest request) const {
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().JoinTeamEp, std::move(request));
}

// The request type has no members of its own, so the caller has nothing to fill in.
Task<std::optional<Response::TeamResponse>> TeamOps::LeaveTeamAsync(
    Request::LeaveTeamRequest request) const {
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().LeaveTeamEp, std::move(request));
}

Task<std::optional<Response::TeamResponse>> TeamOps::UpdateTeamAsync(
    Request::UpdateTeamRequest request) const {
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().UpdateTeamEp, std::move(request));
}

// Promoting, demoting and kicking send bodies of the same shape. Only the endpoint tells the
// server which one is meant, so a mixed-up endpoint would still compile.
Task<std::optional<Response::TeamResponse>> TeamOps::PromoteMemberAsync(
    Request::PromoteMemberRequest request) const {
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().PromoteTeamMemberEp,
                                                    std::move(request));
}

Task<std::optional<Response::TeamResponse>> TeamOps::DemoteMemberAsync(
    Request::DemoteMemberRequest request) const {
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().DemoteTeamMemberEp,
                                                    std::move(request));
}

Task<std::optional<Response::TeamResponse>> TeamOps::KickMemberAsync(
    Request::KickMemberRequest request) const {
    return MakeRequestAsync<Response::TeamResponse>(Endpoints().KickTeamMemberEp,
                                                    std::move(request));
}

Task<std::optional<Response::JoinRequestsResponse>> TeamOps::GetJoinRequestsAsync(
    Request::JoinRequestsRequest request) const {
    return MakeRequestAsync<Response::JoinRequestsResponse>(Endpoints().JoinRequestsEp,
                                                            std::move(request));
}

// The answer is the same list of member records as in GetJoinRequestsAsync, under another alias,
// so the compiler does not keep the two apart.
Task<std::optional<Model::PlayerJoinRequestsResponse>> TeamOps::GetPlayerJoinRequestsAsync(
    Request::PlayerJoinRequestsRequest request) const {
    return MakeRequestAsync<Model::PlayerJoinRequestsResponse>(Endpoints().PlayerJoinRequestsEp,
                                                               std::move(request));
}

// An answer with an empty body still completes the task, because an absent record is dropped just
// like a present one.
Task<void> TeamOps::AcceptJoinRequestAsync(Request::AcceptJoinRequest request) const {
    return MakeCompletionRequestAsync<Response::TeamResponse>(Endpoints().AcceptJoinEp,
                                                              std::move(request));
}

Task<void> TeamOps::RejectJoinRequestAsync(Request::RejectJoinRequest request) const {
    return MakeCompletionRequestAsync<Response::TeamResponse>(Endpoints().RejectJoinEp,
                                                              std::move(request));
}

Task<void> TeamOps::IncrementStat(Request::IncrementStatRequest request) const {
    return MakeCompletionRequestAsync<Response::TeamResponse>(Endpoints().IncrementStatEp,
                                                              std::move(request));
}

// Shares its request type with UpdatePlayerStat; the endpoint alone separates the team's value
// from the player's.
Task<void> TeamOps::UpdateTeamStat(Request::UpdateStatRequest request) const {
    return MakeCompletionRequestAsync<Response::TeamResponse>(Endpoints().UpdateTeamStatEp,
                                                              std::move(request));
}

Task<void> TeamOps::UpdatePlayerStat(Request::UpdateStatRequest request) const {
    return MakeCompletionRequestAsync<Response::TeamResponse>(Endpoints().UpdatePlayerStatEp,
                                                              std::move(request));
}

// Takes the same request as GetPlayerTopStatAsync, but the rows differ: these carry a team, those
// a player.
Task<std::optional<Response::TeamTopStatResponse>> TeamOps::GetTeamTopStatAsync(
    Request::TopStatRequest request) const {
    return MakeRequestAsync<Response::TeamTopStatResponse>(Endpoints().TeamTopStatEp,
                                                           std::move(request));
}

Task<std::optional<Response::PlayerTopStatResponse>> TeamOps::GetPlayerTopStatAsync(
    Request::TopStatRequest request) const {
    return MakeRequestAsync<Response::PlayerTopStatResponse>(Endpoints().PlayerTopStatEp,
                                                             std::move(request));
}

namespace CoopRequest = CoopEvent::Model::Request;
namespace CoopResponse = CoopEvent::Model::Response;
namespace WarRequest = War::Model::Request;
namespace WarResponse = War::Model::Response;

Task<std::optional<CoopResponse::TeamCoopEventResponse>> TeamOps::GetTeamCoopEventAsync(
    CoopRequest::TeamCoopEventRequest request) const {
    return MakeRequestAsync<CoopResponse::TeamCoopEventResponse>(Endpoints().TeamCoopEventEp,
                                                                 std::move(request));
}

// The answer is read as a team record, not as an event, and is dropped. A caller that wants the
// event's new state has to fetch it with GetTeamCoopEventAsync.
Task<void> TeamOps::IncrementTeamCoopEventAsync(
    CoopRequest::TeamCoopEventIncrementRequest request) const {
    return MakeCompletionRequestAsync<Response::TeamResponse>(Endpoints().TeamCoopEventIncrementEp,
                                                              std::move(request));
}

Task<void> TeamOps::SetTeamCoopEventClaimedAsync(
    CoopRequest::TeamCoopEventSetClaimedRequest request) const {
    return MakeCompletionRequestAsync<Response::TeamResponse>(Endpoints().TeamCoopEventSetClaimedEp,
                                                              std::move(request));
}

Task<std::optional<CoopResponse::TeamCoopEventResponse>> TeamOps::CheckTeamCoopEventRewardsAsync(
    CoopRequest::TeamCoopEventCheckRewardsRequest request) const {
    return MakeRequestAsync<CoopResponse::TeamCoopEventResponse>(
        Endpoints().TeamCoopEventCheckRewardsEp, std::move(request));
}

Task<std::optional<WarResponse::TeamWarStateResponse>> TeamOps::GetWarStateAsync(
    WarRequest::TeamWarRequest request) const {
    return MakeRequestAsync<WarResponse::TeamWarStateResponse>(Endpoints().TeamWarStateEp,
                                                               std::move(request));
}

Task<std::optional<WarResponse::TeamWarRankingResponse>> TeamOps::GetWarRankingAsync(
    WarRequest::TeamWarRankingRequest request) const {
    return MakeRequestAsync<WarResponse::TeamWarRankingResponse>(Endpoints().TeamWarRankingEp,
                                                                 std::move(request));
}

Task<std::optional<WarResponse::TeamWarRankingResponse>> TeamOps::GetWarPhaseRankingAsync(
    WarRequest::TeamWarPhaseRankingRequest request) const {
    return MakeRequestAsync<WarResponse::TeamWarRankingResponse>(Endpoints().TeamWarPhaseRankingEp,
                                                                 std::move(request));
}

// Expects a war state as the answer, unlike the other completion-only operations, which expect a
// team record.
Task<void> TeamOps::AddWarScoreAsync(WarRequest::TeamWarAddScoreRequest request) const {
    return MakeCompletionRequestAsync<WarResponse::TeamWarStateResponse>(
        Endpoints().TeamWarAddScoreEp, std::move(request));
}

// The try block spans the endpoint lookup, the start of the routine and the wait, so a standard
// exception from any of these is logged and ends in false.
Task<bool> TeamOps::IsServerHealthyAsync() const {
    try {
        const std::string url = Endpoints().HealthCheckEp;
        const int timeout =
            KestruneSDK::RemoteConfig::GetInstance().GetInt("team_health_check_timeout", 5);
        Engine::Async::TaskCompletionSource<HealthOutcome> source;
        // Both the routine and the error handler hold a copy of source, so the await below ends
        // either way. Without the handler, a routine that failed midway would leave it waiting
        // forever.
        StartOnCore(
            HealthCheck(url, timeout, source),
            [source](const std::string& text) {
                source.TrySetException(std::make_exception_ptr(std::runtime_error(text)));
            },
            HealthTag);
        HealthOutcome outcome = co_await source.Task();
        if (!outcome.healthy) {
            KestruneSDK::KestruneLog::LogError(HealthTag,
                                               "Server health check failed: " + outcome.text);
            co_return false;
        }
        KestruneSDK::KestruneLog::Log(HealthTag, "Server is healthy: " + outcome.text);
        co_return true;
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(HealthTag,
                                           std::string("Health check exception: ") + e.what());
    }
    // Reached only after the catch block, since both paths through the try block return by
    // themselves.
    co_return false;
}

}  // namespace KestruneSocial::Team::Network
