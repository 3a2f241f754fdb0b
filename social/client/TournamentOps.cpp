/*
 * Turns tournament calls into posts to the social endpoints. Most of them go through MakeRequest,
 * which serialises the request, applies the common time-out and brings failures together in one
 * text callback. The two score uploads skip it and give their callers the plain response, the
 * failed request and a time-out of their own choice. The health check uses neither path: it sends
 * a bare GET and is started here on the core, while the other calls return their routine to the
 * caller.
 */
#include "social/client/TournamentOps.h"

#include <memory>

#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/WebRequest.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialJson.h"

namespace KestruneSocial::Tournament {

// Without a core the session start is passed as 0. kestruneId is copied after FillBaseData, so
// that it takes the user_id in place once that call has run.
Model::GeneralTournamentRequest::GeneralTournamentRequest() {
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    FillBaseData(core ? core->GetCurrentSession().start_time : 0);
    kestruneId = user_id;
}

}  // namespace KestruneSocial::Tournament

namespace KestruneSocial::Tournament::Network {

using KestruneSDK::GenericNetworkManager;
using KestruneSDK::GenericResponse;

namespace {

constexpr std::string_view Tag = "TOURNAMENT";

// Read anew for each request, so a changed setting applies from the next one on; 30 is the
// fallback.
int BaseTimeout() {
    return KestruneSDK::RemoteConfig::GetInstance().GetInt("tournament_base_timeout", 30);
}

// The parameters are taken by value because the routine is suspended between frames, and
// references to the caller's variables could be gone when it resumes.
Engine::Routine HealthCheck(std::string url, int timeout, std::function<void()> onSuccess,
                            std::function<void()> onError) {
    // Unsigned and without extra headers: it only asks whether the host answers.
    auto request = std::make_unique<KestruneSDK::WebRequest>(std::move(url), "GET");
    request->SetDownloadBuffer(true);
    // Negative settings become 0, so -5 is sent as 0 and 5 stays 5.
    request->timeout = timeout > 0 ? timeout : 0;
    request->SendWebRequest();
    while (!request->IsDone())
        co_await Engine::WaitNextFrame();
    const auto result = request->Result();
    // These three results count as unhealthy, so a host that answers with an HTTP error is
    // reported through onError as well.
    if (result == KestruneSDK::WebRequestResult::ConnectionError ||
        result == KestruneSDK::WebRequestResult::ProtocolError ||
        result == KestruneSDK::WebRequestResult::DataProcessingError) {
        if (onError)
            onError();
        KestruneSDK::KestruneLog::LogError(Tag, "Server health check failed: " + request->Error());
    } else {
        if (onSuccess)
            onSuccess();
        KestruneSDK::KestruneLog::Log(Tag, "Server is healthy: " + request->ResponseBody());
    }
    // Comes last, because the log lines above still read the error text and the body from the
    // request.
    request->Dispose();
}

}  // namespace

// The common path of the typed calls. onError is reached in three ways: directly from the network
// manager, through HandleResponse when it does not accept an answer, and through the handler for
// failed requests. T is the type the answer is read as.
template <typename T, typename Request>
Engine::Routine TournamentOps::MakeRequest(std::string url, const Request& request,
                                           Callback<T> onResponse, ErrorCallback onError) {
    const int timeout = BaseTimeout();
    // Serialised before the routine is made, so the request, often a temporary of the caller, need
    // not outlive this call.
    std::string body = PrepareBodyJson(request);
    // The callbacks are captured by value, since they run after this function has returned. The
    // inner lambda borrows the local response and relies on HandleResponse calling it before it
    // returns.
    auto answered = [onResponse, onError](GenericResponse<T> response) {
        HandleResponse<T>(
            &response,
            [&](std::optional<T>) {
                // 201 as well as 200: the caller gets the whole response, parsed body and all.
                if (onResponse)
                    onResponse(response);
            },
            onError);
    };
    // Folds code and message into one text: code 404 with the message "no run" reaches onError as
    // "Error 404: no run".
    auto failed = [onError](const KestruneSDK::WebRequest& failedRequest) {
        HandleErrorResponse(failedRequest, [&onError](int64_t code, const std::string& message) {
            if (onError)
                onError("Error " + std::to_string(code) + ": " + message);
        });
    };
    return GenericNetworkManager<T>().PostWithResponseSocial(
        std::move(url), std::move(body), answered, onError, timeout, false, failed);
}

// Sends no ids beyond the general request, whose constructor fills in the player and session data
// when the call is made.
Engine::Routine TournamentOps::GetTournaments(Callback<TournamentsResponse> onResponse,
                                              ErrorCallback onError) const {
    return MakeRequest<TournamentsResponse>(Endpoints().TournamentsAll,
                                            Model::GeneralTournamentRequest(),
                                            std::move(onResponse), std::move(onError));
}

Engine::Routine TournamentOps::GetMyTournaments(Callback<MyTournamentsResponse> onResponse,
                                                ErrorCallback onError) const {
    return MakeRequest<MyTournamentsResponse>(Endpoints().TournamentsMine,
                                              Model::GeneralTournamentRequest(),
                                              std::move(onResponse), std::move(onError));
}

Engine::Routine TournamentOps::GetMyTournamentResults(
    Callback<MyTournamentResultsResponse> onResponse, ErrorCallback onError) const {
    return MakeRequest<MyTournamentResultsResponse>(Endpoints().TournamentsResult,
                                                    Model::GeneralTournamentRequest(),
                                                    std::move(onResponse), std::move(onError));
}

// Names the run by both ids, since one tournament can have several schedules.
Engine::Routine TournamentOps::GetBoard(int32_t tournamentId, int32_t scheduleId,
                                        Callback<Model::TournamentBoardResponse> onResponse,
                                        ErrorCallback onError) const {
    return MakeRequest<Model::TournamentBoardResponse>(
        Endpoints().TournamentGetBoardEp, Model::TournamentRequest(tournamentId, scheduleId),
        std::move(onResponse), std::move(onError));
}

// Besides the two ids, joining sends the segment the caller has chosen; it is passed on unchecked.
Engine::Routine TournamentOps::JoinTournament(int32_t tournamentId, int32_t scheduleId,
                                              int32_t segmentId,
                                              Callback<Model::TournamentJoinResponse> onResponse,
                                              ErrorCallback onError) const {
    return MakeRequest<Model::TournamentJoinResponse>(
        Endpoints().TournamentJoinEp,
        Model::TournamentJoinRequest(tournamentId, scheduleId, segmentId), std::move(onResponse),
        std::move(onError));
}

Engine::Routine TournamentOps::ClaimTournament(int32_t tournamentId, int32_t scheduleId,
                                               Callback<Model::TournamentFinishResponse> onResponse,
                                               ErrorCallback onError) const {
    return MakeRequest<Model::TournamentFinishResponse>(
        Endpoints().TournamentClaimEp, Model::TournamentFinishRequest(tournamentId, scheduleId),
        std::move(onResponse), std::move(onError));
}

// The answer is taken as plain JSON instead of a typed model, so the caller has to pick out what
// it needs. scoreUpdates may be absent and is handed to the request in that state.
Engine::Routine TournamentOps::AddMatch(int32_t tournamentId, int32_t scheduleId,
                                        std::optional<std::vector<Model::ScoreUpdate>> scoreUpdates,
                                        Callback<nlohmann::json> onResponse,
                                        ErrorCallback onError) const {
    return MakeRequest<nlohmann::json>(
        Endpoints().TournamentAddMatchEp,
        Model::TournamentAddMatchRequest(tournamentId, scheduleId, std::move(scoreUpdates)),
        std::move(onResponse), std::move(onError));
}

Engine::Routine TournamentOps::ListMatches(int32_t tournamentId, int32_t scheduleId,
                                           Callback<Matches> onResponse,
                                           ErrorCallback onError) const {
    return MakeRequest<Matches>(Endpoints().TournamentListMatchesEp,
                                Model::TournamentListMatchesRequest(tournamentId, scheduleId),
                                std::move(onResponse), std::move(onError));
}

// Goes around MakeRequest: the response reaches onResponse without passing HandleResponse, so the
// caller must judge its outcome. onFailedResponse gets the failed request itself rather than a
// text, which leaves its status and body open to the caller.
Engine::Routine TournamentOps::AddScore(int32_t score, int32_t tournamentId, int32_t scheduleId,
                                        int timeout,
                                        Callback<Model::TournamentAddScoreResponse> onResponse,
                                        ErrorCallback onError,
                                        RequestCallback onFailedResponse) const {
    Model::TournamentAddScoreRequest request(tournamentId, scheduleId, score);
    return GenericNetworkManager<Model::TournamentAddScoreResponse>().PostWithResponseSocial(
        Endpoints().TournamentAddScoreEp, PrepareBodyJson(request), std::move(onResponse),
        std::move(onError), timeout, false, std::move(onFailedResponse));
}

// The bulk form of AddScore, with the same duties for the caller. The scores are moved into the
// request, so one post carries the whole list.
Engine::Routine TournamentOps::AddScores(
    int32_t tournamentId, int32_t scheduleId, std::vector<Model::PlayerScore> scores, int timeout,
    Callback<Model::TournamentBulkAddScoresResponse> onResponse, ErrorCallback onError,
    RequestCallback onFailedResponse) const {
    Model::TournamentAddScoresRequest request(tournamentId, scheduleId, std::move(scores));
    return GenericNetworkManager<Model::TournamentBulkAddScoresResponse>().PostWithResponseSocial(
        Endpoints().TournamentAddScoresEp, PrepareBodyJson(request), std::move(onResponse),
        std::move(onError), timeout, false, std::move(onFailedResponse));
}

// Has its own time-out setting with a fallback of 5, apart from the 30 of the typed calls.
void TournamentOps::TournamentHealthCheck(std::function<void()> onSuccess,
                                          std::function<void()> onError) const {
    const int timeout =
        KestruneSDK::RemoteConfig::GetInstance().GetInt("tournament_health_check_timeout", 5);
    // onError is given twice: the routine calls it for a failed check, and the second handler
    // covers errors that StartOnCore reports. Both callbacks may be empty, as they are tested
    // before use.
    StartOnCore(
        HealthCheck(Endpoints().HealthCheckEp, timeout, onSuccess, onError),
        [onError](const std::string& text) {
            if (onError)
                onError();
            KestruneSDK::KestruneLog::LogError(Tag, "Server health check failed: " + text);
        },
        Tag);
}

}  // namespace KestruneSocial::Tournament::Network
