#pragma once
#include <cstdint>
#include <functional>

#include "engine/Routine.h"
#include "sdk/services/GenericResponse.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/HonorWallModels.h"

namespace KestruneSocial::HonorWall {

// The honor wall's two requests, each the routine of a signed request without a time-out.
// Holds nothing. Main thread only.
class HonorWallOps : public GenericResponseOps {
public:
    template <typename T>
    using Callback = std::function<void(KestruneSDK::GenericResponse<T>)>;
    using RequestCallback = std::function<void(const KestruneSDK::WebRequest&)>;

    Engine::Routine GetHonors(Callback<HonorWallResponse> onResponse,
                              RequestCallback onFailedResponse, ErrorCallback onError) const;
    Engine::Routine GrantHonor(int32_t honorId, Callback<HonorWallGrantResponse> onResponse,
                               RequestCallback onFailedResponse, ErrorCallback onError) const;
};

}  // namespace KestruneSocial::HonorWall
