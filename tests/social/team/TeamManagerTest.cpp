/*
 * Drives the TeamManager facade end to end against scripted HTTP answers. The order inside a test
 * matters: an answer or failure is queued first, the next call takes it, and Settle finishes the
 * pending tasks before their results are read. A LogCapture opened beside the run collects error
 * lines by tag, which shows whether the facade, the service or the health check reported a
 * problem. Together the tests fix which calls swallow a failure and return a neutral value, which
 * pass it on, and how service events reach facade subscribers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "social/team/Team.h"
#include "social/team/TeamManager.h"
#include "social/team/TeamService.h"
#include "tests/social/team/TeamTestRun.h"

using KestruneSocial::Team::Team;
using KestruneSocial::Team::TeamManager;
using KestruneSocial::Team::TeamService;
using KestruneSocial::Team::Model::Enum::TeamType;
using SocialTest::Api;
using TeamTest::ErrorText;

namespace {

// Joins the names in list order with a space after each, so one string comparison covers both
// order and count. A team without a name shows as "?".
std::string Names(const std::vector<TeamManager::TeamPtr>& teams) {
    std::string out;
    for (const auto& team : teams)
        out += team->name.value_or("?") + " ";
    return out;
}

}  // namespace

// GetTeam never hands its caller the failure in these cases: a 404 and an answer without a body
// both end as a freshly built Team. Only the log tells them apart, since the 404 leaves a line
// from the service and one from the facade, the empty answer just the facade's.
TEST(TeamManager, AnUnknownTeamIsAnEmptyTeam) {
    SocialTest::Run run;
    Engine::LogCapture log;
    run.Answer(200, R"({"team_id":"t1","name":"Cogs","capacity":30,)"
                    R"("team_members":[{"social_id":"a","role":3,"player_info":{}}]})");
    auto found = TeamManager::GetTeam("t1");
    run.Answer(404, R"({"error_code":44,"msg":"No such team"})");
    auto unknown = TeamManager::GetTeam("t404");
    // The request itself succeeds here, so the service logs nothing; the failure arises when there
    // is no record to turn into a team.
    run.Answer(200);
    auto empty = TeamManager::GetTeam("t0");
    run.Settle();
    EXPECT_EQ(found.Result()->capacity, 30);
    EXPECT_EQ(found.Result()->members.size(), 1u);
    for (const auto* task : {&unknown, &empty}) {
        const Team& team = *task->Result();
        EXPECT_FALSE(team.id.has_value());
        // 50 is the capacity of a default-built Team. A converted record without a capacity would
        // give 0, so this value shows that no record was converted.
        EXPECT_EQ(team.capacity, 50);
        EXPECT_TRUE(team.members.empty());
    }
    EXPECT_EQ(ErrorText(log, "TeamService"), "Error getting team t404: No such team\n");
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error getting team: Failed to retrieve team t404\n"
              "Error getting team: The answer carries no team\n");
}

// Unlike GetTeam, creating a team has no neutral fallback: the facade logs the failure and the
// task still faults, so callers must handle it.
TEST(TeamManager, ACreateFailureIsLoggedWithTheServersDetailsAndPassedOn) {
    SocialTest::Run run;
    Engine::LogCapture log;
    const std::string body = R"({"error_code":7,"msg":"Name taken"})";
    run.Answer(409, body);
    auto refused = TeamManager::CreateTeam("Cogs", 3, "spin", TeamType::CLOSED, 10, 25);
    // LastBody looks at the latest request, so these checks have to come before the next
    // CreateTeam. They also run before Settle, which shows that the request is sent within the
    // call.
    EXPECT_EQ(run.LastBody()["team_type"], 1);
    EXPECT_EQ(run.LastBody()["badge"], 3);
    EXPECT_EQ(run.LastBody()["capacity"], 25);
    run.Settle();
    auto failure = TeamTest::TeamFailure(refused);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->HttpStatus(), 409);
    EXPECT_EQ(failure->ErrorCode(), 7);
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error creating team: http=409 code=7 msg=\"Name taken\" body=\"" + body + "\"\n");
    EXPECT_EQ(ErrorText(log, "TeamService"), "") << "only the facade's line";

    // The comparisons use the whole log text of a tag, so the line from the refused creation must
    // be cleared first.
    log.Clear();
    run.Answer(200);
    auto empty = TeamManager::CreateTeam("Cogs", 3, "spin", TeamType::OPEN, 10, 25);
    run.Answer(200, R"({"team_id":"new","name":"Cogs"})");
    auto created = TeamManager::CreateTeam("Cogs", 3, "spin", TeamType::OPEN, 10, 25);
    run.Settle();
    // Result rethrows what the task stored. A 200 without a team surfaces as invalid_argument, not
    // as the team failure with HTTP details that the 409 produced.
    EXPECT_THROW(empty.Result(), std::invalid_argument);
    EXPECT_EQ(ErrorText(log, "TeamManager"), "Error creating team: The answer carries no team\n");
    EXPECT_EQ(created.Result()->id, "new");
}

TEST(TeamManager, TeamListsAreSuggestionsForAnEmptyTermAndEmptyOnFailure) {
    SocialTest::Run run;
    Engine::LogCapture log;
    // B stands before A so that the expected "B A " proves the server's order is kept and no
    // sorting takes place.
    const char* teams = R"([{"name":"B"},{"name":"A"}])";
    run.Answer(200, teams);
    auto suggested = TeamManager::SuggestedTeams();
    run.Answer(200, teams);
    auto emptyTerm = TeamManager::Search("");
    run.Answer(200, teams);
    auto searched = TeamManager::Search("cog");
    // The first record is readable, but the second holds a member without player_info. Its
    // conversion throws, and the team already read is dropped with the rest.
    run.Answer(200, R"([{"name":"ok"},{"team_members":[{"social_id":"no profile"}]}])");
    auto unreadable = TeamManager::Search("cog");
    run.Fail();
    auto failed = TeamManager::SuggestedTeams();
    run.Settle();
    EXPECT_EQ(run.Sent(0).url, std::string(Api) + "/team/suggest");
    EXPECT_EQ(run.Sent(1).url, std::string(Api) + "/team/suggest");
    EXPECT_EQ(run.Sent(2).url, std::string(Api) + "/team/search");
    EXPECT_EQ(Names(suggested.Result()), "B A ");
    EXPECT_EQ(Names(searched.Result()), "B A ");
    // This compares the pointers, not the contents: equal records from two calls must still give
    // separate Team objects, so changing one list's team leaves the other alone.
    EXPECT_NE(suggested.Result()[0], emptyTerm.Result()[0]) << "every call makes new teams";
    EXPECT_TRUE(unreadable.Result().empty()) << "one bad record spoils the list";
    EXPECT_TRUE(failed.Result().empty());
    // The first line comes from Search("cog"), the second from SuggestedTeams. Both calls log
    // under the same wording, so the text after the colon is what separates them.
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error getting suggested teams: The member record carries no player_info\n"
              "Error getting suggested teams: Failed to retrieve teams list\n");
}

TEST(TeamManager, ReadsFallBackToNeutralResults) {
    SocialTest::Run run;
    Engine::LogCapture log;
    // A player record without a team is a normal state: the id becomes an empty string and no
    // error is logged.
    run.Answer(200, R"({"social_id":"me"})");
    auto noTeam = TeamManager::GetMyTeamId();
    run.Answer(200, R"([{"team_id":"t1"},{"team_id":"t2"}])");
    auto requests = TeamManager::GetMyJoinRequests();
    run.Settle();
    EXPECT_EQ(noTeam.Result(), "");
    EXPECT_EQ(requests.Result(), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(run.Sent(1).url, std::string(Api) + "/team/player_join_requests");
    // Nothing may be logged up to here, because the log is not cleared before the failing calls
    // and the later comparison is exact.
    EXPECT_EQ(ErrorText(log, "TeamManager"), "");

    run.Fail();
    auto failedRequests = TeamManager::GetMyJoinRequests();
    run.Fail();
    auto teamTop = TeamManager::GetTeamTopStat("gears", 10);
    run.Fail();
    auto playerTop = TeamManager::GetPlayerTopStat("gears", 10);
    run.Fail("Could not resolve host");
    // The online check goes through the service's health check, which turns a lost connection into
    // false by itself. The facade therefore has nothing to catch, and the line appears under the
    // tag "TEAM".
    auto online = TeamManager::IsUserOnline();
    run.Settle();
    EXPECT_TRUE(failedRequests.Result().empty());
    EXPECT_TRUE(teamTop.Result().empty());
    EXPECT_TRUE(playerTop.Result().empty());
    EXPECT_FALSE(online.Result());
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error getting my join requests : Failed to get team join requests\n"
              "Error getting team top stat for gears: Failed to retrieve team top stat\n"
              "Error getting player top stat for gears: Failed to retrieve player top stat\n")
        << "the health check's own line is the only one for an unreachable host";
    EXPECT_EQ(ErrorText(log, "TEAM"), "Server health check failed: Could not resolve host\n");
}

// The facade forwards service events to its own subscribers. Using it several times must not
// attach the relay again, or one trigger would arrive more than once.
TEST(TeamManager, RelaysFiveServiceEventsButNotTheDisposeSignal) {
    SocialTest::Run run;
    struct Stand {};
    auto owner = std::make_shared<Stand>();
    using Left = KestruneSocial::Chat::Model::MemberLeftMessage;
    // The aliasing constructor gives a pointer of the message type that shares ownership with
    // owner. The test compares only its address and reads no fields, so no real message has to be
    // built.
    std::shared_ptr<Left> message(owner, reinterpret_cast<Left*>(owner.get()));

    // Without a facade subscriber nothing happens.
    TeamManager::OnMemberLeft();
    // Events are not kept for later subscribers: seen ends up with one entry, from the second
    // trigger, and not two.
    TeamService::TriggerMemberLeft(message);

    std::vector<std::string> calls;
    std::vector<const Left*> seen;
    TeamManager::OnMemberLeft().Subscribe(
        [&](TeamService::MemberLeftMessagePtr m) { seen.push_back(m.get()); });
    TeamManager::OnPlayerKicked().Subscribe([&] { calls.push_back("kicked"); });
    TeamManager::OnTeamJoined().Subscribe([&] { calls.push_back("joined"); });
    // Many uses of the facade still relay each event once.
    TeamManager::OnMemberLeft();
    TeamManager::OnTeamJoined();

    TeamService::TriggerMemberLeft(message);
    TeamService::TriggerDispose();
    TeamService::TriggerPlayerKicked();
    // The joined event is raised by a successful join through the service, so it needs a scripted
    // answer and Settle. That is why "joined" follows "kicked" in the expected list.
    run.Answer(200, R"({"team_id":"open","team_type":0})");
    auto join = TeamService::JoinTeamAsync("open");
    run.Settle();
    EXPECT_TRUE(join.IsCompletedSuccessfully());
    EXPECT_EQ(seen, std::vector<const Left*>{message.get()}) << "the same message object";
    EXPECT_EQ(calls, (std::vector<std::string>{"kicked", "joined"}));
}
