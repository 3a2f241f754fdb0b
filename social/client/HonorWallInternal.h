#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "social/client/HonorWallModels.h"
#include "social/client/HonorWallOps.h"
#include "social/client/SocialDataStore.h"

namespace KestruneSocial::HonorWall {

// The work behind HonorWall, with separate callbacks for an HTTP error answer (onFailed, the
// server's message) and every other failure (onError). One per run. Main thread only.
class HonorWallInternal final : public SocialDataStore {
public:
    static HonorWallInternal& GetInstance();

    // onSuccess with the list on 200, without one on 201.
    void GetHonors(std::function<void(const std::optional<HonorWallResponse>&)> onSuccess,
                   ErrorCallback onFailed, ErrorCallback onError);
    void GrantHonor(int32_t honorId, std::function<void()> onSuccess, ErrorCallback onFailed,
                    ErrorCallback onError);

private:
    HonorWallOps honorWallOps;
};

}  // namespace KestruneSocial::HonorWall
