#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Routine.h"
#include "sdk/services/GenericResponse.h"
#include "social/client/BoardPlayer.h"
#include "social/client/LeaderboardContainer.h"
#include "social/client/SocialOps.h"

namespace KestruneSocial::Leaderboard::Network {

// The leaderboard's three requests: the own row, the board and a score change. Each returns
// the routine of a signed request (no time-out), which the caller starts on the SDK core.
// Holds nothing. Main thread only.
class LeaderboardOps : public SocialOps {
public:
    template <typename T>
    using Callback = std::function<void(KestruneSDK::GenericResponse<T>)>;

    static constexpr std::string_view Set = "set";
    static constexpr std::string_view Incr = "incr";

    Engine::Routine GetScore(int32_t leaderboardId,
                             Callback<KestruneSocial::Model::BoardPlayer> onResponse,
                             ErrorCallback onError) const;
    Engine::Routine GetLeaderboard(int32_t leaderboardId, Callback<LeaderboardContainer> onResponse,
                                   ErrorCallback onError) const;
    // operation: Set (score is the new score) or Incr (score is the amount to add).
    Engine::Routine UpdateScore(const KestruneSocial::Model::BoardPlayer& boardPlayer,
                                int32_t leaderboardId, std::string_view operation, int32_t score,
                                Callback<KestruneSocial::Model::BoardPlayer> onResponse,
                                ErrorCallback onError) const;
};

}  // namespace KestruneSocial::Leaderboard::Network
