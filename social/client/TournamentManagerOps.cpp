/*
 * Posts a general tournament request to the initial-configuration endpoint and hands the routine
 * back to the caller.
 */
#include "social/client/TournamentManagerOps.h"

#include "sdk/services/GenericNetworkManager.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialJson.h"
#include "social/client/TournamentRequests.h"

namespace KestruneSocial::Tournament::Network {

Engine::Routine TournamentManagerOps::GetTournamentInitialConfig(
    std::function<void(KestruneSDK::GenericResponse<Model::TournamentInitResponse>)> onResponse,
    ErrorCallback onError) const {
    Model::GeneralTournamentRequest request;
    // Both callbacks go to the network manager as they are, so onResponse has to look at the
    // response's outcome itself.
    return KestruneSDK::GenericNetworkManager<Model::TournamentInitResponse>()
        .PostWithResponseSocial(Endpoints().TournamentInit, PrepareBodyJson(request),
                                std::move(onResponse), std::move(onError), 0);
}

}  // namespace KestruneSocial::Tournament::Network
