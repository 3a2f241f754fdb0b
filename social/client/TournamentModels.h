#pragma once
#include <cstdint>
#include <vector>

namespace KestruneSocial::Tournament {

enum class TournamentState : int32_t { Pending = 0, Running = 1, Completed = 2 };

// One tournament run, named by (tournament id, schedule id); times in Unix seconds.
struct TournamentData {
    int32_t tournamentID = 0;
    int32_t scheduleID = 0;
    int64_t startDateUnix = 0;
    int64_t endDateUnix = 0;
    TournamentState tournamentState = TournamentState::Pending;

    bool operator==(const TournamentData&) const = default;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("id", self.tournamentID);
        visit("schedule_id", self.scheduleID);
        visit("start_date", self.startDateUnix);
        visit("end_date", self.endDateUnix);
        visit("state", self.tournamentState);
    }
};

// A run the player has joined. Servers that name the tournament "id" are read as well; it is
// always written as "tournament_id".
struct TournamentAndScheduleId {
    int32_t tournamentId = 0;
    int32_t scheduleId = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("tournament_id", self.tournamentId);
        visit("schedule_id", self.scheduleId);
        visit.Alias("id", self.tournamentId);
    }
};

// The runs listed now, with the server's clock (Unix seconds).
struct TournamentsResponse {
    int64_t serverTime = 0;
    std::vector<TournamentData> tournaments;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("server_time", self.serverTime);
        visit("tournaments", self.tournaments);
    }
};

// The runs the player has joined.
struct MyTournamentsResponse {
    std::vector<TournamentAndScheduleId> myTournamentIds;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("tournaments", self.myTournamentIds);
    }
};

// The player's finished runs.
struct MyTournamentResultsResponse {
    std::vector<TournamentData> myTournamentResults;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("tournaments", self.myTournamentResults);
    }
};

}  // namespace KestruneSocial::Tournament
