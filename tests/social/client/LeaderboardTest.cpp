/*
 * Exercises one leaderboard object through its start, its cached board and its score changes, with
 * scripted replies and a clock the test can move. Init asks for the player's own row and then for
 * the board. Later reads share the cached board until it is too old, and a refetch serves the
 * queued readers together. The own score is kept locally, changes before the server answers, and
 * is merged into the lists that readers see. Most checks compare rows written as "id:score" or the
 * ordered callback list in the Fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "social/client/Leaderboard.h"
#include "social/client/Social.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSocial::Leaderboard::Leaderboard;
using KestruneSocial::Leaderboard::LeaderboardContainer;
using KestruneSocial::Model::BoardPlayer;
using SocialTest::Api;

namespace {

// The id goes into the JSON unescaped, so it must not contain quotes or backslashes. It doubles as
// the player name, which lets a test tell a server row from one carrying the current player's
// profile.
std::string Row(const char* id, int score) {
    return std::string(R"({"social_id":")") + id + R"(","player_name":")" + id + R"(","score":)" +
           std::to_string(score) + "}";
}

// The next value applies to the global list, while the local one is fixed at 0. Without a third
// argument the local list is empty.
std::string Board(const std::vector<std::string>& global, int64_t next = 0,
                  const std::vector<std::string>& local = {}) {
    auto list = [](const std::vector<std::string>& rows) {
        std::string out = "[";
        // The comma goes before every row but the first, so no rows give "[]" and two rows give
        // "[a,b]".
        for (size_t i = 0; i < rows.size(); ++i)
            out += (i ? "," : "") + rows[i];
        return out + "]";
    };
    return R"({"country":"NL","global":{"next":)" + std::to_string(next) + R"(,"records":)" +
           list(global) + R"(},"local":{"next":0,"records":)" + list(local) + "}}";
}

// Turns rows into text such as "a:90 me:70", so that one comparison covers ids, scores and order.
std::string Ids(const std::vector<BoardPlayer>& rows) {
    std::string out;
    for (const BoardPlayer& row : rows) {
        out +=
            (out.empty() ? "" : " ") + row.socialId.value_or("?") + ":" + std::to_string(row.score);
    }
    return out;
}

// The callbacks made here write to calls through this, so the fixture must outlive the requests it
// starts. The board is held by a shared pointer, which one test releases while a request is still
// open.
struct Fixture {
    SocialTest::Run run;
    std::shared_ptr<Leaderboard> board = std::make_shared<Leaderboard>(7);
    std::vector<std::string> calls;

    // The player "me" with `score` on a board with these global rows.
    void Initialise(int score, const std::vector<std::string>& global, int64_t next = 0) {
        // The stored profile says "Me Now" while the served row says "me", so a name shows which
        // source it came from.
        run.prefs.SetString("SocialDataStorePlayerDataStoreKey",
                            R"({"social_id":"me","player_name":"Me Now"})");
        // Replies are used in the order they are queued, so the own row must come before the
        // board, as Init asks for them in that order.
        run.Answer(200, Row("me", score));
        run.Answer(200, Board(global, next));
        board->Init([this] { calls.push_back("init"); },
                    [this](const std::string& e) { calls.push_back("init error " + e); });
        run.Settle(4);
        // Drops the "init" entry, so each test starts from an empty list.
        calls.clear();
    }
    // Returns what the callback delivers before GetLeaderboard returns, which is the case for a
    // fresh cached board or an immediate error. The callback refers to a local variable, so do not
    // use this when a fetch would be needed. The result points at the board passed to the
    // callback, not at a copy, and is null after an error.
    const LeaderboardContainer* Read() {
        const LeaderboardContainer* got = nullptr;
        board->GetLeaderboard([&](const LeaderboardContainer& c) { got = &c; },
                              [this](const std::string& e) { calls.push_back("error " + e); });
        return got;
    }
    KestruneSocial::GenericResponseOps::ErrorCallback Error(std::string name = "error") {
        return [this, name](const std::string& e) { calls.push_back(name + " " + e); };
    }
};

}  // namespace

TEST(Leaderboard, InitReadsTheOwnRowThenTheBoard) {
    Fixture f;
    f.Initialise(40, {Row("a", 90)}, 1'700'100'000);
    ASSERT_EQ(f.run.SentCount(), 2u);
    EXPECT_EQ(f.run.Sent(0).url, std::string(Api) + "/leaderboard/get_user");
    EXPECT_EQ(f.run.Sent(1).url, std::string(Api) + "/leaderboard/get_board_ext");
    EXPECT_EQ(f.run.Body(0)["leaderboard_id"], 7);
    EXPECT_EQ(f.board->GetNextUnixSeconds(), 1'700'100'000);
    const auto own = f.board->GetBoardPlayer();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->score, 40);
    EXPECT_EQ(own->playerName, "Me Now") << "refreshed from the current player";

    // A second Init on a running board calls neither callback and sends nothing. The log line is
    // its one visible effect, so the request count stays at 2.
    Engine::LogCapture log;
    f.board->Init([&] { f.calls.push_back("again"); }, f.Error());
    EXPECT_TRUE(f.calls.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Multiple init requested"));
    EXPECT_EQ(f.run.SentCount(), 2u);
}

TEST(Leaderboard, FailuresBeforeAndDuringInit) {
    Fixture f;
    Engine::LogCapture log;
    // These three calls fail at once, without a request, so their errors are there before any
    // Settle.
    EXPECT_EQ(f.Read(), nullptr);
    f.board->SetScore(5, nullptr, f.Error("set"));
    f.board->AddScore(5, nullptr, f.Error("add"));
    EXPECT_FALSE(f.board->GetBoardPlayer());
    EXPECT_EQ(f.calls,
              (std::vector<std::string>{"error Leaderboard caching system is not initialized.",
                                        "set Board player not initialized!",
                                        "add Board player not initialized!"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Leaderboard not initialized!"));

    // A failed Init leaves the board able to try again: the same object is initialised once more
    // below.
    f.calls.clear();
    f.run.Fail("Request timeout");
    f.board->Init([&] { f.calls.push_back("init"); }, f.Error("init"));
    f.run.Settle();
    EXPECT_EQ(f.calls, std::vector<std::string>{"init Request timeout"});

    // The own row arrives but the first board read fails: no callback, two lines.
    f.calls.clear();
    log.Clear();
    f.run.Answer(200, Row("me", 1));
    f.run.Fail("Connection refused");
    f.board->Init([&] { f.calls.push_back("init"); }, f.Error("init"));
    f.run.Settle(4);
    EXPECT_TRUE(f.calls.empty());
    // Other layers may log the same failure text, so just the lines with these two tags are
    // counted.
    size_t lines = 0;
    for (const auto& e : log.Entries()) {
        if (e.text.find("Connection refused") != std::string::npos &&
            (e.tag == "Leaderboard" || e.tag == "LeaderboardCache")) {
            ++lines;
        }
    }
    EXPECT_EQ(lines, 2u);
    EXPECT_FALSE(f.board->GetBoardPlayer()) << "still not initialised";
}

TEST(Leaderboard, ReadersShareTheCachedBoardAndOneFetch) {
    Fixture f;
    f.Initialise(10, {Row("a", 90)});
    // The rows were fetched during Init and the clock has not moved, so both reads are answered
    // from the cache and the count stays at the two Init requests.
    const LeaderboardContainer* first = f.Read();
    const LeaderboardContainer* second = f.Read();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "the same board object while fresh";
    EXPECT_EQ(f.run.SentCount(), 2u);

    // After 31 seconds the cached board is no longer fresh, so the next reader starts a new fetch.
    f.run.runtime->Clock().AdvanceSeconds(31);
    // One queued answer has to serve all three readers. They join the fetch that r1 starts and are
    // called in the order they asked.
    f.run.Answer(200, Board({Row("b", 50)}));
    std::vector<std::string> order;
    for (const char* reader : {"r1", "r2", "r3"}) {
        f.board->GetLeaderboard(
            [&order, reader](const LeaderboardContainer& c) {
                order.push_back(std::string(reader) + " " + Ids(c.global->records));
            },
            f.Error());
    }
    EXPECT_EQ(f.run.SentCount(), 3u) << "one request for three readers";
    f.run.Settle();
    EXPECT_EQ(order, (std::vector<std::string>{"r1 b:50", "r2 b:50", "r3 b:50"}));
}

TEST(Leaderboard, AFailedRefetchTellsOnlyTheReaderThatStartedIt) {
    Fixture f;
    f.Initialise(10, {Row("a", 90)});
    f.run.runtime->Clock().AdvanceSeconds(31);
    // This failure belongs to the fetch that "first" starts. "second" joins it and hears nothing
    // yet, neither a board nor an error.
    f.run.Fail("Request timeout");
    f.board->GetLeaderboard([&](const LeaderboardContainer&) { f.calls.push_back("first"); },
                            f.Error("first"));
    f.board->GetLeaderboard([&](const LeaderboardContainer&) { f.calls.push_back("second"); },
                            f.Error("second"));
    f.run.Settle();
    EXPECT_EQ(f.calls, std::vector<std::string>{"first Request timeout"});

    // An HTTP error ends the fetch the same way instead of leaving the cache waiting forever.
    f.run.Answer(500, "{}");
    f.board->GetLeaderboard([&](const LeaderboardContainer&) { f.calls.push_back("third"); },
                            f.Error("third"));
    f.run.Settle();
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_EQ(f.calls[1], "third HTTP/1.1 500");

    f.run.Answer(200, Board({Row("a", 90)}));
    f.board->GetLeaderboard([&](const LeaderboardContainer&) { f.calls.push_back("fourth"); },
                            f.Error("fourth"));
    f.run.Settle();
    // Every reader stays queued through a failure, the ones that started the failed fetches
    // included, and the next good fetch answers them all in the order they asked.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"first Request timeout", "third HTTP/1.1 500",
                                                 "first", "second", "third", "fourth"}));
}

TEST(Leaderboard, TheOwnRowIsMergedIntoEachListAndSorted) {
    // Each case gives the own score, the rows the server sends and the merged result. In the first
    // case the own 50 is under the last row's 60, so the server's me:70 stays. In the second the
    // own 60 is above the last row's 10, so me:10 becomes me:60. A player missing from a list that
    // has rows is not added, as the own 80 shows, but an empty list receives the own row.
    struct Case {
        const char* name;
        int own;
        std::vector<std::string> rows;
        std::string expected;
    };
    const Case cases[] = {
        {"below the last row: unchanged",
         50,
         {Row("a", 90), Row("me", 70), Row("b", 60)},
         "a:90 me:70 b:60"},
        {"at the last row: replaced and resorted",
         60,
         {Row("a", 90), Row("b", 70), Row("me", 10)},
         "a:90 b:70 me:60"},
        {"above all rows: replaced", 95, {Row("a", 90), Row("me", 10)}, "me:95 a:90"},
        {"not in the list: only resorted", 80, {Row("a", 20), Row("b", 40)}, "b:40 a:20"},
        {"empty list: the own row alone", 5, {}, "me:5"},
        {"equal scores keep their order",
         30,
         {Row("c", 30), Row("a", 30), Row("me", 1)},
         "c:30 a:30 me:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Initialise(c.own, c.rows);
        const LeaderboardContainer* board = f.Read();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(Ids(board->global->records), c.expected);
        // The served local list is empty in every case, so it always ends up as the own row alone.
        EXPECT_EQ(Ids(board->local->records), "me:" + std::to_string(c.own));
        for (const BoardPlayer& row : board->global->records) {
            // A merged own row carries the current player's profile; a server row its own.
            if (row.socialId == "me") {
                // The score tells the two kinds of row apart. In the first case me:70 differs from
                // the own 50, so it is the server's row and keeps the name "me".
                EXPECT_EQ(row.playerName, row.score == c.own ? "Me Now" : "me");
            }
        }
    }
}

TEST(Leaderboard, ScoresAreSetOrAddedLocallyFirst) {
    Fixture f;
    f.Initialise(10, {Row("a", 90)});
    std::vector<int> seen;
    auto record = [&](const BoardPlayer& row) { seen.push_back(row.score); };

    // The reply's 999 differs from the 20 being set on purpose: if the server's score were taken
    // over after a set, the check after Settle would show it.
    f.run.Answer(200, Row("me", 999));
    f.board->SetScore(20, record, f.Error());
    EXPECT_EQ(f.board->GetBoardPlayer()->score, 20) << "before the server answers";
    f.run.Settle();
    EXPECT_EQ(f.run.Last().url, std::string(Api) + "/leaderboard/7/score");
    EXPECT_EQ(f.run.LastBody()["operation"], "set");
    EXPECT_EQ(f.run.LastBody()["score"], 20);
    EXPECT_EQ(f.board->GetBoardPlayer()->score, 20) << "a set keeps the local score";

    // An addition works the other way round. The local score goes from 20 to 25 first, then the
    // reply replaces it with 31.
    f.run.Answer(200, Row("me", 31));
    f.board->AddScore(5, record, f.Error());
    f.run.Settle();
    EXPECT_EQ(f.run.LastBody()["operation"], "incr");
    EXPECT_EQ(f.run.LastBody()["score"], 5);
    EXPECT_EQ(f.board->GetBoardPlayer()->score, 31) << "the server's total";
    // The callback saw the local results, 20 and then 20 + 5 = 25, not the 999 and 31 from the
    // replies.
    EXPECT_EQ(seen, (std::vector<int>{20, 25}));

    f.run.Fail("Request timeout");
    f.board->AddScore(4, record, f.Error());
    f.run.Settle();
    // 31 + 4 = 35 remains although the request failed.
    EXPECT_EQ(f.board->GetBoardPlayer()->score, 35) << "a failed change is not undone";
    EXPECT_EQ(f.calls, std::vector<std::string>{"error Request timeout"});
}

TEST(Leaderboard, APeriodicBoardOnlyAcceptsAdditions) {
    Fixture f;
    // The non-zero next time makes this a periodic board. Setting a score is then refused at once
    // and the own score stays 10, while adding 5 still works and gives 15.
    f.Initialise(10, {Row("a", 90)}, 1'700'100'000);
    f.board->SetScore(50, nullptr, f.Error());
    EXPECT_EQ(f.calls,
              std::vector<std::string>{"error Can not set score to scheduled tournament!"});
    EXPECT_EQ(f.board->GetBoardPlayer()->score, 10);
    f.run.Answer(200, Row("me", 15));
    f.board->AddScore(5, nullptr, f.Error());
    f.run.Settle();
    EXPECT_EQ(f.board->GetBoardPlayer()->score, 15);
}

TEST(Leaderboard, RequestsInFlightKeepASharedLeaderboardAlive) {
    Fixture f;
    f.Initialise(10, {Row("a", 90)});
    f.run.Answer(200, Row("me", 12));
    bool answered = false;
    f.board->AddScore(
        2, [&](const BoardPlayer& row) { answered = row.score == 12; }, f.Error());
    // A weak pointer watches the board without keeping it alive. After the reset the open request
    // is what still holds it, and once the reply has been delivered nothing does.
    std::weak_ptr<Leaderboard> weak = f.board;
    f.board.reset();
    EXPECT_FALSE(weak.expired());
    f.run.Settle();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(weak.expired());
}
