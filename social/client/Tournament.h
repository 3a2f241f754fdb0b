#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "social/client/BoardPlayer.h"
#include "social/client/TournamentModels.h"
#include "social/client/TournamentRepository.h"
#include "social/client/TournamentResponses.h"

namespace KestruneSocial::Tournament {

// A tournament run the player can join, score in, record matches in and watch the board of.
// The refresh service hands them out through shared_ptrs and replaces their data in place, so
// a held run stays valid across refreshes; one that leaves the list reports Completed. All
// operations answer later through their callbacks (each skipped when null). A join in flight
// keeps a shared-owned run alive; a run owned otherwise must outlive its join. Main thread only.
class Tournament : public std::enable_shared_from_this<Tournament> {
public:
    using Rows = std::vector<KestruneSocial::Model::BoardPlayer>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr std::string_view NotRunning = "Tournament is not in a running state.";
    static constexpr std::string_view CannotAddScore = "Cannot add score to this tournament.";
    static constexpr std::string_view CannotAddMatch = "Cannot add match to this tournament.";

    // Raised after any run's successful join (for the refresh service). One per run context.
    static Engine::Event<>& OnTournamentJoined();

    Tournament() = default;
    explicit Tournament(const KestruneSocial::Tournament::TournamentData& data)
        : TournamentData(data) {}

    KestruneSocial::Tournament::TournamentData TournamentData;
    bool HasJoined = false;

    int32_t TournamentId() const { return TournamentData.tournamentID; }
    int64_t StartTime() const { return TournamentData.startDateUnix; }
    int64_t EndTime() const { return TournamentData.endDateUnix; }
    bool IsRunning() const { return TournamentData.tournamentState == TournamentState::Running; }

    // Only a running run; onResponse gets the board of the run just joined.
    void Join(std::function<void(const Rows&)> onResponse, ErrorCallback onError,
              int32_t segmentId = 0);
    // Only a joined running run (otherwise its queued scores are dropped too). A score that
    // cannot be delivered is queued and reported as delivered; the stored board shows the
    // player's new total at once either way.
    void AddScore(int32_t score, std::function<void()> onResponse, ErrorCallback onError);
    void AddMatch(std::vector<Model::ScoreUpdate> scoreUpdates, std::function<void()> onResponse,
                  ErrorCallback onError);
    void ListMatches(std::function<void(const std::vector<Model::TournamentMatchItem>&)> onResponse,
                     ErrorCallback onError);
    // Always answers: from the backend, the store, or empty.
    void GetBoard(std::function<void(const Rows&)> onResponse);
    // Seconds to the start of a pending run or the end of a running one, by the estimated
    // server clock; never negative; 0 once completed.
    int64_t GetRemainingSeconds() const;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("TournamentData", self.TournamentData);
        visit("HasJoined", self.HasJoined);
    }

private:
    TournamentRepository _tournamentRepository;
};

}  // namespace KestruneSocial::Tournament
