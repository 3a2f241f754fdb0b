#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "social/client/BoardPlayer.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/LeaderboardContainer.h"
#include "social/client/LeaderboardContainerCache.h"
#include "social/client/LeaderboardOps.h"

namespace KestruneSocial::Leaderboard {

// The client's view of one server-side leaderboard: the player's own row, the board through a
// cache shared by its readers, and the two ways of changing the score. Boards whose global list
// has a next reset time are periodic: there the score can only be added to. An embedding
// application makes one per leaderboard id and calls Init first. Owned through a shared_ptr,
// requests in flight keep it alive; otherwise it must outlive its callbacks. Main thread only.
class Leaderboard : public GenericResponseOps, public std::enable_shared_from_this<Leaderboard> {
public:
    using BoardPlayerCallback = std::function<void(const KestruneSocial::Model::BoardPlayer&)>;
    using BoardCallback = std::function<void(const LeaderboardContainer&)>;

    static constexpr std::string_view Tag = "Leaderboard";

    explicit Leaderboard(int32_t leaderboardId) : leaderboardId(leaderboardId) {}

    // Reads the own row, makes the board cache and reads the board; onResponse once the board is
    // there. Refused (logged, no callback) once initialised.
    void Init(std::function<void()> onResponse, ErrorCallback onError);
    // The own row's score is set at once, before the server answers; not on periodic boards.
    void SetScore(int32_t score, BoardPlayerCallback onResponse, ErrorCallback onError);
    // Adds at once; the own row then takes the score the server answers with.
    void AddScore(int32_t scoreToAdd, BoardPlayerCallback onResponse, ErrorCallback onError);
    // The cached board (the same object while it is fresh) with the own row merged in.
    void GetLeaderboard(BoardCallback onResponse, ErrorCallback onError);
    int64_t GetNextUnixSeconds() const { return nextUnixSeconds; }
    // A copy of the own row with the current player's profile; none before initialisation.
    std::optional<KestruneSocial::Model::BoardPlayer> GetBoardPlayer();

private:
    // What a request's callbacks hold on to: this object, kept alive when shared-owned.
    struct Self {
        std::shared_ptr<Leaderboard> keep;
        Leaderboard* board;
        Leaderboard* operator->() const { return board; }
    };
    Self Hold() { return {weak_from_this().lock(), this}; }

    void RequestLeaderboardContainer(std::function<void(LeaderboardContainer)> onResponse,
                                     ErrorCallback onError);
    void SortLeaderboardContainer(LeaderboardContainer& board, const BoardCallback& onResponse);
    void Merge(std::vector<KestruneSocial::Model::BoardPlayer>& rows) const;
    bool RefreshBoardPlayer();
    void Fail(const ErrorCallback& onError, const std::string& message) const;

    Network::LeaderboardOps leaderboardOps;
    std::unique_ptr<LeaderboardContainerCache> cache;
    int32_t leaderboardId = 0;
    std::optional<KestruneSocial::Model::BoardPlayer> boardPlayer;
    bool initialized = false;
    int64_t nextUnixSeconds = 0;
};

}  // namespace KestruneSocial::Leaderboard
