#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "social/client/Player.h"
#include "social/client/SocialConfig.h"
#include "social/client/SocialDataStore.h"
#include "social/client/SocialIdPlayerCache.h"
#include "social/client/SocialOps.h"

namespace KestruneSocial {

// The work behind Social: the configuration, the current player (kept in the preference store
// under "SocialDataStore" + "PlayerDataStoreKey"), its initial read and updates, and other
// players' profiles. Main thread only.
class SocialInternal final : public SocialDataStore {
public:
    static constexpr std::string_view PlayerDataStoreKey = "PlayerDataStoreKey";
    static constexpr std::string_view Tag = "Social";
    static constexpr std::string_view MultipleInit = "Multiple init requested";

    SocialConfig socialConfig{KestruneSDK::KestruneEnvironment::Production};
    bool IsInitialized = false;

    // Stores the configuration first (also when refused as a repeat), then reads the current
    // player from the server; see Social::Init.
    void Init(const SocialConfig& config, std::function<void()> onSuccess, ErrorCallback onError);
    // A copy of the current player.
    Model::Player GetPlayer();
    void GetPlayer(const std::string& socialId, SocialIdPlayerCache::PlayerCallback response,
                   ErrorCallback onFailed, ErrorCallback onError, bool forceRefresh);
    void UpdatePlayer(const Model::Player& newPlayer, std::function<void()> onSuccess,
                      ErrorCallback onFailed, ErrorCallback onError);
    // The current player object itself.
    Model::Player& GetPlayerAsync() { return CurrentPlayer(); }

private:
    // Loaded from the store on first use; an empty player when none is stored or it cannot be
    // read.
    Model::Player& CurrentPlayer();
    // Replaces the current player and saves it at once.
    void SetCurrentPlayer(Model::Player newPlayer);
    void InitPlayer(std::function<void(SocialOps::PlayerResponse)> onResponse,
                    ErrorCallback onError);

    SocialOps socialOps;
    SocialIdPlayerCache playerCache;
    bool playerLoaded = false;
    Model::Player player;
};

}  // namespace KestruneSocial
