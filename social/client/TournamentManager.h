#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "social/client/Tournament.h"
#include "social/client/TournamentResult.h"

namespace KestruneSocial::Tournament {

class TournamentManagerService;

// The tournament client's boundary towards the game: call Init once, listen to
// OnTournamentsUpdated, and work with the runs and results it hands out. Every call goes to the
// one refresh service of the run, made on first use. Main thread only.
class TournamentManager final {
public:
    static TournamentManagerService& Service();

    static Engine::Event<>& OnTournamentsUpdated();
    static void Init(std::function<void()> onInitialized);
    static std::optional<std::vector<std::shared_ptr<Tournament>>> GetTournaments();
    static std::shared_ptr<Tournament> GetTournamentById(int32_t tournamentId);
    static std::shared_ptr<TournamentResult> GetTournamentResultById(int32_t tournamentId);
    static int64_t GetServerTime();
    static void IsOnline(std::function<void(bool)> onResult);
};

}  // namespace KestruneSocial::Tournament
