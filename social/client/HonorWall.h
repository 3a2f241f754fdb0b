#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "social/client/HonorWallModels.h"

namespace KestruneSocial::HonorWall {

// The backend's list of unlocked honors: read it, or grant an honor to the current player.
// Every failure arrives as onError with a text. One per run, made on first use. Main thread
// only.
class HonorWall final {
public:
    using ErrorCallback = std::function<void(const std::string&)>;

    static HonorWall& Instance();

    void GetHonors(std::function<void(const std::optional<HonorWallResponse>&)> onSuccess,
                   ErrorCallback onError);
    void GrantHonor(int32_t honorId, std::function<void()> onSuccess, ErrorCallback onError);
};

}  // namespace KestruneSocial::HonorWall
