#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "social/client/TournamentModels.h"
#include "social/client/TournamentResponses.h"

namespace KestruneSocial::Tournament {

// Keeps the last good answer of each tournament read and the queues of scores that could not
// be delivered, as JSON text in the preference store, so that both survive a restart. It holds
// nothing in memory: every call reads or writes the store. A key index lists the queues, so
// they can be found without enumerating the store. One per run. Main thread only.
class TournamentDataStore final {
public:
    static constexpr std::string_view TournamentResponseDataStoreKey = "TournamentResponseStoreKey";
    static constexpr std::string_view MyTournamentsResponseDataStoreKey =
        "MyTournamentsResponseKey";
    static constexpr std::string_view MyTournamentResultsDataStoreKey =
        "MyTournamentResultsResponseKey";
    static constexpr std::string_view TournamentBoardResponseStoreKey =
        "TournamentBoardResponseKey";
    static constexpr std::string_view OfflineScoresKeyPrefix = "OfflineScores_Tournament_";
    static constexpr std::string_view OfflineScoresKeyIndex = "OfflineScores_KeyIndex";

    // One queued score; Timestamp is Unix seconds (UTC) when it was queued.
    struct OfflineScore {
        int32_t Score = 0;
        int64_t Timestamp = 0;

        template <typename Self, typename Visit>
        static void Members(Self& self, Visit& visit) {
            visit("Score", self.Score);
            visit("Timestamp", self.Timestamp);
        }
    };

    static TournamentDataStore& Instance();

    // Reads give nothing when the key is missing, empty, a JSON null or unreadable (logged).
    void SetTournaments(const TournamentsResponse& response);
    std::optional<TournamentsResponse> GetTournaments();
    void SetMyTournamentsResponse(const MyTournamentsResponse& response);
    std::optional<MyTournamentsResponse> GetMyTournamentsResponse();
    void SetMyTournamentResults(const MyTournamentResultsResponse& response);
    std::optional<MyTournamentResultsResponse> GetMyTournamentResults();
    void SetTournamentBoardResponse(int32_t tournamentId, int32_t scheduleId,
                                    const Model::TournamentBoardResponse& response);
    std::optional<Model::TournamentBoardResponse> GetTournamentBoardResponse(int32_t tournamentId,
                                                                             int32_t scheduleId);

    // Appends a score stamped now to the run's queue (no limit on its length).
    void SaveOfflineScore(int32_t tournamentId, int32_t scheduleId, int32_t score);
    // The run's queue in queue order; empty when nothing readable is stored.
    std::vector<OfflineScore> GetOfflineScores(int32_t tournamentId, int32_t scheduleId);
    // Removes the queue and its index entry, then commits the store.
    void DeleteOfflineScores(int32_t tournamentId, int32_t scheduleId);
    // Removes the first `count` entries (an upload's worth), keeping those queued since; the
    // whole queue goes when nothing is left.
    void DropOfflineScores(int32_t tournamentId, int32_t scheduleId, size_t count);
    // The runs of the indexed queues, in index order; keys that name no run are purged.
    std::vector<std::pair<int32_t, int32_t>> GetAllOfflineScoreTournaments();
    void CleanupAllOfflineScores();

private:
    template <typename T>
    void Save(std::string_view key, const T& value);
    template <typename T>
    bool Load(std::string_view key, std::optional<T>& value);

    static std::string PrepareBoardPrefKey(int32_t tournamentId, int32_t scheduleId);
    std::string GetOfflineScoresKey(int32_t tournamentId, int32_t scheduleId);
    void AddKeyToIndex(const std::string& key);
    void RemoveKeyFromIndex(const std::string& key);
    std::vector<std::string> GetAllKeysFromIndex();
    void SaveKeyIndex(const std::vector<std::string>& keys);
    static bool ParseTournamentKey(const std::string& key, int32_t& tournamentId,
                                   int32_t& scheduleId);
};

}  // namespace KestruneSocial::Tournament
