#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Routine.h"
#include "sdk/services/GenericResponse.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/TournamentModels.h"
#include "social/client/TournamentRequests.h"
#include "social/client/TournamentResponses.h"

namespace KestruneSocial::Tournament::Network {

// Turns each tournament operation into one signed request to the social backend and returns its
// routine, which the caller starts on the SDK core. The common form (the time-out of the remote
// "tournament_base_timeout", 30 s) hands the whole response to onResponse for 200 and 201 and
// every failure to onError as a text ("Error {code}: {message}" after an HTTP error answer); the
// direct form hands the network manager's outcomes over unfiltered. Holds nothing. Main thread
// only.
class TournamentOps : public GenericResponseOps {
public:
    template <typename T>
    using Callback = std::function<void(const KestruneSDK::GenericResponse<T>&)>;
    using RequestCallback = std::function<void(const KestruneSDK::WebRequest&)>;
    using Matches = std::vector<Model::TournamentMatchItem>;

    Engine::Routine GetTournaments(Callback<TournamentsResponse> onResponse,
                                   ErrorCallback onError) const;
    Engine::Routine GetMyTournaments(Callback<MyTournamentsResponse> onResponse,
                                     ErrorCallback onError) const;
    Engine::Routine GetMyTournamentResults(Callback<MyTournamentResultsResponse> onResponse,
                                           ErrorCallback onError) const;
    Engine::Routine GetBoard(int32_t tournamentId, int32_t scheduleId,
                             Callback<Model::TournamentBoardResponse> onResponse,
                             ErrorCallback onError) const;
    Engine::Routine JoinTournament(int32_t tournamentId, int32_t scheduleId, int32_t segmentId,
                                   Callback<Model::TournamentJoinResponse> onResponse,
                                   ErrorCallback onError) const;
    Engine::Routine ClaimTournament(int32_t tournamentId, int32_t scheduleId,
                                    Callback<Model::TournamentFinishResponse> onResponse,
                                    ErrorCallback onError) const;
    // Any JSON answer is accepted and ignored.
    Engine::Routine AddMatch(int32_t tournamentId, int32_t scheduleId,
                             std::optional<std::vector<Model::ScoreUpdate>> scoreUpdates,
                             Callback<nlohmann::json> onResponse, ErrorCallback onError) const;
    // The answer is a bare JSON array of matches.
    Engine::Routine ListMatches(int32_t tournamentId, int32_t scheduleId,
                                Callback<Matches> onResponse, ErrorCallback onError) const;

    // Direct form: "online" is always true.
    Engine::Routine AddScore(int32_t score, int32_t tournamentId, int32_t scheduleId, int timeout,
                             Callback<Model::TournamentAddScoreResponse> onResponse,
                             ErrorCallback onError, RequestCallback onFailedResponse) const;
    // Direct form: the scores in the order given.
    Engine::Routine AddScores(int32_t tournamentId, int32_t scheduleId,
                              std::vector<Model::PlayerScore> scores, int timeout,
                              Callback<Model::TournamentBulkAddScoresResponse> onResponse,
                              ErrorCallback onError, RequestCallback onFailedResponse) const;

    // An unsigned GET of the API host's root (time-out: remote "tournament_health_check_timeout",
    // 5 s), started on the SDK core at once; logged under "TOURNAMENT" either way.
    void TournamentHealthCheck(std::function<void()> onSuccess,
                               std::function<void()> onError) const;

private:
    template <typename T, typename Request>
    static Engine::Routine MakeRequest(std::string url, const Request& request,
                                       Callback<T> onResponse, ErrorCallback onError);
};

}  // namespace KestruneSocial::Tournament::Network
