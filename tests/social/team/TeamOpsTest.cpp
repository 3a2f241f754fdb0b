/*
 * Tests the request layer that the team classes build on: what TeamApi puts on the wire and how it
 * reads the reply. One table runs the operations and compares path and body, another maps kinds of
 * bad answers to the fields of the resulting failure. Further tests cover successful answers,
 * remotely configured timeouts, the text form of StatOp and the health check. Since TeamApi is
 * reached through a shared instance, each test sets up a Run first and scripts the answer before
 * the call when it needs one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "sdk/services/MetaDataUtils.h"
#include "social/team/StatOpJsonConverter.h"
#include "social/team/TeamApi.h"
#include "social/team/TeamJson.h"
#include "tests/social/team/TeamTestRun.h"

using KestruneSocial::Team::TeamApi;
using KestruneSocial::Team::Model::Enum::StatOp;
using KestruneSocial::Team::Model::Enum::StatOpJsonConverter;
using SocialTest::Api;
using TeamTest::TeamFailure;

namespace {

// The members a request adds after its envelope, which ends with "request_id".
nlohmann::ordered_json OwnMembers(const std::string& body) {
    // Parsed as ordered_json because the plain json type sorts its keys, which would lose what
    // stands after "request_id".
    const auto json = nlohmann::ordered_json::parse(body);
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    bool after = false;
    for (const auto& [key, value] : json.items()) {
        // The flag is tested before it is updated, so "request_id" itself is not copied. From
        // {"a":1,"request_id":"x","team_id":"t1"} only team_id remains; a body without
        // "request_id" gives an empty object.
        if (after)
            own[key] = value;
        after = after || key == "request_id";
    }
    return own;
}

}  // namespace

TEST(TeamOps, EachOperationPostsItsOwnMembersToItsPath) {
    SocialTest::Run run;
    // Suggestions send the player's level, which is read from the stored metadata. Storing 12 here
    // is what makes the expected {"level": 12} hold.
    KestruneSDK::MetaDataUtils::GetInstance().SetToPrefs(
        KestruneSDK::MetaDataUtils::CurrentLevelKey, 12);
    TeamApi& api = TeamApi::Instance();
    using J = nlohmann::ordered_json;
    struct Case {
        std::function<void()> start;
        std::string path;
        J own;
    };
    // Operations without members expect J::object(), because a default-built J is null and would
    // not equal an empty object. A missing description or kick target is expected as an explicit
    // null. The war score of 5'000'000'000 does not fit in 32 bits, so it fails if the value is
    // narrowed on its way to the body.
    const std::vector<Case> cases = {
        {[&] { (void)api.ListTeamsAsync(std::nullopt); }, "/team/suggest", {{"level", 12}}},
        {[&] { (void)api.ListTeamsAsync(""); }, "/team/suggest", {{"level", 12}}},
        {[&] { (void)api.ListTeamsAsync("gear"); }, "/team/search", {{"search", "gear"}}},
        {[&] { (void)api.GetPlayerAsync(); }, "/player", J::object()},
        {[&] { (void)api.GetTeamAsync("t1"); }, "/team/detail", {{"team_id", "t1"}}},
        {[&] { (void)api.CreateTeamAsync("Cogs", "spin", 30, 5, 1, 9); },
         "/team/create",
         {{"badge", 9},
          {"capacity", 30},
          {"name", "Cogs"},
          {"required_level", 5},
          {"team_type", 1},
          {"description", "spin"}}},
        {[&] { (void)api.JoinTeamAsync("t1"); }, "/team/join", {{"team_id", "t1"}}},
        {[&] { (void)api.LeaveTeamAsync(); }, "/team/leave", J::object()},
        {[&] { (void)api.UpdateTeamAsync("N", 40, 3, 0, std::nullopt, 2); },
         "/team/update",
         {{"badge", 2},
          {"capacity", 40},
          {"description", nullptr},
          {"name", "N"},
          {"required_level", 3},
          {"team_type", 0}}},
        {[&] { (void)api.PromoteMemberAsync("p"); },
         "/team/promote_member",
         {{"target_social_id", "p"}}},
        {[&] { (void)api.DemoteMemberAsync("p"); },
         "/team/demote_member",
         {{"target_social_id", "p"}}},
        {[&] { (void)api.KickMemberAsync(std::nullopt); },
         "/team/kick_member",
         {{"target_social_id", nullptr}}},
        {[&] { (void)api.GetJoinRequestsAsync(); }, "/team/join_requests", J::object()},
        {[&] { (void)api.GetPlayerJoinRequestsAsync(); }, "/team/player_join_requests",
         J::object()},
        {[&] { (void)api.AcceptJoinRequestAsync("r"); },
         "/team/accept",
         {{"target_social_id", "r"}}},
        {[&] { (void)api.RejectJoinRequestAsync("r"); },
         "/team/reject",
         {{"target_social_id", "r"}}},
        {[&] { (void)api.IncrementStat(3, "w"); },
         "/team/stat/increment",
         {{"incr_val", 3}, {"stat_meta_id", "w"}}},
        {[&] { (void)api.UpdateTeamStat("w", StatOp::Set, 7); },
         "/team/update_stat",
         {{"stat_meta_id", "w"}, {"op", "set"}, {"val", 7}}},
        {[&] { (void)api.UpdatePlayerStat("w", StatOp::Incr, -2); },
         "/player/update_stat",
         {{"stat_meta_id", "w"}, {"op", "incr"}, {"val", -2}}},
        {[&] { (void)api.GetTeamTopStatAsync("w", 10); },
         "/team/top_stat",
         {{"stat_meta_id", "w"}, {"limit", 10}}},
        {[&] { (void)api.GetPlayerTopStatAsync("w", 10); },
         "/player/top_stat",
         {{"stat_meta_id", "w"}, {"limit", 10}}},
        {[&] { (void)api.GetTeamCoopEventAsync(5); }, "/team_coop_event", {{"coop_event_id", 5}}},
        {[&] { (void)api.IncrementTeamCoopEventAsync(5, 100); },
         "/team_coop_event/increment",
         {{"coop_event_id", 5}, {"score", 100}}},
        {[&] { (void)api.SetTeamCoopEventClaimedAsync(5, 2, 8); },
         "/team_coop_event/set_claimed",
         {{"coop_event_id", 5}, {"reward_id", 2}, {"schedule_id", 8}}},
        {[&] { (void)api.CheckTeamCoopEventRewardsAsync(); }, "/team_coop_event/check_rewards",
         J::object()},
        {[&] { (void)api.GetWarStateAsync("w1"); }, "/team_war/state", {{"team_war_id", "w1"}}},
        // Without a team id the member is left out, not sent as null.
        {[&] { (void)api.GetWarRankingAsync("w1", std::nullopt); },
         "/team_war/ranking",
         {{"team_war_id", "w1"}}},
        {[&] { (void)api.GetWarRankingAsync("w1", "t2"); },
         "/team_war/ranking",
         {{"team_war_id", "w1"}, {"team_id", "t2"}}},
        {[&] { (void)api.GetWarPhaseRankingAsync("w1", 2, std::nullopt); },
         "/team_war/phase_ranking",
         {{"team_war_id", "w1"}, {"phase", 2}}},
        {[&] { (void)api.AddWarScoreAsync("w1", 5'000'000'000, 3); },
         "/team_war/add_score",
         {{"team_war_id", "w1"}, {"score", 5'000'000'000}, {"phase", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.own.dump());
        run.Answer(200, "null");
        // Requests are counted from zero, so the count before the call is also the index of the
        // request it is about to send; the header check uses it that way.
        const size_t before = run.SentCount();
        c.start();
        // Checked before Settle: the request must leave within the call, and exactly one of them.
        // The assertion ends the test on a miss, since Last would otherwise describe the wrong
        // request.
        ASSERT_EQ(run.SentCount(), before + 1);
        EXPECT_EQ(run.Last().method, "POST");
        EXPECT_EQ(run.Last().url, std::string(Api) + c.path);
        EXPECT_FALSE(run.Header(before, "Authorization").empty()) << "signed";
        EXPECT_EQ(OwnMembers(run.Last().body.value()), c.own);
        // Lets the operation finish before the next case scripts its answer, so no task is left
        // waiting across cases.
        run.Settle();
    }
}

// The failure's status, code and body are filled only from an HTTP error answer. A 204, a lost
// connection and an unreadable 200 all leave code and status at 0 and the body absent.
TEST(TeamOps, FailuresKeepTheServersDetailsOnlyAfterAnHttpError) {
    SocialTest::Run run;
    using Fake = TestSupport::FakeHttpTransport;
    struct Case {
        const char* what;
        Fake::Reply reply;
        std::string message;  // a prefix
        int64_t errorCode;
        int64_t httpStatus;
        std::optional<std::string> body;
    };
    const std::string errorBody = R"({"error_code":42,"msg":"No such team"})";
    // Two distinctions matter here. An error body that is not JSON gives code -1 and is kept as
    // text, while an empty one gives code 0. The empty body of the 502 is reported as an empty
    // string, not as absent, because an error answer did arrive.
    const Case cases[] = {
        {"an answer that is neither 200 nor 201", Fake::Status(204), "", 0, 0, std::nullopt},
        {"a JSON error answer", Fake::Status(404, errorBody), "No such team", 42, 404, errorBody},
        {"an error answer that is not JSON", Fake::Status(500, "<html>down</html>"),
         "Error parsing response, error: ", -1, 500, "<html>down</html>"},
        {"an empty error answer", Fake::Status(502), "Error code is null", 0, 502, ""},
        {"no connection", Fake::Failure(Fake::Result::ConnectionError, "Could not resolve host"),
         "Could not resolve host", 0, 0, std::nullopt},
        // A completion-only operation still reads its answer as a team record.
        {"an array where a team belongs", Fake::Status(200, "[]"), "[json.exception.type_error", 0,
         0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.fake->Script(c.reply);
        auto task = TeamApi::Instance().AcceptJoinRequestAsync("r");
        run.Settle();
        const auto failure = TeamFailure(task);
        ASSERT_TRUE(failure);
        // rfind starting at position 0 can match only at the beginning, which makes this a prefix
        // test. The tail of the JSON library's messages is left open.
        EXPECT_EQ(std::string(failure->what()).rfind(c.message, 0), 0u) << failure->what();
        // An empty prefix matches every message, so the case that expects no text needs this exact
        // comparison.
        if (c.message.empty()) {
            EXPECT_STREQ(failure->what(), "");
        }
        EXPECT_EQ(failure->ErrorCode(), c.errorCode);
        EXPECT_EQ(failure->HttpStatus(), c.httpStatus);
        EXPECT_EQ(failure->Body(), c.body);
    }
}

TEST(TeamOps, SuccessfulAnswersCompleteWithTheRecordOrNone) {
    SocialTest::Run run;
    // An empty 200 is a success without a record at this level. Turning it into an error is left
    // to the code that converts the record into a team.
    run.Answer(200);
    auto empty = TeamApi::Instance().GetTeamAsync("t1");
    // 201 counts as success like 200, and members the record does not know are skipped instead of
    // failing the read.
    run.Answer(201, R"({"team_id":"t1","capacity":20,"unknown":{"a":1}})");
    auto created = TeamApi::Instance().GetTeamAsync("t1");
    run.Answer(200, R"({"team_id":7})");
    auto mistyped = TeamApi::Instance().GetTeamAsync("t1");
    run.Settle();
    ASSERT_TRUE(empty.IsCompletedSuccessfully());
    EXPECT_FALSE(empty.Result().has_value());
    ASSERT_TRUE(created.IsCompletedSuccessfully());
    EXPECT_EQ(created.Result()->Capacity, 20);
    EXPECT_TRUE(TeamFailure(mistyped)) << "a member of the wrong type fails the read";
}

TEST(TeamOps, TheTimeOutComesFromRemoteConfiguration) {
    SocialTest::Run run;
    // The missing case comes first because it sets nothing and must run before any remote value
    // exists. "10" is used as 10, and "ten" cannot be read as a number and falls back to 30, not
    // to the 10 set just before.
    const std::pair<const char*, int> cases[] = {{nullptr, 30}, {"10", 10}, {"ten", 30}};
    for (const auto& [remote, expected] : cases) {
        SCOPED_TRACE(remote ? remote : "missing");
        if (remote)
            run.Remote({{"team_base_timeout", remote}});
        (void)TeamApi::Instance().LeaveTeamAsync();
        EXPECT_EQ(run.Last().timeout, expected);
    }
}

TEST(TeamOps, StatOpTravelsAsTextAndUnknownNumbersAreNotSent) {
    using KestruneSocial::Json::Converter;
    EXPECT_EQ(StatOpJsonConverter::Write(StatOp::Set), "set");
    EXPECT_EQ(StatOpJsonConverter::Write(StatOp::Incr), "incr");
    // Reading never fails: only the exact text "set" gives Set, while other spellings, numbers,
    // null and booleans become Incr. Writing is strict instead, as the out-of-range value further
    // down shows.
    const std::pair<nlohmann::json, StatOp> reads[] = {
        {"set", StatOp::Set}, {"incr", StatOp::Incr},  {"SET", StatOp::Incr}, {"Set", StatOp::Incr},
        {1, StatOp::Incr},    {nullptr, StatOp::Incr}, {true, StatOp::Incr},
    };
    for (const auto& [json, expected] : reads) {
        SCOPED_TRACE(json.dump());
        EXPECT_EQ(Converter<StatOp>::Read(json), expected);
    }

    SocialTest::Run run;
    auto task = TeamApi::Instance().UpdatePlayerStat("w", static_cast<StatOp>(7), 1);
    // The body is written before anything is sent, so an operation that has no text form stops the
    // request entirely.
    EXPECT_EQ(run.SentCount(), 0u);
    ASSERT_TRUE(task.IsFaulted()) << "the failure reaches the awaitable, not the caller";
    // Rethrowing the stored exception lets the test check its type: it must be the writer's
    // out_of_range naming 'value', not one wrapped as a team failure.
    try {
        std::rethrow_exception(task.Exception());
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("'value'"), std::string::npos) << e.what();
    } catch (...) {
        ADD_FAILURE() << "not the argument error of the body writer";
    }
}

// The health check answers with a bool in every case here, whether the host is unreachable, the
// server replies 503 or the SDK core is not running. Its reasons go to the log.
TEST(TeamOps, TheHealthCheckIsAPlainGetThatNeverFails) {
    SocialTest::Run run;
    Engine::LogCapture log;
    run.Answer(200, "ok");
    auto healthy = TeamApi::Instance().IsServerHealthyAsync();
    run.Settle();
    EXPECT_TRUE(healthy.Result());
    EXPECT_EQ(run.Last().method, "GET");
    EXPECT_EQ(run.Last().url, "https://api.social.test");
    EXPECT_FALSE(run.Last().body.has_value());
    EXPECT_TRUE(run.Last().headers.empty()) << "unsigned, no extra headers";
    // Without a remote setting the limit is 5 seconds. It has its own key,
    // team_health_check_timeout, apart from the one for ordinary team requests.
    EXPECT_EQ(run.Last().timeout, 5);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Server is healthy: ok"));

    run.Remote({{"team_health_check_timeout", "2"}});
    run.Fail("Could not resolve host");
    auto unreachable = TeamApi::Instance().IsServerHealthyAsync();
    run.Answer(503, "busy");
    auto busy = TeamApi::Instance().IsServerHealthyAsync();
    run.Settle();
    EXPECT_EQ(run.Last().timeout, 2);
    EXPECT_FALSE(unreachable.Result());
    EXPECT_FALSE(busy.Result());
    // For the 503 the log carries the HTTP status line and not the body "busy".
    EXPECT_EQ(TeamTest::ErrorText(log, "TEAM"),
              "Server health check failed: Could not resolve host\n"
              "Server health check failed: HTTP/1.1 503\n");

    run.Launch({}, /*withCore=*/false);
    Engine::LogCapture noCore;
    auto nothingSent = TeamApi::Instance().IsServerHealthyAsync();
    // No Settle comes first: without the core there is no request to wait for, so the task has to
    // be complete on return.
    ASSERT_TRUE(nothingSent.IsCompleted());
    EXPECT_FALSE(nothingSent.Result());
    EXPECT_TRUE(noCore.Contains("Health check exception: The SDK core has not started"));
}
