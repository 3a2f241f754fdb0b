/*
 * Checks how tournament data and scores survive a bad connection, through the repository and the
 * data store beneath it. Reads go to the server first and fall back to the last stored answer;
 * scores that cannot be delivered are queued in the preferences, one queue per tournament and
 * schedule, and later sent in bulk. A separate index key lists the queues so that they can be
 * found again. The tests script answers, settle the run and then inspect both the callbacks and
 * the raw preference values, which makes the key names and the stored JSON part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "social/client/TournamentDataStore.h"
#include "social/client/TournamentRepository.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSocial::Tournament::MyTournamentsResponse;
using KestruneSocial::Tournament::TournamentDataStore;
using KestruneSocial::Tournament::TournamentRepository;
using KestruneSocial::Tournament::TournamentsResponse;
using KestruneSocial::Tournament::Model::TournamentBoardResponse;
using SocialTest::Api;

namespace {

// The key ends in the tournament id and then the schedule id, so this one belongs to tournament
// 12, schedule 3, the pair used in most of these tests.
const std::string QueueKey = "OfflineScores_Tournament_12_3";

// A missing index reads as an empty list, so callers need not care whether the store removes the
// key or leaves an empty array behind.
std::vector<std::string> Index(const Engine::PreferenceStore& prefs) {
    if (!prefs.HasKey("OfflineScores_KeyIndex"))
        return {};
    return nlohmann::json::parse(prefs.GetString("OfflineScores_KeyIndex"))
        .get<std::vector<std::string>>();
}

// Falls back to the text "null" because parsing an empty string would throw; a missing queue thus
// reads as JSON null, which has size 0.
nlohmann::json Queue(const Engine::PreferenceStore& prefs) {
    return nlohmann::json::parse(prefs.GetString(QueueKey, "null"));
}

struct Fixture {
    SocialTest::Run run;
    TournamentRepository repository;
    // The store is a shared instance, not a fresh one per test. Scores saved through this
    // reference are the ones the repository uploads.
    TournamentDataStore& store = TournamentDataStore::Instance();
    std::vector<std::string> calls;

    std::function<void(int32_t)> Scored() {
        return [this](int32_t s) { calls.push_back("scored " + std::to_string(s)); };
    }
    std::function<void(const std::string&)> Error() {
        return [this](const std::string& e) { calls.push_back("error " + e); };
    }
};

}  // namespace

TEST(TournamentRepository, ReadsFallBackToWhatWasStored) {
    Fixture f;
    const int64_t now = f.run.startUnixMs / 1000;
    std::vector<std::string> seen;
    // Reports the time relative to the run's start, so 0 means the device's clock was used and any
    // other value came from the server.
    auto list = [&](const TournamentsResponse& r) {
        seen.push_back(std::to_string(r.tournaments.size()) + " runs at " +
                       std::to_string(r.serverTime - now));
    };
    // With nothing stored yet, a failed read still calls back, with an empty list.
    f.run.Fail();
    f.repository.GetTournaments(list);
    f.run.Answer(
        200, R"({"server_time":1600000000,"tournaments":[{"id":12,"schedule_id":3,"state":1}]})");
    f.repository.GetTournaments(list);
    // The good answer must be handled and stored before the next failures, which rely on it as
    // their fallback.
    f.run.Settle();
    f.run.Answer(503, "");
    f.repository.GetTournaments(list);
    // A 200 with an empty body is no usable answer and falls back just as the 503 does.
    f.run.Answer(200, "");
    f.repository.GetTournaments(list);
    f.run.Settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"0 runs at 0",
                                              "1 runs at " + std::to_string(1600000000 - now),
                                              "1 runs at 0", "1 runs at 0"}))
        << "offline: the stored runs with the device's clock";
    // Only the copy handed out gets the device's time. The stored answer keeps the server's, and
    // neither fallback overwrites it.
    EXPECT_EQ(
        nlohmann::json::parse(f.run.prefs.GetString("TournamentResponseStoreKey"))["server_time"],
        1600000000);

    std::vector<size_t> boards;
    f.run.Fail();
    f.repository.GetBoard(
        12, 3, [&](const TournamentBoardResponse& b) { boards.push_back(b.boardPlayers.size()); });
    // 201 counts as a success for boards and is stored, which is why the failed read further down
    // still yields two rows.
    f.run.Answer(201, R"({"board_players":[{"social_id":"a"},{"social_id":"b"}]})");
    f.repository.GetBoard(
        12, 3, [&](const TournamentBoardResponse& b) { boards.push_back(b.boardPlayers.size()); });
    f.run.Settle();
    f.run.Fail();
    f.repository.GetBoard(
        12, 3, [&](const TournamentBoardResponse& b) { boards.push_back(b.boardPlayers.size()); });
    f.run.Settle();
    EXPECT_EQ(boards, (std::vector<size_t>{0, 2, 2}));
    EXPECT_TRUE(f.run.prefs.HasKey("TournamentBoardResponseKey-12-3"));

    std::vector<size_t> joined;
    f.run.Fail();
    f.repository.GetMyTournaments(
        [&](const MyTournamentsResponse& r) { joined.push_back(r.myTournamentIds.size()); });
    f.run.Settle();
    EXPECT_EQ(joined, std::vector<size_t>{0});
}

TEST(TournamentRepository, AnUndeliverableScoreIsQueuedAndReportedAsCounted) {
    Fixture f;
    const int64_t now = f.run.startUnixMs / 1000;
    f.run.Fail();
    // The caller hears "scored" with the full 50 although nothing reached the server; the score
    // goes into the queue instead of the error callback.
    f.repository.AddScore(12, 3, 50, f.Scored(), f.Error());
    f.run.Settle();
    // Moves the clock so that the queued entries carry different timestamps, which shows that each
    // score keeps the time it was made.
    f.run.runtime->Clock().AdvanceSeconds(60);
    f.run.Answer(404, R"({"error_code":3,"msg":"no"})");
    f.repository.AddScore(12, 3, 7, f.Scored(), f.Error());
    f.run.Answer(200, R"({"added_score":40})");
    f.repository.AddScore(12, 3, 45, f.Scored(), f.Error());
    f.run.Answer(200, "");
    f.repository.AddScore(12, 3, 1, f.Scored(), f.Error());
    f.run.Settle();
    EXPECT_EQ(f.calls,
              (std::vector<std::string>{"scored 50", "scored 7", "scored 40", "scored 1"}));
    // The 45 is missing because the server accepted it and counted 40, the number reported above.
    // The 1 is queued although its status was 200, since the empty body does not confirm a score.
    // Entries stay in the order they were added.
    EXPECT_EQ(
        Queue(f.run.prefs),
        nlohmann::json::parse("[{\"Score\":50,\"Timestamp\":" + std::to_string(now) +
                              "},{\"Score\":7,\"Timestamp\":" + std::to_string(now + 60) +
                              "},{\"Score\":1,\"Timestamp\":" + std::to_string(now + 60) + "}]"));
    EXPECT_EQ(f.run.Sent(0).timeout, 5);

    f.calls.clear();
    // 4004 is final: the new score is reported as an error and not queued, and the three scores
    // already waiting are dropped together with their index entry, as no later upload could count
    // them.
    f.run.Answer(4004, "");
    f.repository.AddScore(12, 3, 9, f.Scored(), f.Error());
    f.run.Settle();
    EXPECT_EQ(f.calls, std::vector<std::string>{"error Tournament has ended"});
    EXPECT_FALSE(f.run.prefs.HasKey(QueueKey));
    EXPECT_TRUE(Index(f.run.prefs).empty());
}

TEST(TournamentRepository, QueuedScoresGoUpInOneBulkRequest) {
    Fixture f;
    f.repository.SyncOfflineScores(12, 3);
    EXPECT_EQ(f.run.SentCount(), 0u) << "an empty queue sends nothing";

    for (int score : {5, 6, 7})
        f.store.SaveOfflineScore(12, 3, score);
    f.run.Answer(200, R"({"added_score":18})");
    f.repository.SyncOfflineScores(12, 3);
    // Falls between the start of the upload and its answer. A success may therefore remove only
    // the three scores that were sent; clearing the whole queue would lose the 8.
    f.store.SaveOfflineScore(12, 3, 8);  // queued while the upload is on its way
    f.run.Settle();
    ASSERT_EQ(f.run.SentCount(), 1u);
    EXPECT_EQ(f.run.Last().url, std::string(Api) + "/tournament/scores");
    const nlohmann::json scores = f.run.LastBody()["player_scores"];
    ASSERT_EQ(scores.size(), 3u);
    // Scores go up in the order they were saved, 5, 6, 7, marked as not online and dated when they
    // were made.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scores[i]["score"], 5 + static_cast<int>(i));
        EXPECT_EQ(scores[i]["online"], false);
        EXPECT_EQ(scores[i]["date"], f.run.startUnixMs / 1000);
    }
    EXPECT_EQ(Queue(f.run.prefs).size(), 1u) << "the later score waits for the next upload";
    EXPECT_EQ(Queue(f.run.prefs)[0]["Score"], 8);

    Engine::LogCapture log;
    f.run.Fail("Connection refused");
    f.repository.SyncOfflineScores(12, 3);
    // A server error is treated like a lost connection here: the score stays queued and can be
    // sent again.
    f.run.Answer(500, "");
    f.repository.SyncOfflineScores(12, 3);
    f.run.Settle();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Failed to sync scores for Tournament 12: Connection refused"));
    EXPECT_EQ(Queue(f.run.prefs).size(), 1u) << "kept for the next attempt";
    // 4005 ends the retries. The queue is deleted even though its last score was never accepted.
    f.run.Answer(4005, "");
    f.repository.SyncOfflineScores(12, 3);
    f.run.Settle();
    EXPECT_FALSE(f.run.prefs.HasKey(QueueKey));
}

TEST(TournamentDataStore, TheKeyIndexFollowsTheQueuesAndPurgesKeysThatNameNoRun) {
    Fixture f;
    EXPECT_TRUE(f.store.GetOfflineScores(12, 3).empty());
    EXPECT_EQ(Index(f.run.prefs), std::vector<std::string>{QueueKey}) << "a read registers the key";
    // Deleting takes the key out of the index even when no score was ever saved under it.
    f.store.DeleteOfflineScores(12, 3);
    EXPECT_TRUE(Index(f.run.prefs).empty());

    f.store.SaveOfflineScore(4, 1, 10);
    f.run.prefs.SetString("OfflineScores_Tournament_9", "[]");
    f.run.prefs.SetString("OfflineScores_Tournament_a_b", "[]");
    // Four kinds of entry: 4_1 has a real queue, 9 has one part where two are needed, a_b has two
    // parts that are not numbers, and 7_2 is well formed but has no queue stored.
    f.run.prefs.SetString("OfflineScores_KeyIndex",
                          R"(["OfflineScores_Tournament_4_1","OfflineScores_Tournament_9",)"
                          R"("OfflineScores_Tournament_a_b","OfflineScores_Tournament_7_2"])");
    Engine::LogCapture log;
    const auto runs = f.store.GetAllOfflineScoreTournaments();
    // 7_2 is still returned, because a run is judged by the form of its key and not by whether
    // scores are stored. Callers must expect a listed run to have an empty queue.
    EXPECT_EQ(runs, (std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {7, 2}}));
    EXPECT_FALSE(f.run.prefs.HasKey("OfflineScores_Tournament_9"));
    EXPECT_FALSE(f.run.prefs.HasKey("OfflineScores_Tournament_a_b"));
    EXPECT_EQ(Index(f.run.prefs), (std::vector<std::string>{"OfflineScores_Tournament_4_1",
                                                            "OfflineScores_Tournament_7_2"}));
    EXPECT_EQ(log.Count("Failed to parse tournament key: "), 1u) << "only the one with two parts";

    // An unreadable index is read as empty; the queue is found again once its run is named.
    f.run.prefs.SetString("OfflineScores_KeyIndex", "{broken");
    EXPECT_TRUE(f.store.GetAllOfflineScoreTournaments().empty());
    // Reading by ids builds the key directly and does not need the index; the read also registers
    // the key again, so the next listing finds the run.
    EXPECT_EQ(f.store.GetOfflineScores(4, 1).size(), 1u);
    EXPECT_EQ(f.store.GetAllOfflineScoreTournaments(),
              (std::vector<std::pair<int32_t, int32_t>>{{4, 1}}));

    f.store.CleanupAllOfflineScores();
    EXPECT_FALSE(f.run.prefs.HasKey("OfflineScores_Tournament_4_1"));
    EXPECT_TRUE(log.Contains("Cleaned up all offline tournament scores"));
}

TEST(TournamentDataStore, UnreadableAnswersReadAsNothingAndAreLogged) {
    Fixture f;
    Engine::LogCapture log;
    f.run.prefs.SetString("TournamentBoardResponseKey-12-3", "not json");
    // The read gives nothing, logs one entry and leaves the stored text as it was.
    EXPECT_FALSE(f.store.GetTournamentBoardResponse(12, 3));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].tag, "TournamentDataStoreInternalJson");
    EXPECT_EQ(f.run.prefs.GetString("TournamentBoardResponseKey-12-3"), "not json");

    // Valid JSON that holds null also counts as nothing stored.
    f.run.prefs.SetString("TournamentResponseStoreKey", "null");
    EXPECT_FALSE(f.store.GetTournaments());
    // An object stands where a list belongs. This getter returns the list itself, so its answer to
    // bad content is an empty one.
    f.run.prefs.SetString(QueueKey, R"({"Score":1})");
    EXPECT_TRUE(f.store.GetOfflineScores(12, 3).empty()) << "never null, even when unreadable";
}
