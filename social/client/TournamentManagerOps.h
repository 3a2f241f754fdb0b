#pragma once
#include <functional>
#include <vector>

#include "engine/Routine.h"
#include "sdk/services/GenericResponse.h"
#include "social/client/SocialOps.h"
#include "social/client/Tournament.h"

namespace KestruneSocial::Tournament::Model {

// The initial configuration: the runs and the player's runs, each read as a run object.
struct TournamentInitResponse {
    std::vector<Tournament> tournaments;
    std::vector<Tournament> playerTournaments;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("tournaments", self.tournaments);
        visit("player_tournaments", self.playerTournaments);
    }
};

}  // namespace KestruneSocial::Tournament::Model

namespace KestruneSocial::Tournament::Network {

// The tournaments' initial-configuration request (direct form, no time-out, no HTTP-error
// callback). Holds nothing. Main thread only.
class TournamentManagerOps : public SocialOps {
public:
    Engine::Routine GetTournamentInitialConfig(
        std::function<void(KestruneSDK::GenericResponse<Model::TournamentInitResponse>)> onResponse,
        ErrorCallback onError) const;
};

}  // namespace KestruneSocial::Tournament::Network
