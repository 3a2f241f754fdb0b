#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "social/client/Tournament.h"
#include "social/client/TournamentModels.h"
#include "social/client/TournamentRepository.h"

namespace KestruneSocial::Tournament {

// A finished run of the player: its final board and the claim of its reward. Handed out by
// the refresh service through shared_ptrs. Main thread only.
class TournamentResult {
public:
    using Rows = Tournament::Rows;
    using ErrorCallback = Tournament::ErrorCallback;

    static constexpr std::string_view NotCompleted = "Tournament is not completed.";

    // Raised after a successful claim with (tournament id, schedule id), for the refresh
    // service. One per run context.
    static Engine::Event<int32_t, int32_t>& OnTournamentClaimed();

    explicit TournamentResult(const KestruneSocial::Tournament::TournamentData& data)
        : TournamentData(data) {}

    KestruneSocial::Tournament::TournamentData TournamentData;

    int32_t TournamentId() const { return TournamentData.tournamentID; }

    void GetBoard(std::function<void(const Rows&)> onResponse);
    // Only a completed run; onResponse runs before the claim event is raised.
    void Claim(std::function<void()> onResponse, ErrorCallback onError);

private:
    TournamentRepository _tournamentRepository;
};

}  // namespace KestruneSocial::Tournament
