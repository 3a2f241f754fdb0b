/*
 * Runs tournament calls against the backend with a local store behind them. The tournament, result
 * and board reads share one pattern: a success lambda writes the body to the store and then calls
 * back, while a fallback lambda answers from the store. A single score that cannot be delivered
 * becomes a queue entry in that store, which SyncOfflineScores later uploads in bulk. Joining,
 * claiming and the match calls leave the store alone and pass failures on. The lambdas capture ids
 * and callbacks by value and not the repository, so a late answer does not touch it.
 */
#include "social/client/TournamentRepository.h"

#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"
#include "sdk/services/WebRequest.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/TournamentDataStore.h"

namespace KestruneSocial::Tournament {
namespace {

constexpr std::string_view Tag = "TOURNAMENT";

// Looked up at each use, so lambdas that run later need not capture the store.
TournamentDataStore& Store() {
    return TournamentDataStore::Instance();
}

// Callers pass the same handler here that they gave the operation, so a failure reported on either
// path is treated alike. The routine is moved in and belongs to the core afterwards.
void Start(Engine::Routine routine, const std::function<void(const std::string&)>& onError) {
    GenericResponseOps::StartOnCore(std::move(routine), onError, Tag);
}

// Whole division drops the milliseconds: 1700000000999 becomes 1700000000.
int64_t NowUnixSeconds() {
    return KestruneSDK::Utils::Timestamp() / 1000;
}

}  // namespace

void TournamentRepository::GetTournaments(
    std::function<void(const TournamentsResponse&)> onResponse) const {
    // Serves a failed request, a failed start and a good answer without a body. The error text is
    // ignored, so the caller is not told that the data is a stored copy.
    auto fallback = [onResponse](const std::string&) {
        TournamentsResponse stored;
        // Only the list is taken over. With nothing stored it stays default-constructed and the
        // caller still gets an answer.
        if (auto kept = Store().GetTournaments())
            stored.tournaments = std::move(kept->tournaments);
        // The device's clock: a stored server time would be stale.
        stored.serverTime = NowUnixSeconds();
        if (onResponse)
            onResponse(stored);
    };
    Start(_tournamentOps.GetTournaments(
              [onResponse, fallback](const KestruneSDK::GenericResponse<TournamentsResponse>& r) {
                  if (!r.data)
                      return fallback({});
                  // Stored before the callback runs, so a callback that reads the store already
                  // finds this answer.
                  Store().SetTournaments(*r.data);
                  if (onResponse)
                      onResponse(*r.data);
              },
              fallback),
          fallback);
}

void TournamentRepository::GetMyTournaments(
    std::function<void(const MyTournamentsResponse&)> onResponse) const {
    // Unlike the fallback of GetTournaments, this returns the stored response whole, with no field
    // renewed. Until a first answer has been stored, the caller gets a default-constructed one.
    auto fallback = [onResponse](const std::string&) {
        MyTournamentsResponse stored =
            Store().GetMyTournamentsResponse().value_or(MyTournamentsResponse());
        if (onResponse)
            onResponse(stored);
    };
    Start(_tournamentOps.GetMyTournaments(
              [onResponse, fallback](const KestruneSDK::GenericResponse<MyTournamentsResponse>& r) {
                  if (!r.data)
                      return fallback({});
                  Store().SetMyTournamentsResponse(*r.data);
                  if (onResponse)
                      onResponse(*r.data);
              },
              fallback),
          fallback);
}

void TournamentRepository::GetMyTournamentResults(
    std::function<void(const MyTournamentResultsResponse&)> onResponse) const {
    auto fallback = [onResponse](const std::string&) {
        MyTournamentResultsResponse stored =
            Store().GetMyTournamentResults().value_or(MyTournamentResultsResponse());
        if (onResponse)
            onResponse(stored);
    };
    Start(_tournamentOps.GetMyTournamentResults(
              [onResponse,
               fallback](const KestruneSDK::GenericResponse<MyTournamentResultsResponse>& r) {
                  // This check has to precede both uses of *r.data, since dereferencing an empty
                  // optional is undefined. It also keeps the last stored results when an answer
                  // brings none.
                  if (!r.data)
                      return fallback({});
                  Store().SetMyTournamentResults(*r.data);
                  if (onResponse)
                      onResponse(*r.data);
              },
              fallback),
          fallback);
}

// Boards are stored per pair of ids, so two schedules of one tournament do not overwrite each
// other.
void TournamentRepository::GetBoard(int32_t tournamentId, int32_t scheduleId,
                                    BoardCallback onResponse) const {
    auto fallback = [tournamentId, scheduleId, onResponse](const std::string&) {
        Model::TournamentBoardResponse stored =
            Store()
                .GetTournamentBoardResponse(tournamentId, scheduleId)
                .value_or(Model::TournamentBoardResponse());
        if (onResponse)
            onResponse(stored);
    };
    Start(_tournamentOps.GetBoard(
              tournamentId, scheduleId,
              [tournamentId, scheduleId, onResponse,
               fallback](const KestruneSDK::GenericResponse<Model::TournamentBoardResponse>& r) {
                  if (!r.data)
                      return fallback({});
                  // The body holds only player rows, so the ids must come from the captured
                  // request arguments.
                  Store().SetTournamentBoardResponse(tournamentId, scheduleId, *r.data);
                  if (onResponse)
                      onResponse(*r.data);
              },
              fallback),
          fallback);
}

// The board that comes with the answer is handed on but not stored, so it does not serve a later
// GetBoard fallback.
void TournamentRepository::JoinTournament(
    int32_t tournamentId, int32_t scheduleId, int32_t segmentId,
    std::function<void(const std::optional<Model::TournamentJoinResponse>&)> onResponse,
    ErrorCallback onError) const {
    Start(_tournamentOps.JoinTournament(
              tournamentId, scheduleId, segmentId,
              [onResponse](const KestruneSDK::GenericResponse<Model::TournamentJoinResponse>& r) {
                  if (onResponse)
                      onResponse(r.data);
              },
              onError),
          onError);
}

// The answer type reads no fields, so success is known only from this callback being called.
void TournamentRepository::ClaimTournament(int32_t tournamentId, int32_t scheduleId,
                                           std::function<void()> onResponse,
                                           ErrorCallback onError) const {
    Start(_tournamentOps.ClaimTournament(
              tournamentId, scheduleId,
              [onResponse](const KestruneSDK::GenericResponse<Model::TournamentFinishResponse>&) {
                  if (onResponse)
                      onResponse();
              },
              onError),
          onError);
}

// A failed match is reported and not queued, unlike a failed score; keeping the updates for
// another try is up to the caller.
void TournamentRepository::AddMatch(int32_t tournamentId, int32_t scheduleId,
                                    std::optional<std::vector<Model::ScoreUpdate>> updates,
                                    std::function<void()> onSuccess, ErrorCallback onError) const {
    Start(_tournamentOps.AddMatch(
              tournamentId, scheduleId, std::move(updates),
              [onSuccess](const KestruneSDK::GenericResponse<nlohmann::json>&) {
                  if (onSuccess)
                      onSuccess();
              },
              onError),
          onError);
}

void TournamentRepository::ListMatches(
    int32_t tournamentId, int32_t scheduleId,
    std::function<void(const std::vector<Model::TournamentMatchItem>&)> onResponse,
    ErrorCallback onError) const {
    Start(_tournamentOps.ListMatches(
              tournamentId, scheduleId,
              [onResponse](const KestruneSDK::GenericResponse<Network::TournamentOps::Matches>& r) {
                  // An answer without a body looks like an empty list. The vector passed is a
                  // temporary that ends with the call, so the callback must copy what it wants to
                  // keep.
                  if (onResponse)
                      onResponse(r.data ? *r.data : Network::TournamentOps::Matches());
              },
              onError),
          onError);
}

// Three handlers split the outcomes: answered for a response, failed for an HTTP error that has to
// be told apart by status, and queue for the rest. The first two fall back to queue when the score
// was not confirmed.
void TournamentRepository::AddScore(int32_t tournamentId, int32_t scheduleId, int32_t score,
                                    std::function<void(int32_t)> onSuccess,
                                    ErrorCallback onError) const {
    const int timeout =
        KestruneSDK::RemoteConfig::GetInstance().GetInt("tournament_add_score_timeout", 5);
    // Whatever keeps the score from the server, it waits in the queue and the caller goes on.
    auto queue = [tournamentId, scheduleId, score, onSuccess](const std::string& = {}) {
        Store().SaveOfflineScore(tournamentId, scheduleId, score);
        if (onSuccess)
            onSuccess(score);
    };
    auto answered = [queue, onSuccess](
                        const KestruneSDK::GenericResponse<Model::TournamentAddScoreResponse>& r) {
        // Without a body there is no confirmed count to report, so the score is treated as
        // undelivered.
        if (!r.data)
            return queue();
        if (onSuccess)
            onSuccess(r.data->addedScore);
    };
    auto failed = [tournamentId, scheduleId, queue,
                   onError](const KestruneSDK::WebRequest& request) {
        // Only an ended run is final. A 500 or a 4001 queues the score and reports success, while
        // a 4003 clears the queue and reports the error.
        if (!IsEndedStatus(request.ResponseCode()))
            return queue();
        Store().DeleteOfflineScores(tournamentId, scheduleId);
        if (onError)
            onError(std::string(TournamentHasEnded));
    };
    // The operation takes the score first, whereas this method takes it last. The three values
    // share one type, so a mixed-up order would still compile.
    Start(
        _tournamentOps.AddScore(score, tournamentId, scheduleId, timeout, answered, queue, failed),
        queue);
}

// Works on a snapshot of the queue and removes entries only after an answer, so a failed upload
// can be repeated by calling this again.
void TournamentRepository::SyncOfflineScores(int32_t tournamentId, int32_t scheduleId) const {
    const std::vector<TournamentDataStore::OfflineScore> queued =
        Store().GetOfflineScores(tournamentId, scheduleId);
    if (queued.empty())
        return;
    std::vector<Model::PlayerScore> scores;
    scores.reserve(queued.size());
    // Entries keep their queue order and the time they were saved with, and are marked as not made
    // online.
    for (const auto& entry : queued)
        scores.emplace_back(entry.Score, entry.Timestamp, false);
    const int timeout =
        KestruneSDK::RemoteConfig::GetInstance().GetInt("tournament_add_scores_timeout", 5);
    // Only logs; the queue stays as it is.
    auto keep = [tournamentId](const std::string& error) {
        KestruneSDK::KestruneLog::LogError(Tag, "Failed to sync scores for Tournament " +
                                                    std::to_string(tournamentId) + ": " + error);
    };
    // The count comes from queued because scores is moved away in the same call. With 3 entries in
    // the snapshot and 2 more saved during the upload, 3 is passed to the store and not 5.
    Start(_tournamentOps.AddScores(
              tournamentId, scheduleId, std::move(scores), timeout,
              [tournamentId, scheduleId, uploaded = queued.size()](
                  const KestruneSDK::GenericResponse<Model::TournamentBulkAddScoresResponse>&) {
                  // Scores queued while the upload was on its way were not in it: they stay.
                  Store().DropOfflineScores(tournamentId, scheduleId, uploaded);
              },
              keep,
              [tournamentId, scheduleId](const KestruneSDK::WebRequest& request) {
                  // A 4003 discards the entire queue of the run, later additions included; a 503
                  // leaves it for the next sync.
                  if (IsEndedStatus(request.ResponseCode())) {
                      Store().DeleteOfflineScores(tournamentId, scheduleId);
                  }
              }),
          keep);
}

}  // namespace KestruneSocial::Tournament
