/*
 * Turns each leaderboard call into one POST: a request object is filled, written out as JSON by
 * PrepareBodyJson and handed with both callbacks to a GenericNetworkManager typed for the expected
 * answer. The two reads send the same kind of body and differ in endpoint and answer type.
 */
#include "social/client/LeaderboardOps.h"

#include "sdk/services/GenericNetworkManager.h"
#include "social/client/LeaderboardRequests.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialJson.h"
#include "social/client/UrlText.h"

namespace KestruneSocial::Leaderboard::Network {

using KestruneSocial::Model::BoardPlayer;

Engine::Routine LeaderboardOps::GetScore(int32_t leaderboardId, Callback<BoardPlayer> onResponse,
                                         ErrorCallback onError) const {
    Model::LeaderboardRequest request(leaderboardId);
    return KestruneSDK::GenericNetworkManager<BoardPlayer>().PostWithResponseSocial(
        Endpoints().UserEp, PrepareBodyJson(request), std::move(onResponse), std::move(onError), 0);
}

Engine::Routine LeaderboardOps::GetLeaderboard(int32_t leaderboardId,
                                               Callback<LeaderboardContainer> onResponse,
                                               ErrorCallback onError) const {
    Model::LeaderboardRequest request(leaderboardId);
    return KestruneSDK::GenericNetworkManager<LeaderboardContainer>().PostWithResponseSocial(
        Endpoints().BoardEp, PrepareBodyJson(request), std::move(onResponse), std::move(onError),
        0);
}

Engine::Routine LeaderboardOps::UpdateScore(const BoardPlayer& boardPlayer, int32_t leaderboardId,
                                            std::string_view operation, int32_t score,
                                            Callback<BoardPlayer> onResponse,
                                            ErrorCallback onError) const {
    Model::LeaderboardPlayerRequest request(leaderboardId, boardPlayer, std::string(operation));
    // The constructor has already copied the player's current score, so this must come after it:
    // for a row at 40 and an "incr" of 5, the body has to carry 5, not 40.
    request.score = score;
    // Each {id} in the endpoint text is replaced by the board id, which also travels in the body.
    const std::string url =
        UrlText::ReplaceAll(Endpoints().PlayerScoreEp, "{id}", std::to_string(leaderboardId));
    return KestruneSDK::GenericNetworkManager<BoardPlayer>().PostWithResponseSocial(
        url, PrepareBodyJson(request), std::move(onResponse), std::move(onError), 0);
}

}  // namespace KestruneSocial::Leaderboard::Network
