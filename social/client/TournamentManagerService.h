#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "social/client/Tournament.h"
#include "social/client/TournamentModels.h"
#include "social/client/TournamentOps.h"
#include "social/client/TournamentRepository.h"
#include "social/client/TournamentResult.h"

namespace KestruneSocial::Tournament {

// Keeps the client's picture of the tournaments up to date: fetches the list of runs, and only
// when something changed the joined runs and the finished ones; merges them into the objects it
// already holds (so the game's references stay valid), estimates the server clock, refreshes the
// joined runs' boards, uploads queued scores, and repeats on a timer of unscaled time that
// shortens when a run is about to end. The state behind TournamentManager, which makes the one
// instance. Main thread only.
class TournamentManagerService {
public:
    struct TournamentManagerState {
        std::vector<std::shared_ptr<Tournament>> Tournaments;
        std::vector<std::shared_ptr<TournamentResult>> TournamentResults;
        int64_t ServerTime = 0;  // Unix seconds, from the last list answer
        bool IsInitialized = false;
    };
    // Read once, when the service is made.
    struct UpdateConfig {
        float CheckInterval = 30;
        float EndingSoonInterval = 5;
    };

    // Raised when the held runs or results were refreshed (not by the initial fetch).
    Engine::Event<> OnTournamentsUpdated;

    TournamentManagerService();
    TournamentManagerService(const TournamentManagerService&) = delete;
    TournamentManagerService& operator=(const TournamentManagerService&) = delete;

    // The first fetch; when it completes: initialised, onComplete, then the refresh loop. A
    // later call starts nothing: its onComplete runs once the first call's fetch completed.
    void Init(std::function<void()> onComplete);
    // The held runs (a copy of the list); none before initialisation (logged).
    std::optional<std::vector<std::shared_ptr<Tournament>>> GetTournaments();
    std::shared_ptr<Tournament> GetTournamentById(int32_t tournamentId);
    // Of the results of that tournament, the one with the highest schedule id.
    std::shared_ptr<TournamentResult> GetTournamentResultById(int32_t tournamentId);
    // The last server time plus the whole seconds of real time since it was taken.
    int64_t GetServerTime() const;
    void IsOnline(std::function<void(bool)> onResult);

    const TournamentManagerState& State() const { return _tournamentManagerState; }
    const UpdateConfig& Config() const { return _config; }

private:
    using Runs = std::vector<std::shared_ptr<Tournament>>;

    void FetchTournamentData(bool isInitialFetch, std::function<void()> onComplete = nullptr);
    bool CheckTournamentStates(const Runs& newTournaments) const;
    void UpdateTournamentState(const Runs& newTournaments, int64_t time);
    static bool AreTournamentDatasEqual(const TournamentData& a, const TournamentData& b);
    void ProcessJoinedTournaments(const std::vector<TournamentAndScheduleId>& tournamentIds);
    void FetchBoardsForJoinedTournaments(const Runs& joinedTournaments,
                                         std::function<void()> onComplete);
    void RebuildResults(const MyTournamentResultsResponse& results);
    void SyncOfflineScores();
    Engine::Routine UpdateTournamentsRoutine();
    float GetUpdateInterval() const;
    void HandleTournamentClaimed(int32_t tournamentId, int32_t scheduleId);
    void HandleTournamentJoined();
    bool EnsureInitialized() const;
    Runs JoinedRuns() const;
    void StampServerTime(int64_t serverTime);

    TournamentRepository _tournamentRepository;
    TournamentManagerState _tournamentManagerState;
    UpdateConfig _config;
    float _lastServerTimeUpdateTime = 0;
    bool _initRequested = false;
    std::vector<std::function<void()>> _waitingForInit;
    Network::TournamentOps _tournamentOps;
};

}  // namespace KestruneSocial::Tournament
