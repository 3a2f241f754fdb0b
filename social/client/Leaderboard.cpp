/*
 * Keeps the player's own row and a cached leaderboard, and shows the two as one sorted list. Init
 * must come first: it fetches the row, creates the cache, loads the first board and only then sets
 * `initialized`. Reads go through the cache, take over the board's `next` value and merge the
 * player's row into the lists before sorting. Score changes are made in the local row first and
 * then sent, so a read can show them before the server has answered.
 */
#include "social/client/Leaderboard.h"

#include <algorithm>

#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "social/client/Social.h"
#include "social/client/SocialJson.h"

namespace KestruneSocial::Leaderboard {

using KestruneSDK::KestruneLog;
using KestruneSocial::Model::BoardPlayer;

namespace {
constexpr std::string_view NotInitialized = "Leaderboard not initialized!";
constexpr std::string_view NoBoardPlayer = "Board player not initialized!";
}  // namespace

void Leaderboard::Fail(const ErrorCallback& onError, const std::string& message) const {
    if (onError)
        onError(message);
    KestruneLog::LogError(Tag, message);
}

void Leaderboard::Init(std::function<void()> onResponse, ErrorCallback onError) {
    // The flag is set once the first board has arrived, so after a failed start Init can be called
    // again. A refused call is logged and reaches neither callback.
    if (initialized) {
        KestruneLog::LogError(Tag, "Multiple init requested");
        return;
    }
    Self self = Hold();
    auto answered = [self, onResponse, onError](KestruneSDK::GenericResponse<BoardPlayer> r) {
        HandleResponse<BoardPlayer>(
            &r,
            [self, onResponse](std::optional<BoardPlayer> row) {
                // A 201 answer carries no row: the player starts with an empty one.
                self->boardPlayer = row ? row->Clone() : BoardPlayer();
                const int32_t interval = KestruneSDK::RemoteConfig::GetInstance().GetInt(
                    "social_lb_caching_interval_seconds", 30);
                Leaderboard* board = self.board;
                self->cache = LeaderboardContainerCache::CreateInstance(
                    [board](std::function<void(LeaderboardContainer)> data, ErrorCallback error) {
                        board->RequestLeaderboardContainer(std::move(data), std::move(error));
                    },
                    interval);
                // Readers wait inside this leaderboard's own cache, so they point at it without
                // owning it (owning would keep it alive through itself).
                board->cache->GetData(
                    [board, onResponse](LeaderboardContainer& container) {
                        KestruneLog::Log(Tag, "Global Leaderboard cached");
                        // Taken from the global list alone, with 0 when there is none; SetScore
                        // refuses while it is not 0.
                        board->nextUnixSeconds = container.global ? container.global->next : 0;
                        board->initialized = true;
                        if (onResponse)
                            onResponse();
                    },
                    [](const std::string& text) {
                        KestruneLog::LogError(Tag, text);
                        KestruneLog::LogError("LeaderboardCache", text);
                    });
            },
            onError);
    };
    StartOnCore(leaderboardOps.GetScore(leaderboardId, answered, onError), onError, Tag);
}

void Leaderboard::RequestLeaderboardContainer(std::function<void(LeaderboardContainer)> onResponse,
                                              ErrorCallback onError) {
    // The answer goes into this leaderboard's cache: it must still be there.
    auto answered = [self = Hold(), onResponse,
                     onError](KestruneSDK::GenericResponse<LeaderboardContainer> r) {
        HandleResponse<LeaderboardContainer>(
            &r,
            [&onResponse](std::optional<LeaderboardContainer> board) {
                // A 201 answer carries no board: readers get an empty one.
                onResponse(board ? std::move(*board) : LeaderboardContainer());
            },
            onError);
    };
    StartOnCore(leaderboardOps.GetLeaderboard(leaderboardId, answered, onError), onError, Tag);
}

void Leaderboard::GetLeaderboard(BoardCallback onResponse, ErrorCallback onError) {
    // The cache exists from the moment Init's score answer arrives, so a read between that and the
    // first board goes to the cache instead of failing here.
    if (!cache) {
        Fail(onError, "Leaderboard caching system is not initialized.");
        return;
    }
    // Held by the cache this object owns: a plain pointer, as in Init.
    cache->GetData(
        [this, onResponse](LeaderboardContainer& board) {
            nextUnixSeconds = board.global ? board.global->next : 0;
            // Works on the container the cache hands out by reference, so the merge and the sort
            // happen in place.
            SortLeaderboardContainer(board, onResponse);
        },
        onError);
}

// Fills the row's base data from the current Social player. `initialized` also stands for a row
// being there, since Init stores the row before it sets the flag.
bool Leaderboard::RefreshBoardPlayer() {
    if (!initialized) {
        KestruneLog::LogError(Tag, NotInitialized);
        return false;
    }
    boardPlayer->FillBaseData(Social::Instance().GetPlayer());
    return true;
}

void Leaderboard::Merge(std::vector<BoardPlayer>& rows) const {
    if (rows.empty()) {
        rows.push_back(*boardPlayer);
        return;
    }
    // The last row is taken as the lowest, which holds for rows in falling order of score. With
    // 90, 70 and 50, a player at 40 changes nothing, while one at 50 goes on to the search.
    if (boardPlayer->score < rows.back().score)
        return;
    auto mine = std::find_if(rows.begin(), rows.end(), [this](const BoardPlayer& row) {
        return row.socialId == boardPlayer->socialId;
    });
    // Replaces a row but adds none, so a list that had rows keeps its length.
    if (mine != rows.end())
        *mine = *boardPlayer;
}

void Leaderboard::SortLeaderboardContainer(LeaderboardContainer& board,
                                           const BoardCallback& onResponse) {
    if (!boardPlayer) {
        KestruneLog::LogError(Tag,
                              "Board player is not initialized before sorting the leaderboard.");
        return;
    }
    RefreshBoardPlayer();
    for (std::optional<LeaderboardRecords>* list : {&board.global, &board.local}) {
        if (!*list)
            continue;
        // Has to come before the sort. If the player's row stood at 50 below 90 and 70 and the
        // score is now 80, merging gives 90, 70, 80 and the sort then 90, 80, 70.
        Merge((*list)->records);
        // Stable: rows with equal scores keep the order they had.
        std::stable_sort(
            (*list)->records.begin(), (*list)->records.end(),
            [](const BoardPlayer& a, const BoardPlayer& b) { return a.score > b.score; });
    }
    if (onResponse)
        onResponse(board);
}

void Leaderboard::SetScore(int32_t score, BoardPlayerCallback onResponse, ErrorCallback onError) {
    if (!boardPlayer) {
        Fail(onError, std::string(NoBoardPlayer));
        return;
    }
    if (nextUnixSeconds != 0) {
        Fail(onError, "Can not set score to scheduled tournament!");
        return;
    }
    // Set before the request is made, because UpdateScore is given the row with the new score in
    // it.
    boardPlayer->score = score;
    Self self = Hold();
    auto answered = [self, onResponse, onError](KestruneSDK::GenericResponse<BoardPlayer> r) {
        HandleResponse<BoardPlayer>(
            &r,
            [self, &onResponse](std::optional<BoardPlayer>) {
                if (onResponse)
                    onResponse(self->boardPlayer->Clone());
            },
            onError);
    };
    StartOnCore(leaderboardOps.UpdateScore(*boardPlayer, leaderboardId,
                                           Network::LeaderboardOps::Set, score, answered, onError),
                onError, Tag);
}

void Leaderboard::AddScore(int32_t scoreToAdd, BoardPlayerCallback onResponse,
                           ErrorCallback onError) {
    if (!boardPlayer) {
        Fail(onError, std::string(NoBoardPlayer));
        return;
    }
    // The row takes the sum while Incr is given the difference: with 100 in the row and 20 to add,
    // the row becomes 120 and the amount passed is 20.
    boardPlayer->score += scoreToAdd;
    Self self = Hold();
    auto answered = [self, onResponse, onError](KestruneSDK::GenericResponse<BoardPlayer> r) {
        HandleResponse<BoardPlayer>(
            &r,
            [self, &onResponse](std::optional<BoardPlayer> server) {
                // The caller gets the local sum, 120 in the example above; a server score of 150
                // is stored after this call.
                if (onResponse)
                    onResponse(self->boardPlayer->Clone());
                // A 201 answer carries no row: the locally added score stays.
                if (server)
                    self->boardPlayer->score = server->score;
            },
            onError);
    };
    StartOnCore(
        leaderboardOps.UpdateScore(*boardPlayer, leaderboardId, Network::LeaderboardOps::Incr,
                                   scoreToAdd, answered, onError),
        onError, Tag);
}

std::optional<BoardPlayer> Leaderboard::GetBoardPlayer() {
    if (!RefreshBoardPlayer())
        return std::nullopt;
    // Handed out as a separate value, so what the caller does to it does not replace the row kept
    // here.
    return boardPlayer->Clone();
}

}  // namespace KestruneSocial::Leaderboard
