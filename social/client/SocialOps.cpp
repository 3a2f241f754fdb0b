/*
 * Builds the two requests about the current player: each method wraps its model in a JSON body and
 * hands it, with the endpoint and the callbacks, to the generic network manager, then returns the
 * routine it gets back.
 */
#include "social/client/SocialOps.h"

#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/RemoteConfig.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialJson.h"

namespace KestruneSocial {

Engine::Routine SocialOps::GetPlayer(ResponseCallback onResponse, ErrorCallback onError) const {
    const int timeout = KestruneSDK::RemoteConfig::GetInstance().GetInt("social_player_timeout", 5);
    Model::PlayerRequest request;
    return KestruneSDK::GenericNetworkManager<Model::Player>().PostWithResponseSocial(
        Endpoints().PlayerEp, PrepareBodyJson(request), std::move(onResponse), std::move(onError),
        timeout);
}

Engine::Routine SocialOps::UpdatePlayer(const Model::Player& player,
                                        ResponseCallback onResponseSuccess,
                                        RequestCallback onFailedResponse,
                                        ErrorCallback onError) const {
    Model::PlayerUpdateRequest request(player);
    // The 0 is the absent time-out; it and the false are spelled out so that the failure callback,
    // which comes after them, can be given.
    return KestruneSDK::GenericNetworkManager<Model::Player>().PostWithResponseSocial(
        Endpoints().PlayerUp, PrepareBodyJson(request), std::move(onResponseSuccess),
        std::move(onError), 0, false, std::move(onFailedResponse));
}

}  // namespace KestruneSocial
