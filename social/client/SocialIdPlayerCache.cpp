/*
 * Answers profile requests from memory when it can and otherwise posts to the server, remembering
 * the answer before passing it on.
 */
#include "social/client/SocialIdPlayerCache.h"

#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/KestruneLog.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialJson.h"
#include "social/client/UrlText.h"

namespace KestruneSocial {

void SocialIdPlayerCache::GetPlayer(const std::string& socialId, PlayerCallback onResponse,
                                    ErrorCallback onFailed, ErrorCallback onError,
                                    bool forceRefresh) {
    std::optional<Model::Player> cached;
    // A remembered answer without a player counts as a hit too, so the callback may receive no
    // value. On a hit it runs before GetPlayer returns.
    if (!forceRefresh && IsPlayerCached(socialId, cached)) {
        if (onResponse)
            onResponse(cached);
        return;
    }
    // The id is captured by copy because the answer may come after the caller's string is gone;
    // the cache itself is captured by pointer and must outlive the request.
    auto answered = [this, socialId, onResponse](KestruneSDK::GenericResponse<Model::Player> r) {
        // Cached before the callback runs, so a callback asking for the same id again finds it.
        CachePlayer(socialId, r.data);
        if (onResponse)
            onResponse(r.data);
    };
    auto failed = FailedMessage(onFailed);
    auto error = [onError](const std::string& text) {
        KestruneSDK::KestruneLog::LogError("Social", text);
        if (onError)
            onError(text);
    };
    StartOnCore(GetPlayerWithSocialID(socialId, answered, failed, error), error, "Social");
}

// Leaves player untouched on a miss.
bool SocialIdPlayerCache::IsPlayerCached(const std::string& socialId,
                                         std::optional<Model::Player>& player) const {
    auto it = players.find(socialId);
    if (it == players.end())
        return false;
    player = it->second;
    return true;
}

void SocialIdPlayerCache::CachePlayer(const std::string& socialId,
                                      std::optional<Model::Player> player) {
    // Replaces an existing entry, which a forced refresh relies on; emplace would keep the old
    // one.
    players.insert_or_assign(socialId, std::move(player));
}

Engine::Routine SocialIdPlayerCache::GetPlayerWithSocialID(
    const std::string& socialId,
    std::function<void(KestruneSDK::GenericResponse<Model::Player>)> onResponse,
    std::function<void(const KestruneSDK::WebRequest&)> onFailedResponse,
    ErrorCallback onError) const {
    const std::string url = UrlText::ReplaceAll(Endpoints().GetPlayerWithSocialIDEp, "{socialId}",
                                                UrlText::EscapePathSegment(socialId));
    // Made per request, so its envelope carries the time of this call.
    Model::PlayerRequest request;
    return KestruneSDK::GenericNetworkManager<Model::Player>().PostWithResponseSocial(
        url, PrepareBodyJson(request), std::move(onResponse), std::move(onError), 0, false,
        std::move(onFailedResponse));
}

}  // namespace KestruneSocial
