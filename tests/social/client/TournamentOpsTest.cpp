/*
 * Drives TournamentOps, and one call of TournamentManagerOps, against scripted HTTP answers and
 * checks which callback fires and what was sent. In most tests an answer or failure is scripted
 * first, then the operation is started as a routine, and the run is settled before anything is
 * checked. Callbacks append short texts to one list in the fixture, so comparing that list shows
 * both which callback ran and that no other did. The remaining tests cover how joined runs are
 * read and written as JSON, and the health check, which is called directly instead of as a
 * routine.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "sdk/services/WebRequest.h"
#include "social/client/SocialJson.h"
#include "social/client/TournamentManagerOps.h"
#include "social/client/TournamentOps.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSDK::GenericResponse;
using KestruneSocial::Tournament::MyTournamentsResponse;
using KestruneSocial::Tournament::Network::TournamentOps;
using namespace KestruneSocial::Tournament::Model;
using SocialTest::Api;

namespace {

struct Fixture {
    SocialTest::Run run;
    TournamentOps ops;
    std::vector<std::string> calls;

    // Builds a success callback that records the status code and a summary of the payload: "no
    // data" when the response holds none, the describer's text when one is given, otherwise plain
    // "data". The describer is captured by copy because the callback runs after this method has
    // returned; the fixture is captured by pointer and must outlive the call.
    template <typename T>
    TournamentOps::Callback<T> Response(std::function<std::string(const T&)> describe = nullptr) {
        return [this, describe](const GenericResponse<T>& r) {
            std::string data = !r.data ? "no data" : describe ? describe(*r.data) : "data";
            calls.push_back("response " + std::to_string(r.responseCode) + " " + data);
        };
    }
    TournamentOps::ErrorCallback Error() {
        return [this](const std::string& e) { calls.push_back("error " + e); };
    }
    TournamentOps::RequestCallback Failed() {
        return [this](const KestruneSDK::WebRequest& r) {
            calls.push_back("failed " + std::to_string(r.ResponseCode()));
        };
    }
    // Settles the run before returning, so a test can read the recorded calls and the sent
    // requests on the next line.
    void Start(Engine::Routine routine) {
        run.core->StartRoutine(std::move(routine));
        run.Settle();
    }
};

// Joins the ids without a separator, so rows "a" and "b" give "ab" and one comparison covers both
// their number and their order. A row without an id shows up as "?".
std::string Rows(const TournamentBoardResponse& board) {
    std::string out;
    for (const auto& row : board.boardPlayers)
        out += row.socialId.value_or("?");
    return out;
}

}  // namespace

TEST(TournamentOps, TheCommonFormPassesBothSuccessesAndFoldsErrorsIntoText) {
    Fixture f;
    struct Case {
        int status;
        const char* body;
        std::string expected;
    };
    // Both 200 and 201 reach the response callback, and a 200 with an empty body still counts as a
    // success, just without data. A 204 goes to the error callback with an empty text. For other
    // failures the text is built from the body, so error_code 5 with msg "x" becomes "Error 5: x",
    // while an empty 500 gives code 0 and a fixed message.
    const Case cases[] = {
        {200, R"({"board_players":[{"social_id":"a"},{"social_id":"b"}]})", "response 200 ab"},
        {201, R"({"board_players":[{"social_id":"c"}]})", "response 201 c"},
        {200, "", "response 200 no data"},
        {204, "", "error "},
        {409, R"({"error_code":5,"msg":"x"})", "error Error 5: x"},
        {500, "", "error Error 0: Error code is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The fixture is shared by all cases, so the list is emptied to keep one case's callback
        // out of the next comparison.
        f.calls.clear();
        f.run.Answer(c.status, c.body);
        f.Start(f.ops.GetBoard(12, 3, f.Response<TournamentBoardResponse>(Rows), f.Error()));
        EXPECT_EQ(f.calls, std::vector<std::string>{c.expected});
    }
    EXPECT_EQ(f.run.Last().url, std::string(Api) + "/tournament/get_board");
    EXPECT_EQ(f.run.Last().timeout, 30);
    EXPECT_EQ(f.run.LastBody()["tournament_id"], 12);
    EXPECT_EQ(f.run.LastBody()["schedule_id"], 3);

    f.calls.clear();
    // A failure below HTTP has no status or body to format, so the error callback gets the
    // transport's text unchanged, without an "Error n:" prefix.
    f.run.Fail("Request timeout");
    f.Start(f.ops.ClaimTournament(1, 2, f.Response<TournamentFinishResponse>(), f.Error()));
    EXPECT_EQ(f.calls, std::vector<std::string>{"error Request timeout"});
    EXPECT_EQ(f.run.Last().url, std::string(Api) + "/tournament/result/claim");
}

// Unlike the common form, this one takes a third callback that receives the web request itself. A
// 4004 lands there with its code intact and the error callback stays silent, even though the body
// carries an error code and a message.
TEST(TournamentOps, TheDirectFormHandsOverWhatTheNetworkManagerGot) {
    Fixture f;
    // Sets the common time-out to 7 so that it differs from the 5 handed to AddScore; the check on
    // the first request can then tell which of the two was used.
    f.run.Remote({{"tournament_base_timeout", "7"}});
    f.run.Answer(4004, R"({"error_code":1,"msg":"over"})");
    f.Start(f.ops.AddScore(50, 12, 3, 5, f.Response<TournamentAddScoreResponse>(), f.Error(),
                           f.Failed()));
    f.run.Answer(200, "");
    f.Start(f.ops.AddScore(50, 12, 3, 5, f.Response<TournamentAddScoreResponse>(), f.Error(),
                           f.Failed()));
    f.run.Answer(202, R"({"added_score":9})");
    // Each entry is score, date and online flag in that order, as the check of player_scores
    // shows: {1, 100, false} is sent as score 1, date 100, online false.
    f.Start(f.ops.AddScores(12, 3, {{1, 100, false}, {2, 200, false}}, 4,
                            f.Response<TournamentBulkAddScoresResponse>(
                                [](const auto& r) { return std::to_string(r.addedScore); }),
                            f.Error(), f.Failed()));
    EXPECT_EQ(f.calls,
              (std::vector<std::string>{"failed 4004", "response 200 no data", "response 202 9"}));
    const nlohmann::json single = f.run.Body(0);
    EXPECT_EQ(f.run.Sent(0).url, std::string(Api) + "/tournament/score");
    EXPECT_EQ(f.run.Sent(0).timeout, 5) << "the caller's time-out, not the common one";
    EXPECT_EQ(single["score"], 50);
    // The caller passes no online flag for a single score; the operation adds it as true. Bulk
    // entries carry their own flag instead.
    EXPECT_EQ(single["online"], true);
    const nlohmann::json bulk = f.run.Body(2);
    EXPECT_EQ(f.run.Sent(2).url, std::string(Api) + "/tournament/scores");
    EXPECT_EQ(bulk["player_scores"],
              nlohmann::json::parse(R"([{"score":1,"date":100,"online":false},)"
                                    R"({"score":2,"date":200,"online":false}])"));

    // The initial configuration gives no HTTP-error callback; the error still ends the call
    // rather than leaving it unanswered.
    f.calls.clear();
    f.run.Answer(500, "{}");
    KestruneSocial::Tournament::Network::TournamentManagerOps managerOps;
    f.Start(managerOps.GetTournamentInitialConfig(
        [&](GenericResponse<TournamentInitResponse>) { f.calls.push_back("response"); },
        f.Error()));
    EXPECT_EQ(f.run.Last().url, std::string(Api) + "/tournament/init");
    EXPECT_EQ(f.calls, std::vector<std::string>{"error HTTP/1.1 500"});
}

TEST(TournamentOps, MatchesTravelAsABareList) {
    Fixture f;
    // Adds the first game id only when there is a match, since m[0] on an empty vector is
    // undefined behaviour.
    auto count = [](const TournamentOps::Matches& m) {
        return std::to_string(m.size()) + (m.empty() ? "" : " game " + std::to_string(m[0].GameId));
    };
    f.run.Answer(200, R"([{"game_id":1,"score_updates":[],"metadata":"m","created_at":"t"}])");
    f.Start(f.ops.ListMatches(12, 3, f.Response<TournamentOps::Matches>(count), f.Error()));
    // An object wrapping the list is not unpacked and not taken for an empty list: the parser's
    // type error is caught and ends the call through the error callback.
    f.run.Answer(200, R"({"matches":[]})");
    f.Start(f.ops.ListMatches(12, 3, f.Response<TournamentOps::Matches>(count), f.Error()));
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_EQ(f.calls[0], "response 200 1 game 1");
    // rfind with start position 0 is a prefix test. Only the beginning of the library's message is
    // pinned, so the rest of its wording may vary.
    EXPECT_EQ(f.calls[1].rfind("error [json.exception.type_error", 0), 0u) << f.calls[1];

    f.calls.clear();
    f.run.Answer(200, "[1, 2]");
    f.Start(f.ops.AddMatch(12, 3, std::nullopt, f.Response<nlohmann::json>(), f.Error()));
    EXPECT_EQ(f.calls, std::vector<std::string>{"response 200 data"}) << "any JSON will do";
    // Leaving the updates out still sends the field, as an empty array and not as null.
    EXPECT_EQ(f.run.LastBody()["score_updates"], nlohmann::json::array());
    f.Start(f.ops.AddMatch(12, 3, std::vector<ScoreUpdate>{{"s-1", 4}},
                           f.Response<nlohmann::json>(), f.Error()));
    EXPECT_EQ(f.run.LastBody()["score_updates"],
              nlohmann::json::parse(R"([{"social_id":"s-1","score":4}])"));
}

TEST(TournamentOps, BodiesCarryTheirEnvelopes) {
    Fixture f;
    // The callbacks may be null here, as only the request bodies are of interest.
    f.Start(f.ops.GetTournaments(nullptr, nullptr));
    f.Start(f.ops.JoinTournament(12, 3, 2, nullptr, nullptr));
    const std::string general = *f.run.Sent(0).body;
    const nlohmann::json list = f.run.Body(0);
    EXPECT_EQ(f.run.Sent(0).url, std::string(Api) + "/tournament/all");
    // The same user id travels under two names, and both must match the id the core holds.
    EXPECT_EQ(list["kestrune_id"], list["user_id"]);
    EXPECT_EQ(list["kestrune_id"], f.run.core->userId);
    EXPECT_FALSE(list.contains("request_id"));
    // Searches the raw text because parsing would hide a key written twice: the parsed object
    // keeps a single value per name. First and last position being equal means one occurrence, and
    // the lookups above already show that the key exists.
    EXPECT_EQ(general.find("\"kestrune_id\""), general.rfind("\"kestrune_id\""))
        << "written once: " << general;
    const nlohmann::json join = f.run.Body(1);
    EXPECT_TRUE(join.contains("request_id"));
    EXPECT_EQ(join["segment_id"], 2);
    EXPECT_EQ(join["tournament_id"], 12);
}

// Either "id" or "tournament_id" is accepted on reading, but "tournament_id" is what gets written,
// so a read followed by a write normalises the name. The comparison is on exact text and therefore
// fixes the field order too.
TEST(TournamentModels, JoinedRunsAreReadUnderEitherNameAndWrittenUnderOne) {
    auto mine = KestruneSocial::Json::FromText<MyTournamentsResponse>(
        R"({"tournaments":[{"id":4,"schedule_id":2.0},{"tournament_id":5,"schedule_id":1}]})");
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->myTournamentIds.size(), 2u);
    EXPECT_EQ(mine->myTournamentIds[0].tournamentId, 4);
    EXPECT_EQ(mine->myTournamentIds[1].tournamentId, 5);
    EXPECT_EQ(mine->myTournamentIds[0].scheduleId, 2) << "a whole number written as 2.0";
    EXPECT_EQ(KestruneSocial::Json::ToText(*mine),
              R"({"tournaments":[{"tournament_id":4,"schedule_id":2},)"
              R"({"tournament_id":5,"schedule_id":1}]})");

    // Fractions, out-of-range numbers and texts where numbers belong fail the read.
    for (const char* bad :
         {R"({"tournaments":[{"id":4.5}]})", R"({"tournaments":[{"id":4294967296}]})",
          R"({"tournaments":[{"id":"4"}]})"}) {
        // 4294967296 is 2 to the 32nd, one more than 32 bits can hold, so it has to be refused
        // instead of wrapping round to 0.
        SCOPED_TRACE(bad);
        EXPECT_THROW(KestruneSocial::Json::FromText<MyTournamentsResponse>(bad),
                     nlohmann::json::exception);
    }
}

TEST(TournamentOps, TheHealthCheckIsAnUnsignedGetOfTheHostsRoot) {
    Fixture f;
    Engine::LogCapture log;
    std::vector<std::string> outcomes;
    f.run.Answer(200, "ok");
    f.ops.TournamentHealthCheck([&] { outcomes.push_back("healthy"); },
                                [&] { outcomes.push_back("down"); });
    // Settled after each check, so the first outcome is recorded before the failure for the second
    // one is scripted and the order in the list is certain.
    f.run.Settle();
    f.run.Fail("Could not resolve host");
    f.ops.TournamentHealthCheck([&] { outcomes.push_back("healthy"); },
                                [&] { outcomes.push_back("down"); });
    f.run.Settle();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"healthy", "down"}));
    // The address is the bare host without the /tournament path, and the empty header list shows
    // that nothing is added to identify or sign the request.
    EXPECT_EQ(f.run.Sent(0).url, "https://api.social.test");
    EXPECT_EQ(f.run.Sent(0).method, "GET");
    EXPECT_TRUE(f.run.Sent(0).headers.empty());
    EXPECT_EQ(f.run.Sent(0).timeout, 5);
    EXPECT_TRUE(log.Contains("Server is healthy: ok"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Server health check failed: Could not resolve host"));
}
