/*
 * Keeps the current player in step between memory, the preference store and the server. Init asks
 * the server for the player and falls back on the stored one when that fails. Answers that carry a
 * player go through SetCurrentPlayer, which updates memory and store together, while profiles of
 * other players are left to the cache.
 */
#include "social/client/SocialInternal.h"

#include "sdk/services/KestruneLog.h"
#include "sdk/services/WebRequest.h"
#include "social/client/SocialJson.h"

namespace KestruneSocial {

using KestruneSDK::KestruneLog;

Model::Player& SocialInternal::CurrentPlayer() {
    if (!playerLoaded) {
        // Set before the read, so a missing or unreadable record gives an empty player once and is
        // not read again.
        playerLoaded = true;
        player = Load<Model::Player>(PlayerDataStoreKey).value_or(Model::Player());
    }
    return player;
}

void SocialInternal::SetCurrentPlayer(Model::Player newPlayer) {
    player = std::move(newPlayer);
    // Without this, a first CurrentPlayer call after it would read the store over the player just
    // set.
    playerLoaded = true;
    Save(PlayerDataStoreKey, player);
}

Model::Player SocialInternal::GetPlayer() {
    // Changes to the copy do not reach the current player, unlike those made through
    // GetPlayerAsync.
    return CurrentPlayer().Clone();
}

void SocialInternal::Init(const SocialConfig& config, std::function<void()> onSuccess,
                          ErrorCallback onError) {
    socialConfig = config;
    if (IsInitialized) {
        if (onError)
            onError(std::string(MultipleInit));
        KestruneLog::LogError(Tag, MultipleInit);
        return;
    }
    InitPlayer(
        [this, onSuccess](SocialOps::PlayerResponse response) {
            // An answer without a player keeps the one the client has.
            if (response.data)
                SetCurrentPlayer(std::move(*response.data));
            if (onSuccess)
                onSuccess();
            IsInitialized = true;
        },
        [this, onSuccess, onError](const std::string& text) {
            KestruneLog::LogError(Tag, text);
            IsInitialized = false;
            // A stored player with a social id is enough to start without the server, so this
            // counts as success for the caller. IsInitialized stays false, which lets a later Init
            // ask the server again.
            if (!CurrentPlayer().HasSocialId()) {
                if (onError)
                    onError(text);
                KestruneLog::LogError(Tag, text);
            } else if (onSuccess) {
                onSuccess();
            }
        });
}

void SocialInternal::InitPlayer(std::function<void(SocialOps::PlayerResponse)> onResponse,
                                ErrorCallback onError) {
    StartOnCore(socialOps.GetPlayer(std::move(onResponse), onError), onError, Tag);
}

void SocialInternal::GetPlayer(const std::string& socialId,
                               SocialIdPlayerCache::PlayerCallback response, ErrorCallback onFailed,
                               ErrorCallback onError, bool forceRefresh) {
    playerCache.GetPlayer(socialId, std::move(response), std::move(onFailed), std::move(onError),
                          forceRefresh);
}

// The current player changes when the answer arrives, not when the request is sent, and then takes
// the server's version rather than newPlayer.
void SocialInternal::UpdatePlayer(const Model::Player& newPlayer, std::function<void()> onSuccess,
                                  ErrorCallback onFailed, ErrorCallback onError) {
    auto answered = [this, onSuccess, onError](SocialOps::PlayerResponse response) {
        HandleResponse<Model::Player>(
            &response,
            [this, &onSuccess](std::optional<Model::Player> value) {
                // A 201 answer carries no player: the current one stays.
                if (value)
                    SetCurrentPlayer(std::move(*value));
                if (onSuccess)
                    onSuccess();
            },
            onError);
    };
    auto failed = FailedMessage(onFailed);
    StartOnCore(socialOps.UpdatePlayer(newPlayer, answered, failed, onError), onError, Tag);
}

}  // namespace KestruneSocial
