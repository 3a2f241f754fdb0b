/*
 * Forwards calls to one TournamentManagerService, which is made on the first call and kept in a
 * slot of the engine runtime. Because the service's constructor reads its intervals and subscribes
 * to the join and claim events, the first call of whatever kind, even GetServerTime, sets these
 * up.
 */
#include "social/client/TournamentManager.h"

#include "engine/Runtime.h"
#include "social/client/TournamentManagerService.h"

namespace KestruneSocial::Tournament {
namespace {

// Local to this file, so no other file can name the type and reach the service through Statics.
struct Slot {
    std::unique_ptr<TournamentManagerService> service;
};

}  // namespace

TournamentManagerService& TournamentManager::Service() {
    Slot& slot = Engine::Runtime::Get().Statics<Slot>();
    if (!slot.service)
        slot.service = std::make_unique<TournamentManagerService>();
    return *slot.service;
}

Engine::Event<>& TournamentManager::OnTournamentsUpdated() {
    return Service().OnTournamentsUpdated;
}

void TournamentManager::Init(std::function<void()> onInitialized) {
    Service().Init(std::move(onInitialized));
}

std::optional<std::vector<std::shared_ptr<Tournament>>> TournamentManager::GetTournaments() {
    return Service().GetTournaments();
}

std::shared_ptr<Tournament> TournamentManager::GetTournamentById(int32_t tournamentId) {
    return Service().GetTournamentById(tournamentId);
}

std::shared_ptr<TournamentResult> TournamentManager::GetTournamentResultById(int32_t tournamentId) {
    return Service().GetTournamentResultById(tournamentId);
}

int64_t TournamentManager::GetServerTime() {
    return Service().GetServerTime();
}

void TournamentManager::IsOnline(std::function<void(bool)> onResult) {
    Service().IsOnline(std::move(onResult));
}

}  // namespace KestruneSocial::Tournament
