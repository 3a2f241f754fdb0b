/*
 * Runs the refresh cycle: fetch the list of runs, compare it with the held one and, when they
 * differ, fetch the joined runs and the results before merging all three answers together. Init
 * starts the first fetch, whose completion opens the getters, answers waiting callers and starts
 * the timed loop. Join and claim events trigger smaller refreshes outside that loop through the
 * same helpers. Known runs and results are updated inside the shared objects already held, so
 * pointers given out earlier show the new data. List answers also stamp the server clock, from
 * which GetServerTime and the loop's interval are reckoned.
 */
#include "social/client/TournamentManagerService.h"

#include <algorithm>
#include <utility>

#include "engine/Runtime.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "social/client/TournamentDataStore.h"

namespace KestruneSocial::Tournament {
namespace {

float RealTime() {
    return static_cast<float>(Engine::Runtime::Get().GetTime().RealtimeSinceStartup());
}

// Matches on the tournament id alone. A new schedule of a held tournament therefore still finds
// the held object, and callers compare scheduleID themselves where it matters.
template <typename List>
auto FirstWithId(const List& list, int32_t tournamentId) {
    return std::find_if(list.begin(), list.end(), [tournamentId](const auto& run) {
        return run->TournamentData.tournamentID == tournamentId;
    });
}

}  // namespace

TournamentManagerService::TournamentManagerService() {
    KestruneSDK::RemoteConfig& config = KestruneSDK::RemoteConfig::GetInstance();
    _config.CheckInterval = config.GetFloat("tournament_update_interval", 30);
    _config.EndingSoonInterval = config.GetFloat("tournament_ending_soon_update_interval", 5);
    // Both events live as long as this service (the run context); never unsubscribed.
    TournamentResult::OnTournamentClaimed().Subscribe(
        [this](int32_t tournamentId, int32_t scheduleId) {
            HandleTournamentClaimed(tournamentId, scheduleId);
        });
    // The handlers capture this, which stays valid because the service can be neither copied nor
    // moved.
    Tournament::OnTournamentJoined().Subscribe([this] { HandleTournamentJoined(); });
}

void TournamentManagerService::Init(std::function<void()> onComplete) {
    // One initialisation and one refresh loop per run: a later call is answered by the first
    // one's fetch (at once when it has completed) instead of starting a loop of its own.
    if (_initRequested) {
        KestruneSDK::KestruneLog::Log("SocialTournament",
                                      "TournamentManager.Init was already called");
        if (!onComplete)
            return;
        // A callback that arrives while the first fetch is still open is queued and runs after the
        // first caller's own onComplete.
        if (_tournamentManagerState.IsInitialized) {
            onComplete();
        } else {
            _waitingForInit.push_back(std::move(onComplete));
        }
        return;
    }
    _initRequested = true;
    FetchTournamentData(true, [this, onComplete] {
        // Set before the callbacks run, so that onComplete can already use the getters and a
        // nested Init is answered at once instead of being queued.
        _tournamentManagerState.IsInitialized = true;
        if (onComplete)
            onComplete();
        // The member is emptied first, so the loop walks a list of its own that callbacks cannot
        // change.
        for (std::function<void()>& waiting : std::exchange(_waitingForInit, {}))
            waiting();
        // Without a core the service still counts as initialised and the getters serve what the
        // first fetch brought.
        if (KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance()) {
            core->StartRoutine(UpdateTournamentsRoutine());
        } else {
            KestruneSDK::KestruneLog::LogError(
                "SocialTournament", "The SDK core has not started: tournaments are not refreshed");
        }
    });
}

bool TournamentManagerService::EnsureInitialized() const {
    if (!_tournamentManagerState.IsInitialized) {
        KestruneSDK::KestruneLog::LogError("SocialTournament",
                                           "TournamentManager is not initialized.");
    }
    return _tournamentManagerState.IsInitialized;
}

std::optional<std::vector<std::shared_ptr<Tournament>>> TournamentManagerService::GetTournaments() {
    if (!EnsureInitialized())
        return std::nullopt;
    // The caller's list is not affected by later merges, but the runs in it are the shared objects
    // and do change.
    return _tournamentManagerState.Tournaments;
}

std::shared_ptr<Tournament> TournamentManagerService::GetTournamentById(int32_t tournamentId) {
    if (!EnsureInitialized())
        return nullptr;
    const Runs& runs = _tournamentManagerState.Tournaments;
    auto it = FirstWithId(runs, tournamentId);
    return it == runs.end() ? nullptr : *it;
}

std::shared_ptr<TournamentResult> TournamentManagerService::GetTournamentResultById(
    int32_t tournamentId) {
    if (!EnsureInitialized())
        return nullptr;
    // With schedules 3, 5 and 4 held for one tournament, the result of schedule 5 is returned;
    // with none held, null.
    std::shared_ptr<TournamentResult> best;
    for (const auto& result : _tournamentManagerState.TournamentResults) {
        if (result->TournamentData.tournamentID != tournamentId)
            continue;
        if (!best || result->TournamentData.scheduleID > best->TournamentData.scheduleID) {
            best = result;
        }
    }
    return best;
}

int64_t TournamentManagerService::GetServerTime() const {
    // The fraction is cut off: a server time of 1000 taken at 12.5 s and asked for at 15.2 s gives
    // 1000 + 2 = 1002.
    const float elapsed = RealTime() - _lastServerTimeUpdateTime;
    return _tournamentManagerState.ServerTime + static_cast<int64_t>(elapsed);
}

void TournamentManagerService::IsOnline(std::function<void(bool)> onResult) {
    _tournamentOps.TournamentHealthCheck(
        [onResult] {
            if (onResult)
                onResult(true);
        },
        [onResult] {
            if (onResult)
                onResult(false);
        });
}

// Both values have to be taken together, since GetServerTime adds the real time passed since this
// moment to the server's value.
void TournamentManagerService::StampServerTime(int64_t serverTime) {
    _tournamentManagerState.ServerTime = serverTime;
    _lastServerTimeUpdateTime = RealTime();
}

// ---- Refresh --------------------------------------------------------------------------------

Engine::Routine TournamentManagerService::UpdateTournamentsRoutine() {
    // The loop fetches before it waits, so a second list request follows directly on the initial
    // one. Nothing in this class clears IsInitialized again.
    while (_tournamentManagerState.IsInitialized) {
        FetchTournamentData(false);
        // Reckoned from the picture before the fetch just started has answered.
        co_await Engine::WaitRealSeconds(GetUpdateInterval());
    }
}

// Uses the last stamped server time, not the running estimate. With the default 30 and 5, a run
// ending at 1000 gives 30 at server time 960 (40 left) and 5 at 980 (20 left). Runs already past
// their end are ignored, so they do not hold the loop at the short interval.
float TournamentManagerService::GetUpdateInterval() const {
    for (const auto& run : _tournamentManagerState.Tournaments) {
        const int64_t left = run->TournamentData.endDateUnix - _tournamentManagerState.ServerTime;
        if (left > 0 && static_cast<float>(left) <= _config.CheckInterval) {
            return _config.EndingSoonInterval;
        }
    }
    return _config.CheckInterval;
}

// An unchanged list costs one request, a changed one three. The requests are nested so that the
// held state stays untouched until the last answer is in. An empty first answer equals the empty
// held list and completes at once.
void TournamentManagerService::FetchTournamentData(bool isInitialFetch,
                                                   std::function<void()> onComplete) {
    _tournamentRepository.GetTournaments([this, isInitialFetch,
                                          onComplete](const TournamentsResponse& answer) {
        Runs newTournaments;
        newTournaments.reserve(answer.tournaments.size());
        for (const TournamentData& data : answer.tournaments) {
            newTournaments.push_back(std::make_shared<Tournament>(data));
        }
        if (!CheckTournamentStates(newTournaments)) {
            // Needed even when nothing changed: GetUpdateInterval measures from this value and
            // would otherwise not notice a run's end coming closer.
            StampServerTime(answer.serverTime);
            if (onComplete)
                onComplete();
        } else {
            // Copied out because the answer is just a reference, which the later callbacks cannot
            // count on.
            const int64_t time = answer.serverTime;
            _tournamentRepository.GetMyTournaments([this, newTournaments, time, isInitialFetch,
                                                    onComplete](const MyTournamentsResponse& mine) {
                _tournamentRepository.GetMyTournamentResults(
                    [this, newTournaments, time, isInitialFetch, onComplete,
                     joined = mine.myTournamentIds](const MyTournamentResultsResponse& results) {
                        // The merge comes first, because the joined ids are matched against the
                        // schedule ids of the held runs and have to meet the new ones.
                        UpdateTournamentState(newTournaments, time);
                        if (!joined.empty()) {
                            ProcessJoinedTournaments(joined);
                            Runs joinedRuns = JoinedRuns();
                            if (!joinedRuns.empty())
                                FetchBoardsForJoinedTournaments(joinedRuns, nullptr);
                        }
                        RebuildResults(results);
                        // The initial fetch reports through onComplete instead of the event. By
                        // this point runs, joined flags and results are in place, while boards may
                        // still be on their way.
                        if (!isInitialFetch)
                            OnTournamentsUpdated.Invoke();
                        if (onComplete)
                            onComplete();
                    });
            });
        }
        // Runs after either branch, without waiting for the joined runs and results requested
        // above.
        SyncOfflineScores();
    });
}

bool TournamentManagerService::AreTournamentDatasEqual(const TournamentData& a,
                                                       const TournamentData& b) {
    return a == b;
}

// True when a held run is gone from the answer, or a listed one is new or differs. Both directions
// are needed: the first loop finds removals, the second additions and changes. The same runs in
// another order count as unchanged.
bool TournamentManagerService::CheckTournamentStates(const Runs& newTournaments) const {
    const Runs& held = _tournamentManagerState.Tournaments;
    for (const auto& run : held) {
        if (FirstWithId(newTournaments, run->TournamentId()) == newTournaments.end())
            return true;
    }
    for (const auto& run : newTournaments) {
        auto mine = FirstWithId(held, run->TournamentId());
        if (mine == held.end())
            return true;
        if ((*mine)->TournamentData.scheduleID != run->TournamentData.scheduleID)
            return true;
        if (!AreTournamentDatasEqual((*mine)->TournamentData, run->TournamentData))
            return true;
    }
    return false;
}

// Merges by tournament id and takes the order of the new list. With runs 1 and 2 held and 2 and 3
// listed, run 1 is marked completed and dropped, run 2 keeps its object, and run 3 enters with the
// new one.
void TournamentManagerService::UpdateTournamentState(const Runs& newTournaments, int64_t time) {
    Runs& held = _tournamentManagerState.Tournaments;
    for (const auto& run : held) {
        if (FirstWithId(newTournaments, run->TournamentId()) == newTournaments.end()) {
            // Whoever still holds it sees that it is over.
            run->TournamentData.tournamentState = TournamentState::Completed;
        }
    }
    Runs merged;
    merged.reserve(newTournaments.size());
    for (const auto& run : newTournaments) {
        auto mine = FirstWithId(held, run->TournamentId());
        if (mine == held.end()) {
            merged.push_back(run);
            continue;
        }
        const std::shared_ptr<Tournament>& kept = *mine;
        if (kept->TournamentData.scheduleID != run->TournamentData.scheduleID) {
            // Joining belongs to one schedule, so the flag must not carry over to the next;
            // ProcessJoinedTournaments sets it again if the player is in the new one.
            kept->HasJoined = false;
            kept->TournamentData = run->TournamentData;
        } else if (!AreTournamentDatasEqual(kept->TournamentData, run->TournamentData)) {
            kept->TournamentData = run->TournamentData;
        }
        merged.push_back(kept);
    }
    // Replaced after the loop, because the lookups above still search the old list.
    held = std::move(merged);
    StampServerTime(time);
}

void TournamentManagerService::ProcessJoinedTournaments(
    const std::vector<TournamentAndScheduleId>& tournamentIds) {
    for (const auto& run : _tournamentManagerState.Tournaments) {
        // Assigns true or false, so a stale flag is cleared too. Both ids must match: a joined
        // entry (7, 3) does not mark run 7 once its schedule is 4.
        run->HasJoined = std::any_of(tournamentIds.begin(), tournamentIds.end(),
                                     [&run](const TournamentAndScheduleId& id) {
                                         return id.tournamentId == run->TournamentId() &&
                                                id.scheduleId == run->TournamentData.scheduleID;
                                     });
    }
}

TournamentManagerService::Runs TournamentManagerService::JoinedRuns() const {
    Runs joined;
    for (const auto& run : _tournamentManagerState.Tournaments) {
        if (run->HasJoined)
            joined.push_back(run);
    }
    return joined;
}

// The callbacks share one counter, and the one that brings it to the number of runs calls
// onComplete. An empty list starts no request and so calls nothing back; callers check for that
// first.
void TournamentManagerService::FetchBoardsForJoinedTournaments(const Runs& joinedTournaments,
                                                               std::function<void()> onComplete) {
    auto answered = std::make_shared<size_t>(0);
    const size_t total = joinedTournaments.size();
    for (const auto& run : joinedTournaments) {
        run->GetBoard([answered, total, onComplete](const Tournament::Rows&) {
            if (++*answered == total && onComplete)
                onComplete();
        });
    }
}

// Results are matched by tournament and schedule id, so two schedules of one tournament stay
// separate objects. A held result that the answer no longer lists leaves the list.
void TournamentManagerService::RebuildResults(const MyTournamentResultsResponse& results) {
    std::vector<std::shared_ptr<TournamentResult>> rebuilt;
    rebuilt.reserve(results.myTournamentResults.size());
    for (const TournamentData& data : results.myTournamentResults) {
        const auto& held = _tournamentManagerState.TournamentResults;
        auto mine = std::find_if(held.begin(), held.end(), [&data](const auto& result) {
            return result->TournamentData.tournamentID == data.tournamentID &&
                   result->TournamentData.scheduleID == data.scheduleID;
        });
        if (mine != held.end()) {
            (*mine)->TournamentData = data;
            rebuilt.push_back(*mine);
        } else {
            rebuilt.push_back(std::make_shared<TournamentResult>(data));
        }
    }
    _tournamentManagerState.TournamentResults = std::move(rebuilt);
}

// A queue is uploaded when the stored list shows its run, matched by both ids, as running;
// otherwise the queue is deleted.
void TournamentManagerService::SyncOfflineScores() {
    TournamentDataStore& store = TournamentDataStore::Instance();
    const std::optional<TournamentsResponse> stored = store.GetTournaments();
    // This list is a copy, so deleting a queue and its index entry inside the loop does not
    // disturb the iteration.
    for (const auto& [tournamentId, scheduleId] : store.GetAllOfflineScoreTournaments()) {
        const TournamentData* run = nullptr;
        if (stored) {
            for (const TournamentData& data : stored->tournaments) {
                if (data.tournamentID == tournamentId && data.scheduleID == scheduleId) {
                    run = &data;
                    break;
                }
            }
        }
        if (run && run->tournamentState == TournamentState::Running) {
            _tournamentRepository.SyncOfflineScores(tournamentId, scheduleId);
        } else {
            store.DeleteOfflineScores(tournamentId, scheduleId);
        }
    }
}

// Asks for the joined runs again rather than setting a flag locally, so HasJoined follows the
// answer. The event is raised without waiting for the board.
void TournamentManagerService::HandleTournamentJoined() {
    _tournamentRepository.GetMyTournaments([this](const MyTournamentsResponse& mine) {
        if (!mine.myTournamentIds.empty()) {
            ProcessJoinedTournaments(mine.myTournamentIds);
            Runs joined = JoinedRuns();
            if (!joined.empty())
                FetchBoardsForJoinedTournaments({joined.front()}, nullptr);
        }
        OnTournamentsUpdated.Invoke();
    });
}

// The ids are not needed, since the whole result list is fetched and rebuilt. Listeners are told
// after the new list is in place.
void TournamentManagerService::HandleTournamentClaimed(int32_t, int32_t) {
    _tournamentRepository.GetMyTournamentResults(
        [this](const MyTournamentResultsResponse& results) {
            RebuildResults(results);
            OnTournamentsUpdated.Invoke();
        });
}

}  // namespace KestruneSocial::Tournament
