/*
 * Keeps tournament answers and offline scores in the preference store as JSON text. The answers
 * and boards go through Save and Load under fixed or per-run keys, and a failed load comes back as
 * an empty optional. Offline scores form one queue per run, and a separate index lists the queue
 * keys, so that the queues can be found again without knowing the runs. Building a queue key also
 * registers it in that index, so the order of key building and removal matters when a queue is
 * deleted.
 */
#include "social/client/TournamentDataStore.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Utils.h"
#include "social/client/SocialJson.h"

namespace KestruneSocial::Tournament {
namespace {

using KestruneSDK::KestruneLog;

constexpr std::string_view Tag = "TOURNAMENT";

Engine::PreferenceStore& Prefs() {
    return Engine::Runtime::Get().Prefs();
}

struct Slot {
    std::unique_ptr<TournamentDataStore> instance;
};

// A whole signed 32-bit decimal number, or an error naming what is wrong with it.
int32_t ParseId(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blanks or plus sign and stops at the first foreign character, so
    // "12a" gives 12 with at short of end and is refused below.
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("id out of range: " + text);
    if (error != std::errc() || at != end || text.empty()) {
        throw std::invalid_argument("not a number: '" + text + "'");
    }
    return value;
}

}  // namespace

TournamentDataStore& TournamentDataStore::Instance() {
    Slot& slot = Engine::Runtime::Get().Statics<Slot>();
    if (!slot.instance)
        slot.instance.reset(new TournamentDataStore());
    return *slot.instance;
}

template <typename T>
void TournamentDataStore::Save(std::string_view key, const T& value) {
    Prefs().SetString(key, Json::ToText(value));
}

template <typename T>
bool TournamentDataStore::Load(std::string_view key, std::optional<T>& value) {
    // Cleared first, so that after a failure the caller sees no value rather than an old one.
    value.reset();
    const std::string text = Prefs().GetString(key);
    if (text.empty())
        return false;
    try {
        value = Json::FromText<T>(text);
        // A stored JSON null can get here with value still empty; the getters therefore go by
        // value, not by this result.
        return true;
    } catch (const nlohmann::json::exception& e) {
        // This handler has to come first: the JSON exceptions derive from std::exception and would
        // otherwise end in the general one.
        KestruneLog::LogError("TournamentDataStoreInternalJson", e.what());
    } catch (const std::exception& e) {
        KestruneLog::LogError("TournamentDataStoreInternal", e.what());
    }
    return false;
}

void TournamentDataStore::SetTournaments(const TournamentsResponse& response) {
    Save(TournamentResponseDataStoreKey, response);
}

std::optional<TournamentsResponse> TournamentDataStore::GetTournaments() {
    std::optional<TournamentsResponse> value;
    Load(TournamentResponseDataStoreKey, value);
    return value;
}

void TournamentDataStore::SetMyTournamentsResponse(const MyTournamentsResponse& response) {
    Save(MyTournamentsResponseDataStoreKey, response);
}

std::optional<MyTournamentsResponse> TournamentDataStore::GetMyTournamentsResponse() {
    std::optional<MyTournamentsResponse> value;
    Load(MyTournamentsResponseDataStoreKey, value);
    return value;
}

void TournamentDataStore::SetMyTournamentResults(const MyTournamentResultsResponse& response) {
    Save(MyTournamentResultsDataStoreKey, response);
}

std::optional<MyTournamentResultsResponse> TournamentDataStore::GetMyTournamentResults() {
    std::optional<MyTournamentResultsResponse> value;
    Load(MyTournamentResultsDataStoreKey, value);
    return value;
}

std::string TournamentDataStore::PrepareBoardPrefKey(int32_t tournamentId, int32_t scheduleId) {
    // Run 7 with schedule 3 gives the store key followed by "-7-3"; the separator keeps ids 1 and
    // 23 apart from 12 and 3.
    return std::string(TournamentBoardResponseStoreKey) + "-" + std::to_string(tournamentId) + "-" +
           std::to_string(scheduleId);
}

void TournamentDataStore::SetTournamentBoardResponse(
    int32_t tournamentId, int32_t scheduleId, const Model::TournamentBoardResponse& response) {
    Save(PrepareBoardPrefKey(tournamentId, scheduleId), response);
}

std::optional<Model::TournamentBoardResponse> TournamentDataStore::GetTournamentBoardResponse(
    int32_t tournamentId, int32_t scheduleId) {
    std::optional<Model::TournamentBoardResponse> value;
    Load(PrepareBoardPrefKey(tournamentId, scheduleId), value);
    return value;
}

// ---- Offline score queues -------------------------------------------------------------------

std::string TournamentDataStore::GetOfflineScoresKey(int32_t tournamentId, int32_t scheduleId) {
    std::string key = std::string(OfflineScoresKeyPrefix) + std::to_string(tournamentId) + "_" +
                      std::to_string(scheduleId);
    // Even a read registers the run, so a queue's key is listed before the queue is first written.
    AddKeyToIndex(key);
    return key;
}

std::vector<TournamentDataStore::OfflineScore> TournamentDataStore::GetOfflineScores(
    int32_t tournamentId, int32_t scheduleId) {
    std::optional<std::vector<OfflineScore>> scores;
    Load(GetOfflineScoresKey(tournamentId, scheduleId), scores);
    // A missing or unreadable queue counts as empty.
    return scores ? std::move(*scores) : std::vector<OfflineScore>();
}

void TournamentDataStore::SaveOfflineScore(int32_t tournamentId, int32_t scheduleId,
                                           int32_t score) {
    std::vector<OfflineScore> scores = GetOfflineScores(tournamentId, scheduleId);
    // Appending keeps the oldest score in front, which DropOfflineScores relies on. The integer
    // division cuts the remainder: 1999 becomes 1.
    scores.push_back({score, KestruneSDK::Utils::Timestamp() / 1000});
    Save(GetOfflineScoresKey(tournamentId, scheduleId), scores);
}

void TournamentDataStore::DeleteOfflineScores(int32_t tournamentId, int32_t scheduleId) {
    const std::string key = GetOfflineScoresKey(tournamentId, scheduleId);
    Prefs().DeleteKey(key);
    // Has to follow the key building above, which puts an unlisted key back into the index.
    RemoveKeyFromIndex(key);
    Prefs().Save();
}

void TournamentDataStore::DropOfflineScores(int32_t tournamentId, int32_t scheduleId,
                                            size_t count) {
    std::vector<OfflineScore> scores = GetOfflineScores(tournamentId, scheduleId);
    // With five queued and a count of 3 the last two stay; a count of 5 or more deletes the queue
    // and its index entry. The test also keeps the erase below within the vector.
    if (scores.size() <= count) {
        DeleteOfflineScores(tournamentId, scheduleId);
        return;
    }
    scores.erase(scores.begin(), scores.begin() + static_cast<ptrdiff_t>(count));
    Save(GetOfflineScoresKey(tournamentId, scheduleId), scores);
    Prefs().Save();
}

std::vector<std::pair<int32_t, int32_t>> TournamentDataStore::GetAllOfflineScoreTournaments() {
    std::vector<std::pair<int32_t, int32_t>> runs;
    // The index is read into a separate vector, so removing entries inside the loop does not
    // disturb the iteration.
    for (const std::string& key : GetAllKeysFromIndex()) {
        int32_t tournamentId = 0, scheduleId = 0;
        if (ParseTournamentKey(key, tournamentId, scheduleId)) {
            runs.emplace_back(tournamentId, scheduleId);
        } else {
            // A key that yields no ids cannot be matched to a run, so it is removed together with
            // its value.
            Prefs().DeleteKey(key);
            RemoveKeyFromIndex(key);
        }
    }
    return runs;
}

void TournamentDataStore::CleanupAllOfflineScores() {
    for (const std::string& key : GetAllKeysFromIndex()) {
        // rfind from position 0 is a starts-with test; keys without the prefix are left alone.
        if (key.rfind(OfflineScoresKeyPrefix, 0) != 0)
            continue;
        Prefs().DeleteKey(key);
        RemoveKeyFromIndex(key);
    }
    Prefs().Save();
    KestruneLog::Log(Tag, "Cleaned up all offline tournament scores");
}

bool TournamentDataStore::ParseTournamentKey(const std::string& key, int32_t& tournamentId,
                                             int32_t& scheduleId) {
    std::string rest = key;
    for (size_t at; (at = rest.find(OfflineScoresKeyPrefix)) != std::string::npos;) {
        rest.erase(at, OfflineScoresKeyPrefix.size());
    }
    // For run 7 and schedule 3 the rest is "7_3", split into "7" and "3". A text without an
    // underscore yields one part and "7_3_1" three, and both are refused.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = rest.find('_', start)) != std::string::npos; start = at + 1) {
        parts.push_back(rest.substr(start, at - start));
    }
    parts.push_back(rest.substr(start));
    if (parts.size() != 2)
        return false;
    try {
        // If the second number fails, tournamentId has already been written, so the outputs count
        // only when true is returned.
        tournamentId = ParseId(parts[0]);
        scheduleId = ParseId(parts[1]);
        return true;
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, "Failed to parse tournament key: " + key + " + " + e.what());
        return false;
    }
}

// ---- Key index ------------------------------------------------------------------------------

std::vector<std::string> TournamentDataStore::GetAllKeysFromIndex() {
    if (!Prefs().HasKey(OfflineScoresKeyIndex))
        return {};
    try {
        auto keys =
            Json::FromText<std::vector<std::string>>(Prefs().GetString(OfflineScoresKeyIndex));
        return keys ? std::move(*keys) : std::vector<std::string>();
    } catch (const std::exception&) {
        // A lost index only hides the queues until their runs are named again.
        return {};
    }
}

void TournamentDataStore::AddKeyToIndex(const std::string& key) {
    std::vector<std::string> keys = GetAllKeysFromIndex();
    // Adding a key once lets RemoveKeyFromIndex stop at the first match; a known key also costs no
    // write.
    if (std::find(keys.begin(), keys.end(), key) != keys.end())
        return;
    keys.push_back(key);
    SaveKeyIndex(keys);
}

void TournamentDataStore::RemoveKeyFromIndex(const std::string& key) {
    std::vector<std::string> keys = GetAllKeysFromIndex();
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end())
        return;
    keys.erase(it);
    SaveKeyIndex(keys);
}

void TournamentDataStore::SaveKeyIndex(const std::vector<std::string>& keys) {
    Prefs().SetString(OfflineScoresKeyIndex, Json::ToText(keys));
    Prefs().Save();
}

}  // namespace KestruneSocial::Tournament
