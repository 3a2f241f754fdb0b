/*
 * Tests the tournament manager, its refresh loop and the runs and results it hands out, against a
 * server played by RoutedTransport. The manager sends chains of requests in its own order, so the
 * tests give each path a reply that stands until it is replaced, then let simulated time pass and
 * look at the paths sent. Changing a reply and running a refresh period is how a test changes the
 * state of the server. The Fixture counts update events and collects callbacks as text, and many
 * checks depend on the order of the two.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "sdk/services/HttpModule.h"
#include "social/client/TournamentDataStore.h"
#include "social/client/TournamentManager.h"
#include "social/client/TournamentManagerService.h"
#include "tests/social/client/RoutedTransport.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSocial::Tournament::Tournament;
using KestruneSocial::Tournament::TournamentDataStore;
using KestruneSocial::Tournament::TournamentManager;
using KestruneSocial::Tournament::TournamentResult;
using KestruneSocial::Tournament::TournamentState;
using TestSupport::FakeHttpTransport;

namespace {

// In seconds, and 100'000'000 later than the 1'700'000'000 at which Run starts the local clock, so
// code that took local time for server time would be far off.
constexpr int64_t ServerNow = 1'800'000'000;

// The default dates put ServerNow in the middle of a 2000 s window, so a run is neither over nor
// close to its end unless a test asks for it. State 1 is running, 2 is completed and 0 is not
// running.
std::string RunJson(int id, int schedule, int state, int64_t end = ServerNow + 1000,
                    int64_t start = ServerNow - 1000) {
    return nlohmann::json{{"id", id},
                          {"schedule_id", schedule},
                          {"start_date", start},
                          {"end_date", end},
                          {"state", state}}
        .dump();
}

// Joins the entries with commas between them only, so no runs give
// {"server_time":1800000000,"tournaments":[]}. Lists of current runs and of finished ones share
// this shape.
std::string List(const std::vector<std::string>& runs, int64_t serverTime = ServerNow) {
    std::string out = "[";
    for (size_t i = 0; i < runs.size(); ++i)
        out += (i ? "," : "") + runs[i];
    return R"({"server_time":)" + std::to_string(serverTime) + R"(,"tournaments":)" + out + "]}";
}

// Puts the routed transport in place of the one Run installed. Tests therefore script and inspect
// through routes; the Answer, Fail and Sent members of run address the replaced transport and are
// not for use here.
struct Fixture {
    SocialTest::Run run;
    SocialTest::RoutedTransport* routes = nullptr;
    int updates = 0;
    std::vector<std::string> calls;

    Fixture() {
        auto transport = std::make_unique<SocialTest::RoutedTransport>(SocialTest::Api);
        // Kept as a plain pointer before ownership moves to the HTTP module in the next statement.
        routes = transport.get();
        KestruneSDK::HttpModule::Install(*run.runtime, std::move(transport));
        TournamentManager::OnTournamentsUpdated().Subscribe([this] { ++updates; });
    }

    void Answer(const std::string& path, int status, const std::string& body) {
        routes->Route(path, FakeHttpTransport::Status(status, body));
    }
    void Listed(const std::vector<std::string>& runs, int64_t serverTime = ServerNow) {
        Answer("/tournament/all", 200, List(runs, serverTime));
    }
    // Takes the raw array, since a joined entry is a pair of tournament_id and schedule_id and
    // both have to match a listed run.
    void Joined(const std::string& idsJson) {
        Answer("/tournament/mine", 200, R"({"tournaments":)" + idsJson + "}");
    }
    void Finished(const std::vector<std::string>& runs) {
        Answer("/tournament/result", 200, List(runs));
    }
    // Routes a failure for each path instead of removing the routes: a path without a reply would
    // leave its request open and its callback waiting, while a failure completes it.
    void Offline() {
        for (const char* path : {"/tournament/all", "/tournament/mine", "/tournament/result",
                                 "/tournament/get_board", "/tournament/score", "/tournament/scores",
                                 "/tournament/join", "/tournament/result/claim"}) {
            routes->Route(path,
                          FakeHttpTransport::Failure(FakeHttpTransport::Result::ConnectionError,
                                                     "Could not resolve host"));
        }
    }

    // Init with one running run 1 (joined) and nothing finished.
    void Start() {
        Listed({RunJson(1, 1, 1)});
        Joined(R"([{"tournament_id":1,"schedule_id":1}])");
        Finished({});
        Answer("/tournament/get_board", 200, R"({"board_players":[]})");
        TournamentManager::Init([this] { calls.push_back("initialized"); });
        run.Settle(4);
        // Clears what Init caused, so a test sees only its own traffic and callbacks. The updates
        // count needs no reset, as Init raises no update event.
        routes->ClearSent();
        calls.clear();
    }
    // A refresh period, then the frames its chain of reads needs.
    void Refresh(double seconds = 30) {
        // The time makes the loop's next fetch due; the extra frames let the reads that depend on
        // its answer follow one another.
        run.runtime->RunSeconds(seconds);
        run.Settle(6);
    }
    // Null until Init has completed with run 1 in the list.
    std::shared_ptr<Tournament> First() { return TournamentManager::GetTournamentById(1); }
    std::function<void(const std::string&)> Error() {
        return [this](const std::string& e) { calls.push_back("error " + e); };
    }
};

}  // namespace

// Init reads the list, the joined runs, the results and the board of the joined run, and calls
// back once all are in. The update event is for later changes, so it stays at 0 here.
TEST(TournamentManager, InitFetchesOnceAndTellsOnlyItsCaller) {
    Fixture f;
    f.Listed({RunJson(1, 1, 1), RunJson(2, 5, 0)});
    f.Joined(R"([{"tournament_id":1,"schedule_id":1}])");
    f.Finished({RunJson(7, 3, 2)});
    f.Answer("/tournament/get_board", 200, R"({"board_players":[{"social_id":"a","score":3}]})");
    TournamentManager::Init([&] { f.calls.push_back("initialized"); });
    f.run.Settle(4);
    EXPECT_EQ(f.calls, std::vector<std::string>{"initialized"});
    EXPECT_EQ(f.updates, 0);
    const std::vector<std::string> firstPaths = {"/tournament/all", "/tournament/mine",
                                                 "/tournament/result", "/tournament/get_board"};
    auto paths = f.routes->Paths();
    // The comparison below slices the first four paths, which needs at least four of them.
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 4), firstPaths);
    EXPECT_EQ(paths.size(), 5u) << "the refresh loop's first fetch follows at once";
    EXPECT_EQ(paths.back(), "/tournament/all");

    auto runs = TournamentManager::GetTournaments();
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 2u);
    // Run 1 is joined because both id and schedule match the joined entry; run 2 isn't named
    // there.
    EXPECT_TRUE((*runs)[0]->HasJoined);
    EXPECT_FALSE((*runs)[1]->HasJoined);
    EXPECT_TRUE(TournamentDataStore::Instance().GetTournamentBoardResponse(1, 1))
        << "the joined run's board is stored";
    ASSERT_TRUE(TournamentManager::GetTournamentResultById(7));
    EXPECT_EQ(TournamentManager::GetServerTime(), ServerNow);
}

// The second Init comes while the first is still reading and the third after it has finished.
// Every caller gets its callback, but the reads and the loop belong to the first call alone.
TEST(TournamentManager, ALaterInitStartsNoSecondLoopAndIsAnsweredByTheFirst) {
    Fixture f;
    f.Listed({RunJson(1, 1, 1)});
    f.Joined("[]");
    f.Finished({});
    Engine::LogCapture log;
    TournamentManager::Init([&] { f.calls.push_back("first"); });
    TournamentManager::Init([&] { f.calls.push_back("second"); });
    f.run.Settle(4);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"first", "second"}));
    TournamentManager::Init([&] { f.calls.push_back("third"); });
    EXPECT_EQ(f.calls.back(), "third") << "answered at once after the first completed";
    EXPECT_EQ(log.Count("TournamentManager.Init was already called"), 2u);

    f.routes->ClearSent();
    // The loop's first fetch was cleared just above, so in 59 s only the one at about 30 s falls
    // due; the next would come at about 60 s. A second loop would make it two.
    f.run.runtime->RunSeconds(59);
    size_t lists = 0;
    for (const std::string& path : f.routes->Paths())
        lists += path == "/tournament/all";
    EXPECT_EQ(lists, 1u) << "one refresh loop, every 30 s";
    EXPECT_EQ(f.calls.size(), 3u);
}

// The lookups return null and log once each, so a caller can tell an uninitialised manager from an
// unknown id only by the log. The server clock has no server time to start from yet and counts
// from zero.
TEST(TournamentManager, LookupsBeforeInitAnswerNothing) {
    Fixture f;
    Engine::LogCapture log;
    EXPECT_FALSE(TournamentManager::GetTournaments());
    EXPECT_EQ(TournamentManager::GetTournamentById(1), nullptr);
    EXPECT_EQ(TournamentManager::GetTournamentResultById(1), nullptr);
    EXPECT_EQ(log.Count("TournamentManager is not initialized."), 3u);
    f.run.runtime->RunSeconds(2);
    EXPECT_EQ(TournamentManager::GetServerTime(), 2) << "real seconds since start-up";
}

// Callers may hold a run across refreshes, so changes are written into the existing object. The
// steps build on each other: an unchanged list, a changed run with a new one beside it, a new
// schedule, and a run that disappears.
TEST(TournamentManager, RefreshesMergeIntoTheRunsAlreadyHeld) {
    Fixture f;
    f.Start();
    std::shared_ptr<Tournament> first = f.First();
    ASSERT_TRUE(first);

    // The same list: only the clock moves.
    f.Listed({RunJson(1, 1, 1)}, ServerNow + 30);
    // With nothing changed, the list is the only read of this period and no event is raised. The
    // simulated time after the reply is under a second, so the clock reads exactly the new server
    // time.
    f.Refresh();
    EXPECT_EQ(f.routes->Paths(), std::vector<std::string>{"/tournament/all"});
    EXPECT_EQ(f.updates, 0);
    EXPECT_EQ(TournamentManager::GetServerTime(), ServerNow + 30);

    // A new run and a changed one: the other reads follow, and the held object is kept.
    f.routes->ClearSent();
    f.Listed({RunJson(1, 1, 1, ServerNow + 5000), RunJson(2, 1, 0)}, ServerNow + 60);
    f.Refresh();
    EXPECT_EQ(f.routes->Paths(),
              (std::vector<std::string>{"/tournament/all", "/tournament/mine", "/tournament/result",
                                        "/tournament/get_board"}));
    EXPECT_EQ(f.updates, 1);
    // Compares the pointers, not the contents: the later end date must appear in the object the
    // test has held since the start.
    EXPECT_EQ(f.First(), first);
    EXPECT_EQ(first->EndTime(), ServerNow + 5000);
    EXPECT_TRUE(first->HasJoined);

    // Run 1 under a new schedule: the same object with new dates, no longer joined until the
    // joined runs name it.
    f.Listed({RunJson(1, 2, 1, ServerNow + 9000), RunJson(2, 1, 0)}, ServerNow + 90);
    // A join counts for a pair of id and schedule. The joined runs are read again and still say
    // schedule 1, while the run is now on schedule 2, so the flag drops.
    f.Refresh();
    EXPECT_EQ(f.First(), first);
    EXPECT_EQ(first->TournamentData.scheduleID, 2);
    EXPECT_FALSE(first->HasJoined) << "the joined runs still name schedule 1";

    // Run 2 leaves the list: whoever holds it sees it completed.
    std::shared_ptr<Tournament> second = TournamentManager::GetTournamentById(2);
    f.Listed({RunJson(1, 2, 1, ServerNow + 9000)}, ServerNow + 120);
    f.Refresh();
    EXPECT_EQ(second->TournamentData.tournamentState, TournamentState::Completed);
    EXPECT_EQ(TournamentManager::GetTournamentById(2), nullptr);
    EXPECT_EQ(TournamentManager::GetTournaments()->size(), 1u);
    // Three of the four lists brought a change: the new end date, the new schedule and the missing
    // run. The first one moved only the clock and adds nothing.
    EXPECT_EQ(f.updates, 3);
}

// The length of the wait can't be read directly, so it is inferred from how many list requests
// fall within a known time.
TEST(TournamentManager, TheLoopWaitsLessWhileARunIsAboutToEnd) {
    Fixture f;
    f.Start();
    auto fetchesWithin = [&](double seconds) {
        f.routes->ClearSent();
        f.run.runtime->RunSeconds(seconds);
        size_t n = 0;
        for (const std::string& path : f.routes->Paths())
            n += path == "/tournament/all";
        return n;
    };
    EXPECT_EQ(fetchesWithin(59), 1u) << "every 30 s by default";
    // Now the run ends 20 s after the server time: once the held picture has it, every 5 s.
    f.Listed({RunJson(1, 1, 1, ServerNow + 20)});
    // One period brings in the new end date; the second covers a wait that may have been chosen
    // before it was held. Each reply also sets the server clock back to ServerNow, so the end
    // stays 20 s ahead however long this runs.
    f.Refresh();
    f.Refresh();
    // At 5 s a wait, 15 s hold three fetches; at 30 s there would be one at most.
    EXPECT_EQ(fetchesWithin(15), 3u);
    // Past its end it no longer counts as ending soon.
    f.Listed({RunJson(1, 1, 1, ServerNow + 20)}, ServerNow + 25);
    f.Refresh(5);
    f.Refresh(5);
    // The server time is now 25 s past ServerNow and the end was at 20, so the wait is 30 s again
    // and 15 s pass without a fetch.
    EXPECT_EQ(fetchesWithin(15), 0u);
}

// All three queues are gone after Init, but for different reasons: the score of running run 1 is
// sent, while those of completed run 2 and unlisted run 3 are dropped, since they can no longer
// count.
TEST(TournamentManager, QueuedScoresAreUploadedOnlyForRunsStillRunning) {
    Fixture f;
    TournamentDataStore& store = TournamentDataStore::Instance();
    // Saved before Init, as if left by an earlier session, so that the first read of the list has
    // to deal with them.
    store.SaveOfflineScore(1, 1, 10);  // running
    store.SaveOfflineScore(2, 1, 20);  // completed
    store.SaveOfflineScore(3, 1, 30);  // not listed
    f.Answer("/tournament/scores", 200, R"({"added_score":10})");
    f.Listed({RunJson(1, 1, 1), RunJson(2, 1, 2)});
    f.Joined("[]");
    f.Finished({});
    // Init accepts a missing callback.
    TournamentManager::Init(nullptr);
    f.run.Settle(4);
    EXPECT_FALSE(f.run.prefs.HasKey("OfflineScores_Tournament_1_1")) << "uploaded";
    EXPECT_FALSE(f.run.prefs.HasKey("OfflineScores_Tournament_2_1"));
    EXPECT_FALSE(f.run.prefs.HasKey("OfflineScores_Tournament_3_1"));
    size_t uploads = 0;
    for (const auto& sent : f.routes->SentRequests()) {
        if (sent.url.ends_with("/tournament/scores")) {
            ++uploads;
            // An upload for run 2 or 3 would fail here, even if the total were still one.
            EXPECT_EQ(nlohmann::json::parse(*sent.body)["tournament_id"], 1);
        }
    }
    EXPECT_EQ(uploads, 1u);
}

// One id can have finished under several schedules. Run 7 is listed with 3 and 5, and a lookup by
// id gives the one with 5.
TEST(TournamentManager, ResultsAreFoundByTheirLatestScheduleAndKeptAcrossReads) {
    Fixture f;
    f.Listed({RunJson(9, 1, 1)});
    f.Joined("[]");
    f.Finished({RunJson(7, 3, 2), RunJson(7, 5, 2), RunJson(8, 1, 2)});
    TournamentManager::Init(nullptr);
    f.run.Settle(4);
    std::shared_ptr<TournamentResult> latest = TournamentManager::GetTournamentResultById(7);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->TournamentData.scheduleID, 5);

    // A claim re-reads the results; the object of a pair still listed is kept.
    f.Answer("/tournament/result/claim", 200, "{}");
    // Set after Init, so this shorter list is first seen when the claim reads the results again:
    // the pair 7 and 5 stays and run 8 drops out.
    f.Finished({RunJson(7, 5, 2)});
    // Notes the update count at the moment of the callback. It is still 0 there and 1 after the
    // frames, so the claimer is told before the event goes out.
    latest->Claim([&] { f.calls.push_back("claimed, updates " + std::to_string(f.updates)); },
                  f.Error());
    f.run.Settle(4);
    EXPECT_EQ(f.calls, std::vector<std::string>{"claimed, updates 0"});
    EXPECT_EQ(f.updates, 1);
    EXPECT_EQ(TournamentManager::GetTournamentResultById(7), latest);
    EXPECT_EQ(TournamentManager::GetTournamentResultById(8), nullptr);
}

// Joining is checked against the state held by the client first, so run 2 is refused inside the
// call and sends nothing. For run 1 the event comes first, then the caller's callback.
TEST(Tournament, JoinOnlyARunningRunAndTellTheServiceAfterwards) {
    Fixture f;
    f.Listed({RunJson(1, 1, 1), RunJson(2, 1, 0)});
    f.Joined("[]");
    f.Finished({});
    TournamentManager::Init(nullptr);
    f.run.Settle(4);
    f.routes->ClearSent();

    TournamentManager::GetTournamentById(2)->Join(nullptr, f.Error());
    EXPECT_EQ(f.calls, std::vector<std::string>{"error Tournament is not in a running state."});
    EXPECT_TRUE(f.routes->Paths().empty());

    f.calls.clear();
    std::shared_ptr<Tournament> run = f.First();
    f.Answer("/tournament/join", 200, R"({"board_players":[{"social_id":"x","score":1}]})");
    // The server now names the run as joined, as it would after a real join; with the old empty
    // array the re-read would contradict the join.
    f.Joined(R"([{"tournament_id":1,"schedule_id":1}])");
    f.Answer("/tournament/get_board", 200, R"({"board_players":[]})");
    // The subscription is kept so that it can be removed below: the event is static, while the
    // callback refers to the local fixture.
    auto joined =
        Tournament::OnTournamentJoined().Subscribe([&] { f.calls.push_back("joined event"); });
    run->Join(
        [&](const Tournament::Rows& rows) {
            f.calls.push_back("joined with " + std::to_string(rows.size()));
        },
        f.Error(), 4);
    f.run.Settle(4);
    Tournament::OnTournamentJoined().Unsubscribe(joined);
    // The one row comes from the reply to the join itself; the board read afterwards is empty and
    // would have given 0.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"joined event", "joined with 1"}));
    EXPECT_TRUE(run->HasJoined);
    EXPECT_EQ(f.updates, 1) << "the service re-read the joined runs";
    // Only the joined runs and the board are read again; the lists of current and finished runs
    // are left alone.
    EXPECT_EQ(f.routes->Paths(), (std::vector<std::string>{"/tournament/join", "/tournament/mine",
                                                           "/tournament/get_board"}));
    EXPECT_EQ(nlohmann::json::parse(*f.routes->SentRequests()[0].body)["segment_id"], 4);
}

// Follows a score through three cases: offline it is kept and counted, after the end it is
// refused, and without a join it isn't tried. In the two refusals the queue for the run is emptied
// as well, as its scores can't be placed any more.
TEST(Tournament, ScoresNeedAJoinedRunningRunAndShowOnTheStoredBoardAtOnce) {
    Fixture f;
    // Must be stored before the client first reads its player: the id "me" decides which board row
    // the score is added to.
    f.run.prefs.SetString("SocialDataStorePlayerDataStoreKey", R"({"social_id":"me"})");
    f.Start();
    std::shared_ptr<Tournament> run = f.First();
    TournamentDataStore& store = TournamentDataStore::Instance();
    KestruneSocial::Tournament::Model::TournamentBoardResponse board;
    board.boardPlayers.resize(2);
    board.boardPlayers[0].socialId = "x";
    board.boardPlayers[0].score = 50;
    board.boardPlayers[1].socialId = "me";
    board.boardPlayers[1].score = 10;
    // Replaces the empty board stored during Start, so that there is a row of the player's own to
    // raise.
    store.SetTournamentBoardResponse(1, 1, board);
    auto myScore = [&] {
        const auto stored = store.GetTournamentBoardResponse(1, 1);
        for (const auto& row : stored->boardPlayers) {
            if (row.socialId == "me")
                return row.score;
        }
        // No row for the player; the value can't be mistaken for a score used in this test.
        return -1;
    };

    f.Offline();
    // The upload fails, yet the caller gets success: the score is queued for later and the stored
    // row goes from 10 to 110 at once.
    run->AddScore(
        100, [&] { f.calls.push_back("added"); }, f.Error());
    f.run.Settle(4);
    EXPECT_EQ(f.calls, std::vector<std::string>{"added"});
    EXPECT_EQ(myScore(), 110);
    ASSERT_EQ(store.GetOfflineScores(1, 1).size(), 1u);
    EXPECT_EQ(store.GetOfflineScores(1, 1)[0].Score, 100);

    f.calls.clear();
    f.Answer("/tournament/score", 4003, "");
    // Status 4003 is reported as an ended tournament. The new 5 isn't added, so the row stays at
    // 110, and the 100 still queued from before is discarded.
    run->AddScore(
        5, [&] { f.calls.push_back("added"); }, f.Error());
    f.run.Settle(4);
    EXPECT_EQ(f.calls, std::vector<std::string>{"error Tournament has ended"});
    EXPECT_EQ(myScore(), 110);
    EXPECT_TRUE(store.GetOfflineScores(1, 1).empty());

    // A run the player has not joined refuses, and its queue goes too.
    f.calls.clear();
    store.SaveOfflineScore(1, 1, 9);
    run->HasJoined = false;
    // No frames are run: the refusal and the removal of the queue both happen inside the call.
    run->AddScore(
        5, [&] { f.calls.push_back("added"); }, f.Error());
    EXPECT_EQ(f.calls, std::vector<std::string>{"error Cannot add score to this tournament."});
    EXPECT_FALSE(f.run.prefs.HasKey("OfflineScores_Tournament_1_1"));
    run->AddMatch({}, nullptr, f.Error());
    EXPECT_EQ(f.calls.back(), "error Cannot add match to this tournament.");
}

// Measures against the server clock, read once into now and then left fixed while simulated time
// goes on.
TEST(Tournament, RemainingSecondsFollowTheEstimatedServerClock) {
    Fixture f;
    f.Start();
    const int64_t now = TournamentManager::GetServerTime();
    // Builds runs the manager doesn't hold, so a result depends only on the given state and dates
    // and on the clock.
    auto make = [&](TournamentState state, int64_t start, int64_t end) {
        KestruneSocial::Tournament::TournamentData data;
        data.tournamentState = state;
        data.startDateUnix = start;
        data.endDateUnix = end;
        return Tournament(data).GetRemainingSeconds();
    };
    // A running run counts down to its end and a pending one to its start, hence 90 and 40. A run
    // past its end gives 0 rather than -1, and a completed one gives 0 even with its end still
    // ahead.
    EXPECT_EQ(make(TournamentState::Running, now - 10, now + 90), 90);
    EXPECT_EQ(make(TournamentState::Pending, now + 40, now + 90), 40);
    EXPECT_EQ(make(TournamentState::Running, now - 10, now - 1), 0);
    EXPECT_EQ(make(TournamentState::Completed, now - 10, now + 90), 0);
    f.run.runtime->RunSeconds(10);
    // The end is still now + 90 while the clock has moved on 10 s without a refresh, which leaves
    // 80.
    EXPECT_EQ(make(TournamentState::Running, now - 10, now + 90), 80);
}

// The state is checked before anything is sent, so neither Init nor a route is needed and the
// error arrives inside the call.
TEST(TournamentResult, OnlyACompletedRunCanBeClaimed) {
    Fixture f;
    KestruneSocial::Tournament::TournamentData data;
    data.tournamentID = 7;
    data.tournamentState = TournamentState::Running;
    TournamentResult result(data);
    result.Claim([&] { f.calls.push_back("claimed"); }, f.Error());
    EXPECT_EQ(f.calls, std::vector<std::string>{"error Tournament is not completed."});
    EXPECT_TRUE(f.routes->Paths().empty());
}

// Reaching the host isn't enough: the 503 is a reply too, but counts as offline.
TEST(TournamentManager, IsOnlyOnlineWhenTheHostAnswers) {
    Fixture f;
    std::vector<bool> answers;
    // The host alone doesn't start with the transport's base, which includes the proxy path, so
    // the route is keyed by the whole URL.
    f.routes->Route("https://api.social.test", FakeHttpTransport::Status(200, "ok"));
    TournamentManager::IsOnline([&](bool online) { answers.push_back(online); });
    f.run.Settle();
    f.routes->Route("https://api.social.test", FakeHttpTransport::Status(503, "down"));
    TournamentManager::IsOnline([&](bool online) { answers.push_back(online); });
    f.run.Settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}
