/*
 * Carries out the player's actions on one tournament run: they check the run's state where it
 * matters, pass its ids to the repository and adapt the answer for the caller. Scoring and match
 * recording need the joined flag, which a successful Join sets. AddScore goes on from the score's
 * answer to a board request and writes the adjusted board to the data store before telling the
 * caller.
 */
#include "social/client/Tournament.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "social/client/Social.h"
#include "social/client/TournamentDataStore.h"
#include "social/client/TournamentManager.h"

namespace KestruneSocial::Tournament {
namespace {

struct JoinedEvent {
    Engine::Event<> event;
};

}  // namespace

Engine::Event<>& Tournament::OnTournamentJoined() {
    return Engine::Runtime::Get().Statics<JoinedEvent>().event;
}

void Tournament::Join(std::function<void(const Rows&)> onResponse, ErrorCallback onError,
                      int32_t segmentId) {
    if (!IsRunning()) {
        if (onError)
            onError(std::string(NotRunning));
        return;
    }
    // The answer marks this run: keep it while the request is out.
    std::shared_ptr<Tournament> keep = weak_from_this().lock();
    // weak_from_this yields null for a run that no shared_ptr owns, so the callback works through
    // the plain pointer and keep merely holds the lifetime.
    Tournament* self = this;
    _tournamentRepository.JoinTournament(
        TournamentData.tournamentID, TournamentData.scheduleID, segmentId,
        [keep, self, onResponse](const std::optional<Model::TournamentJoinResponse>& answer) {
            // Set before the event, so its listeners and onResponse already see the run as joined.
            self->HasJoined = true;
            OnTournamentJoined().Invoke();
            if (onResponse)
                onResponse(answer ? answer->boardPlayers : Rows());
        },
        onError);
}

void Tournament::AddScore(int32_t score, std::function<void()> onResponse, ErrorCallback onError) {
    // Copied because a refresh may replace TournamentData while the requests are out; the score,
    // the board and the stored copy must concern the same run.
    const int32_t tournamentId = TournamentData.tournamentID;
    const int32_t scheduleId = TournamentData.scheduleID;
    if (!HasJoined || !IsRunning()) {
        if (onError)
            onError(std::string(CannotAddScore));
        TournamentDataStore::Instance().DeleteOfflineScores(tournamentId, scheduleId);
        return;
    }
    // The lambda takes its own copy, so the follow-up board request does not depend on this
    // object.
    TournamentRepository repository = _tournamentRepository;
    _tournamentRepository.AddScore(
        tournamentId, scheduleId, score,
        [repository, tournamentId, scheduleId, onResponse](int32_t counted) {
            repository.GetBoard(tournamentId, scheduleId,
                                [tournamentId, scheduleId, counted,
                                 onResponse](const Model::TournamentBoardResponse& answer) {
                                    Model::TournamentBoardResponse board = answer;
                                    const auto me = Social::Instance().GetPlayer().socialId;
                                    // The player's row is raised locally by the amount the score
                                    // request reported: a fetched 100 with counted 25 is stored as
                                    // 125, and a counted 0 leaves it alone.
                                    for (auto& row : board.boardPlayers) {
                                        // Without a social id the player owns no row.
                                        if (me && !me->empty() && row.socialId == me)
                                            row.score += counted;
                                    }
                                    // Stored before onResponse, so a caller that reads the store
                                    // there finds the new total.
                                    TournamentDataStore::Instance().SetTournamentBoardResponse(
                                        tournamentId, scheduleId, board);
                                    if (onResponse)
                                        onResponse();
                                });
        },
        onError);
}

void Tournament::AddMatch(std::vector<Model::ScoreUpdate> scoreUpdates,
                          std::function<void()> onResponse, ErrorCallback onError) {
    if (!HasJoined || !IsRunning()) {
        if (onError)
            onError(std::string(CannotAddMatch));
        return;
    }
    _tournamentRepository.AddMatch(TournamentData.tournamentID, TournamentData.scheduleID,
                                   std::move(scoreUpdates), std::move(onResponse),
                                   std::move(onError));
}

void Tournament::ListMatches(
    std::function<void(const std::vector<Model::TournamentMatchItem>&)> onResponse,
    ErrorCallback onError) {
    // No state check here: the matches of a completed run can be asked for as well.
    _tournamentRepository.ListMatches(TournamentData.tournamentID, TournamentData.scheduleID,
                                      std::move(onResponse), std::move(onError));
}

void Tournament::GetBoard(std::function<void(const Rows&)> onResponse) {
    _tournamentRepository.GetBoard(TournamentData.tournamentID, TournamentData.scheduleID,
                                   [onResponse](const Model::TournamentBoardResponse& board) {
                                       if (onResponse)
                                           onResponse(board.boardPlayers);
                                   });
}

int64_t Tournament::GetRemainingSeconds() const {
    const int64_t now = TournamentManager::GetServerTime();
    int64_t remaining = 0;
    if (TournamentData.tournamentState == TournamentState::Pending) {
        remaining = TournamentData.startDateUnix - now;
    } else if (TournamentData.tournamentState == TournamentState::Running) {
        remaining = TournamentData.endDateUnix - now;
    }
    // With an end at 1000, a clock at 940 gives 60; at 1010 the difference of -10 becomes 0, which
    // covers a run whose state has not caught up with the clock.
    return std::max<int64_t>(remaining, 0);
}

}  // namespace KestruneSocial::Tournament
