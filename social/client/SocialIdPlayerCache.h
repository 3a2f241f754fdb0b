#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Routine.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/Player.h"

namespace KestruneSocial {

// Other players' profiles by social id, kept in memory for the whole run: the first answer for
// an id is reused until a forced refresh or a new answer replaces it. Main thread only.
class SocialIdPlayerCache : public GenericResponseOps {
public:
    using PlayerCallback = std::function<void(const std::optional<Model::Player>&)>;

    // From the cache at once unless forceRefresh, else from the server (every call asks anew
    // until an answer arrived). onFailed: the parsed message of an HTTP error answer.
    void GetPlayer(const std::string& socialId, PlayerCallback onResponse, ErrorCallback onFailed,
                   ErrorCallback onError, bool forceRefresh);

private:
    bool IsPlayerCached(const std::string& socialId, std::optional<Model::Player>& player) const;
    void CachePlayer(const std::string& socialId, std::optional<Model::Player> player);
    Engine::Routine GetPlayerWithSocialID(
        const std::string& socialId,
        std::function<void(KestruneSDK::GenericResponse<Model::Player>)> onResponse,
        std::function<void(const KestruneSDK::WebRequest&)> onFailedResponse,
        ErrorCallback onError) const;

    std::unordered_map<std::string, std::optional<Model::Player>> players;
};

}  // namespace KestruneSocial
