#pragma once
#include <functional>
#include <string>

#include "engine/Routine.h"
#include "sdk/services/GenericResponse.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/Player.h"

namespace KestruneSocial {

// The current player's two requests. Each returns the routine of a signed request, which the
// caller starts on the SDK core. Holds nothing. Main thread only.
class SocialOps : public GenericResponseOps {
public:
    using PlayerResponse = KestruneSDK::GenericResponse<Model::Player>;
    using ResponseCallback = std::function<void(PlayerResponse)>;
    using RequestCallback = std::function<void(const KestruneSDK::WebRequest&)>;

    // Posts a PlayerRequest to PlayerEp; time-out: remote "social_player_timeout" (5 s).
    Engine::Routine GetPlayer(ResponseCallback onResponse, ErrorCallback onError) const;
    // Posts a PlayerUpdateRequest made from the player to PlayerUp, without a time-out.
    Engine::Routine UpdatePlayer(const Model::Player& player, ResponseCallback onResponseSuccess,
                                 RequestCallback onFailedResponse, ErrorCallback onError) const;
};

}  // namespace KestruneSocial
