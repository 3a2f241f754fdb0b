/*
 * Runs the static team calls against scripted HTTP answers and checks the results, exceptions,
 * error lines and events that come out. In the request tests an answer or failure is queued before
 * the call that is to receive it, Settle then drives the started tasks to their end, and the task
 * is read for its result or its failure. TeamFailure gives the exception a caller would catch,
 * Inner and InnerMessage the cause wrapped inside it. Team events are shared by the whole launch,
 * so handlers stay subscribed until they are removed or the run launches again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "social/client/Social.h"
#include "social/team/TeamEvent.h"
#include "social/team/TeamMember.h"
#include "social/team/TeamService.h"
#include "tests/social/team/TeamTestRun.h"

using KestruneSocial::Team::TeamEvent;
using KestruneSocial::Team::TeamService;
using KestruneSocial::Team::Model::Enum::StatOp;
using SocialTest::Api;
using TeamTest::ErrorText;
using TeamTest::TeamFailure;

namespace {

// The tests see error_code as ErrorCode(), msg as the exception's text and this whole string,
// unchanged, as Body().
const char* Conflict = R"({"error_code":9,"msg":"Name taken"})";

}  // namespace

TEST(TeamService, RequestFailuresAreWrappedExceptWhereTheServersDetailsMatter) {
    SocialTest::Run run;
    Engine::LogCapture log;
    // Each call gets its own copy of the same 409, so any difference between the three failures
    // comes from the service and not from the answer.
    run.Answer(409, Conflict);
    auto get = TeamService::GetTeamAsync("t1");
    run.Answer(409, Conflict);
    auto create = TeamService::CreateTeamAsync("Cogs", 30, 1, 0, 2, "spin");
    run.Answer(409, Conflict);
    auto stat = TeamService::UpdatePlayerStatAsync("w", StatOp::Set, 3);
    run.Settle();

    // The outer exception of a wrapped failure carries only the service's text: its status is 0
    // and it has no body. A caller that needs the 409 or code 9 has to look at the inner
    // exception.
    auto wrapped = TeamFailure(get);
    ASSERT_TRUE(wrapped);
    EXPECT_STREQ(wrapped->what(), "Failed to retrieve team t1");
    EXPECT_EQ(wrapped->HttpStatus(), 0);
    EXPECT_FALSE(wrapped->Body().has_value());
    auto inner = TeamTest::Inner(*wrapped);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->HttpStatus(), 409);
    EXPECT_EQ(inner->ErrorCode(), 9);

    // Generic so that tasks of different result types fit. An ASSERT leaves only the lambda, so a
    // failed check on create does not keep stat from being checked.
    auto expectPassed = [](const auto& task) {
        auto passed = TeamFailure(task);
        ASSERT_TRUE(passed);
        EXPECT_STREQ(passed->what(), "Name taken");
        EXPECT_EQ(passed->HttpStatus(), 409);
        EXPECT_EQ(passed->Body(), Conflict);
    };
    expectPassed(create);
    expectPassed(stat);
    // Three calls failed but one line is expected: only the wrapped lookup writes to the log under
    // this tag.
    EXPECT_EQ(ErrorText(log, "TeamService"), "Error getting team t1: Name taken\n")
        << "a failure passed on unchanged is not logged here";
}

// Table of calls that share one rule: the log line is the row's prefix plus the cause, and the
// exception has the row's own text with the cause inside.
TEST(TeamService, EveryOtherFailureIsLoggedAndWrappedWithItsOwnText) {
    SocialTest::Run run;
    // The call is kept as a function so that its request starts only after the row's failure has
    // been scripted. The log text is a prefix, the wrap text must match in full.
    struct Case {
        std::function<Engine::Async::Task<void>()> start;
        std::string log;
        std::string wrap;
    };
    // Turns a task with a result into a Task<void> so that all rows fit one type. The task is
    // taken by value and so lives in the coroutine until it is awaited; co_await rethrows its
    // failure, which then faults the outer task with the same exception.
    auto drop = [](auto task) -> Engine::Async::Task<void> { co_await task; };
    const std::vector<Case> cases = {
        {[&] { return drop(TeamService::GetPlayerAsync()); },
         "Error getting my team: ", "Failed to retrieve team information"},
        {[&] { return drop(TeamService::GetTeamsAsync("x")); },
         "Error getting teams: ", "Failed to retrieve teams list"},
        {[&] { return drop(TeamService::JoinTeamAsync("t9")); },
         "Error joining team t9: ", "Failed to join team t9"},
        {[] { return TeamService::LeaveTeamAsync(); },
         "Error leaving team: ", "Failed to leave team"},
        {[] { return TeamService::PromoteMemberAsync("p"); },
         "Error promoting member: ", "Failed to promote team member"},
        {[] { return TeamService::DemoteMemberAsync("p"); },
         "Error demoting member: ", "Failed to demote team member"},
        {[] { return TeamService::KickMemberAsync("p"); },
         "Error kicking member: ", "Failed to kick team member"},
        {[&] { return drop(TeamService::GetJoinRequestsAsync()); },
         "Error getting join requests: ", "Failed to get team join requests"},
        {[&] { return drop(TeamService::GetPlayerJoinRequestsAsync()); },
         "Error getting player join requests: ", "Failed to get team join requests"},
        {[] { return TeamService::AcceptJoinRequestAsync("r"); },
         "Error accepting join request: ", "Failed to accept join request"},
        {[] { return TeamService::RejectJoinRequestAsync("r"); },
         "Error rejecting join request: ", "Failed to reject join request"},
        {[&] { return drop(TeamService::GetTeamTopStatAsync("w", 5)); },
         "Error getting team top stat for w: ", "Failed to retrieve team top stat"},
        {[&] { return drop(TeamService::GetPlayerTopStatAsync("w", 5)); },
         "Error getting player top stat for w: ", "Failed to retrieve player top stat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrap);
        // A new capture for each row, so the comparison below sees this row's line and none from
        // earlier rows.
        Engine::LogCapture log;
        run.Fail("Could not resolve host");
        auto task = c.start();
        run.Settle();
        auto failure = TeamFailure(task);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->what(), c.wrap);
        EXPECT_EQ(TeamTest::InnerMessage(*failure), "Could not resolve host");
        // For the join row this is "Error joining team t9: Could not resolve host", while the
        // exception says "Failed to join team t9".
        EXPECT_EQ(ErrorText(log, "TeamService"), c.log + "Could not resolve host\n");
    }
}

// Shows where an empty answer counts as an empty list and where it is a failure: team lists and
// top stats accept it, join requests need a real array.
TEST(TeamService, ListsAndLookupsShapeTheAnswer) {
    SocialTest::Run run;
    run.Answer(200);
    // Without a search text the service asks for suggestions, which the URL of request 0 confirms
    // below.
    auto noTeams = TeamService::GetTeamsAsync(std::nullopt);
    run.Answer(200);
    auto noTop = TeamService::GetPlayerTopStatAsync("w", 3);
    run.Answer(200, R"([{"name":"w","value":9,"player":{"social_id":"p1","level":4}}])");
    auto top = TeamService::GetPlayerTopStatAsync("w", 3);
    // Only the team ids are returned, in the order of the answer; the extra social_id in the
    // second entry makes no difference.
    run.Answer(200, R"([{"team_id":"a"},{"social_id":"me","team_id":"b"}])");
    auto mine = TeamService::GetPlayerJoinRequestsAsync();
    run.Answer(200, "[]");
    auto noRequests = TeamService::GetJoinRequestsAsync();
    // The second entry has no player_info. One such entry fails the whole call, so r1 is not
    // returned on its own, and the inner message names the absent field.
    run.Answer(200,
               R"([{"social_id":"r1","player_info":{"player_name":"Ro"}},{"social_id":"r2"}])");
    auto badRequest = TeamService::GetJoinRequestsAsync();
    // Compare with the "[]" answer above: an array with no entries gives an empty result, no array
    // at all gives a failure.
    run.Answer(200);
    auto noJoinList = TeamService::GetJoinRequestsAsync();
    run.Settle();
    EXPECT_EQ(run.Sent(0).url, std::string(Api) + "/team/suggest");
    EXPECT_TRUE(noTeams.Result().empty());
    EXPECT_TRUE(noTop.Result().empty());
    ASSERT_EQ(top.Result().size(), 1u);
    EXPECT_EQ(top.Result()[0].Player->level, 4);
    EXPECT_EQ(mine.Result(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(noRequests.Result().empty());
    auto bad = TeamFailure(badRequest);
    ASSERT_TRUE(bad);
    EXPECT_STREQ(bad->what(), "Failed to get team join requests");
    EXPECT_NE(TeamTest::InnerMessage(*bad).find("player_info"), std::string::npos);
    EXPECT_TRUE(TeamFailure(noJoinList)) << "an empty answer has no list to read";
}

// This lookup turns its failures into an empty id instead of faulting, so a caller cannot tell "no
// team" from "request failed" by the result.
TEST(TeamService, MyTeamIdIsEmptyWithoutATeamAndAfterAnyFailure) {
    SocialTest::Run run;
    Engine::LogCapture log;
    run.Answer(200, R"({"social_id":"me","team":{"team_id":"t7"}})");
    auto withTeam = TeamService::GetMyTeamIdAsync();
    run.Answer(200, R"({"social_id":"me","team":null})");
    auto withoutTeam = TeamService::GetMyTeamIdAsync();
    // A team object without an id is treated like no team, and so is the answer without a player
    // that follows; neither counts as an error.
    run.Answer(200, R"({"social_id":"me","team":{"name":"no id"}})");
    auto teamWithoutId = TeamService::GetMyTeamIdAsync();
    run.Answer(200);
    auto noPlayer = TeamService::GetMyTeamIdAsync();
    run.Settle();
    EXPECT_EQ(withTeam.Result(), "t7");
    EXPECT_EQ(withoutTeam.Result(), "");
    EXPECT_EQ(teamWithoutId.Result(), "");
    EXPECT_EQ(noPlayer.Result(), "");
    // Has to be checked before the 500 below, because the same capture goes on collecting.
    EXPECT_EQ(ErrorText(log, "TeamService"), "");

    run.Answer(500, R"({"error_code":1,"msg":"down"})");
    auto failed = TeamService::GetMyTeamIdAsync();
    run.Settle();
    // The task still completes with a result, which leaves the log line as the only trace of the
    // failure.
    EXPECT_EQ(failed.Result(), "");
    EXPECT_EQ(ErrorText(log, "TeamService"), "Error getting my team ID: down\n");
}

TEST(TeamService, JoiningAnOpenTeamAndLeavingRaiseTheirEvents) {
    SocialTest::Run run;
    std::vector<std::string> calls;
    TeamService::OnTeamJoined().Subscribe([&] { calls.push_back("joined"); });
    TeamService::OnDispose().Subscribe([&] { calls.push_back("dispose"); });

    // Type 1 returns the team but raises no event; type 0 further down does raise OnTeamJoined.
    run.Answer(200, R"({"team_id":"closed","team_type":1})");
    auto closed = TeamService::JoinTeamAsync("closed");
    run.Settle();
    EXPECT_EQ(closed.Result().TeamId, "closed");
    EXPECT_TRUE(calls.empty()) << "a closed team only took a request";

    run.Answer(200, R"({"team_id":"open","team_type":0})");
    auto open = TeamService::JoinTeamAsync("open");
    // Registered before Settle, so the recorded order shows that the joined event is raised before
    // code waiting on the task continues.
    open.OnCompleted([&] { calls.push_back("join completed"); });
    run.Answer(200, "{}");
    auto left = TeamService::LeaveTeamAsync();
    run.Settle();
    EXPECT_TRUE(left.IsCompletedSuccessfully());
    // Leaving raises OnDispose, and nothing was added for the closed team.
    EXPECT_EQ(calls, (std::vector<std::string>{"joined", "join completed", "dispose"}));

    // Joining needs the team type to decide about the event, so a successful status with no
    // content still ends in the wrapped failure.
    run.Answer(200);
    auto empty = TeamService::JoinTeamAsync("t");
    run.Settle();
    auto failure = TeamFailure(empty);
    ASSERT_TRUE(failure) << "the team type of an empty answer cannot be read";
    EXPECT_STREQ(failure->what(), "Failed to join team t");
}

// What a handler throws is caught and logged and does not reach the task: the server has already
// made the change, and a faulted task would tell the caller otherwise.
TEST(TeamService, AThrowingHandlerLeavesTheJoinAndTheLeaveTheServerCarriedOutSuccessful) {
    SocialTest::Run run;
    Engine::LogCapture log;
    TeamService::OnTeamJoined().Subscribe([] { throw std::runtime_error("list gone"); });
    TeamService::OnDispose().Subscribe([] { throw std::runtime_error("view gone"); });
    run.Answer(200, R"({"team_id":"open","team_type":0})");
    auto joined = TeamService::JoinTeamAsync("open");
    // Settling the join before the leave starts fixes the order of the two log lines compared
    // below.
    run.Settle();
    run.Answer(200, "{}");
    auto left = TeamService::LeaveTeamAsync();
    run.Settle();

    ASSERT_TRUE(joined.IsCompletedSuccessfully());
    EXPECT_EQ(joined.Result().TeamId, "open");
    EXPECT_TRUE(left.IsCompletedSuccessfully());
    EXPECT_EQ(ErrorText(log, "TeamService"),
              "A handler of OnTeamJoined failed: list gone\n"
              "A handler of OnDispose failed: view gone\n");
}

TEST(TeamService, MessageEventsNeedAMessageAndReachHandlersInOrder) {
    SocialTest::Run run;
    // The chat's message classes are not part of this layer; the events only pass pointers on.
    struct Stand {};
    auto owner = std::make_shared<Stand>();
    using Left = KestruneSocial::Chat::Model::MemberLeftMessage;
    // The aliasing constructor shares ownership with owner but stores a pointer of the message
    // type. It is non-null and can be compared, but there is no real message behind it, so nothing
    // here may dereference it.
    std::shared_ptr<Left> message(owner, reinterpret_cast<Left*>(owner.get()));

    TeamService::TriggerMemberLeft(message);  // no handler: nothing happens
    std::vector<std::string> calls;
    std::vector<const Left*> seen;
    auto first = TeamService::OnMemberLeft().Subscribe([&](TeamService::MemberLeftMessagePtr m) {
        calls.push_back("first");
        seen.push_back(m.get());
    });
    TeamService::OnMemberLeft().Subscribe(
        [&](TeamService::MemberLeftMessagePtr) { calls.push_back("second"); });
    // A null message is dropped before any handler runs.
    TeamService::TriggerMemberLeft(nullptr);
    EXPECT_TRUE(calls.empty());
    TeamService::TriggerMemberLeft(message);
    TeamService::OnMemberLeft().Unsubscribe(first);
    TeamService::TriggerMemberLeft(message);
    // The first trigger with handlers reaches both in the order they subscribed, the next only the
    // one still subscribed.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_EQ(seen, std::vector<const Left*>{message.get()});

    // A kick as the personal channel reports it: the dispose signal first.
    calls.clear();
    // Subscribed in the opposite order to the triggers, so the expected result can only come from
    // the order of the Trigger calls.
    TeamService::OnPlayerKicked().Subscribe([&] { calls.push_back("kicked"); });
    TeamService::OnDispose().Subscribe([&] { calls.push_back("dispose"); });
    TeamService::TriggerDispose();
    TeamService::TriggerPlayerKicked();
    EXPECT_EQ(calls, (std::vector<std::string>{"dispose", "kicked"}));

    // Events belong to the run: a relaunch starts without handlers.
    run.Launch();
    // Emptied so that a handler surviving the relaunch would show up as a new "dispose" entry.
    calls.clear();
    TeamService::TriggerDispose();
    EXPECT_TRUE(calls.empty());
}

// Subscribing and unsubscribing compete across threads here; Invoke runs only after all of them
// have joined.
TEST(TeamEvent, HandlersAddedFromManyThreadsAreAllKept) {
    TeamEvent<> event;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto id = event.Subscribe([&] { ++calls; });
                // Odd rounds take their handler away again, so each thread leaves 100 of its 200,
                // and four threads leave 400.
                if (i % 2)
                    event.Unsubscribe(id);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    event.Invoke();
    EXPECT_EQ(calls.load(), 400);
    // Id 0 is what Subscribe returns when nothing was added.
    EXPECT_EQ(event.Subscribe(nullptr), 0u) << "an empty handler is not added";
}

TEST(TeamService, ThePlayersStatUpdateGoesThroughTheTeamService) {
    SocialTest::Run run;
    KestruneSocial::Model::Player player;
    run.Answer(400, R"({"error_code":3,"msg":"unknown stat"})");
    auto task = player.UpdateStatAsync("gears", StatOp::Set, 12);
    // Read before Settle: the request has already gone out by the time the call returns its task.
    EXPECT_EQ(run.Last().url, std::string(Api) + "/player/update_stat");
    EXPECT_EQ(run.LastBody()["op"], "set");
    EXPECT_EQ(run.LastBody()["val"], 12);
    run.Settle();
    auto failure = TeamFailure(task);
    ASSERT_TRUE(failure);
    // The code sits on the outer exception, since stat updates are passed on and not wrapped.
    EXPECT_EQ(failure->ErrorCode(), 3) << "passed on with the server's details";
}
