/*
 * Fetches a tournament's board and claims its reward, sending the ids held in TournamentData
 * through the repository. A claim reports twice, first to its caller and then to the listeners of
 * the claim event kept in the runtime's statics.
 */
#include "social/client/TournamentResult.h"

#include "engine/Runtime.h"

namespace KestruneSocial::Tournament {
namespace {

struct ClaimedEvent {
    Engine::Event<int32_t, int32_t> event;
};

}  // namespace

Engine::Event<int32_t, int32_t>& TournamentResult::OnTournamentClaimed() {
    return Engine::Runtime::Get().Statics<ClaimedEvent>().event;
}

void TournamentResult::GetBoard(std::function<void(const Rows&)> onResponse) {
    _tournamentRepository.GetBoard(TournamentData.tournamentID, TournamentData.scheduleID,
                                   [onResponse](const Model::TournamentBoardResponse& board) {
                                       // Calling an empty std::function would throw, so without a
                                       // callback the board is dropped.
                                       if (onResponse)
                                           onResponse(board.boardPlayers);
                                   });
}

void TournamentResult::Claim(std::function<void()> onResponse, ErrorCallback onError) {
    if (TournamentData.tournamentState != TournamentState::Completed) {
        if (onError)
            onError(std::string(NotCompleted));
        return;
    }
    // Copied so that the success callback reports the ids that were sent, even if the public
    // TournamentData changes meanwhile.
    const int32_t tournamentId = TournamentData.tournamentID;
    const int32_t scheduleId = TournamentData.scheduleID;
    _tournamentRepository.ClaimTournament(
        tournamentId, scheduleId,
        [tournamentId, scheduleId, onResponse] {
            if (onResponse)
                onResponse();
            OnTournamentClaimed().Invoke(tournamentId, scheduleId);
        },
        std::move(onError));
}

}  // namespace KestruneSocial::Tournament
