#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "social/client/TournamentModels.h"
#include "social/client/TournamentOps.h"
#include "social/client/TournamentResponses.h"

namespace KestruneSocial::Tournament {

// Sits between the tournament logic and TournamentOps: starts each request on the SDK core,
// stores every good answer, answers the reads from the store when the backend cannot be
// reached, and turns an undeliverable score into a queued one so the caller still sees success.
// Every call returns at once; callbacks (each skipped when null) come later. Holds nothing of
// its own beyond its TournamentOps. Main thread only.
class TournamentRepository {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    using BoardCallback = std::function<void(const Model::TournamentBoardResponse&)>;

    static constexpr std::string_view TournamentHasEnded = "Tournament has ended";

    // The reads always answer, from the backend or from the store.
    void GetTournaments(std::function<void(const TournamentsResponse&)> onResponse) const;
    void GetMyTournaments(std::function<void(const MyTournamentsResponse&)> onResponse) const;
    void GetMyTournamentResults(
        std::function<void(const MyTournamentResultsResponse&)> onResponse) const;
    void GetBoard(int32_t tournamentId, int32_t scheduleId, BoardCallback onResponse) const;

    // onResponse gets the answer's board, none for an answer without a body.
    void JoinTournament(
        int32_t tournamentId, int32_t scheduleId, int32_t segmentId,
        std::function<void(const std::optional<Model::TournamentJoinResponse>&)> onResponse,
        ErrorCallback onError) const;
    void ClaimTournament(int32_t tournamentId, int32_t scheduleId, std::function<void()> onResponse,
                         ErrorCallback onError) const;
    // onSuccess with the score the server counted, or with the local score once it was queued;
    // onError only when the run has ended (HTTP 4002 to 4005), whose queue is then dropped.
    void AddScore(int32_t tournamentId, int32_t scheduleId, int32_t score,
                  std::function<void(int32_t)> onSuccess, ErrorCallback onError) const;
    void AddMatch(int32_t tournamentId, int32_t scheduleId,
                  std::optional<std::vector<Model::ScoreUpdate>> updates,
                  std::function<void()> onSuccess, ErrorCallback onError) const;
    void ListMatches(int32_t tournamentId, int32_t scheduleId,
                     std::function<void(const std::vector<Model::TournamentMatchItem>&)> onResponse,
                     ErrorCallback onError) const;
    // Uploads the run's queue in one request; the outcome shows in the store.
    void SyncOfflineScores(int32_t tournamentId, int32_t scheduleId) const;

    // The four-digit statuses with which the backend says a run is over.
    static bool IsEndedStatus(int64_t status) { return status >= 4002 && status <= 4005; }

private:
    Network::TournamentOps _tournamentOps;
};

}  // namespace KestruneSocial::Tournament
