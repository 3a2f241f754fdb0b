/*
 * Covers the Team and TeamMember objects: how server records become objects, what they answer from
 * their own data, and how their requests change them. The helpers build the smallest records that
 * convert, and the request tests script an answer, start the call and settle the run before
 * looking at the object. Failure handling differs by operation and is what callers depend on:
 * joining, leaving and similar actions only log, editing passes the failure on, and promoting or
 * demoting reports a bool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "social/team/Team.h"
#include "social/team/TeamMember.h"
#include "social/team/TeamService.h"
#include "social/team/TeamType.h"
#include "tests/social/team/TeamTestRun.h"

using KestruneSocial::Team::Team;
using KestruneSocial::Team::TeamMember;
using KestruneSocial::Team::TeamService;
using KestruneSocial::Team::Model::MemberStat;
using KestruneSocial::Team::Model::Objective;
using KestruneSocial::Team::Model::PlayerInfo;
using KestruneSocial::Team::Model::TeamMemberResponse;
using KestruneSocial::Team::Model::TeamStat;
using KestruneSocial::Team::Model::Enum::StatOp;
using KestruneSocial::Team::Model::Enum::TeamMemberRole;
using KestruneSocial::Team::Model::Enum::TeamType;
using KestruneSocial::Team::Model::Response::TeamResponse;
using SocialTest::Api;
using TeamTest::ErrorText;

namespace {

// The empty PlayerInfo is required: converting a member record without one throws. Tests that need
// that failure use a bare TeamMemberResponse instead.
TeamMemberResponse Record(std::string socialId, int32_t role) {
    TeamMemberResponse m;
    m.SocialId = std::move(socialId);
    m.Role = role;
    m.PlayerInfo = PlayerInfo{};
    return m;
}

Objective Goal(std::string id, int64_t value) {
    Objective o;
    o.Id = std::move(id);
    o.Value = value;
    return o;
}

// Lists the ids in member order with a space after each and "?" for a missing id, so a single
// comparison checks order, count and identity.
std::string Ids(const std::vector<TeamMember>& members) {
    std::string out;
    for (const TeamMember& m : members)
        out += m.id.value_or("?") + " ";
    return out;
}

// Its id, online count, country and team_stat deliberately differ from the team that joins, so the
// test can see that a refresh leaves those fields alone.
constexpr const char* JoinedTeam =
    R"({"team_id":"other","name":"New name","capacity":20,"size":2,"team_type":0,"badge":4,)"
    R"("online_count":9,"country":"NZ","team_stat":{"current_stats":[]},)"
    R"("team_members":[{"social_id":"a","role":3,"player_info":{}},)"
    R"({"social_id":"me","role":1,"player_info":{}}]})";

}  // namespace

// Conversion builds a new team from the whole record, while a refresh takes over only part of it.
// Id, online count, country and stats stay as they were, even when the new record carries other
// values.
TEST(TeamObjects, ConversionsCopyTheRecordAndRefreshKeepsTheTeamsIdentity) {
    EXPECT_EQ(Team().capacity, 50);
    TeamResponse r;
    r.TeamId = "t1";
    r.Name = "Cogs";
    r.TeamType = 1;
    r.OnlineCount = 3;
    r.Country = "DE";
    r.TeamStat = TeamStat{};
    // The second member has role 0, a mere join request, and is still copied. Conversion does not
    // filter by role; that happens later in GetTeamMembers.
    r.TeamMembers = std::vector<TeamMemberResponse>{Record("a", 3), Record("b", 0)};
    auto team = TeamService::FromTeamResponse(r);
    EXPECT_EQ(team->capacity, 0) << "an answer without capacity says 0";
    EXPECT_EQ(team->type, TeamType::CLOSED);
    EXPECT_EQ(Ids(team->members), "a b ");
    EXPECT_EQ(team->count, 3);

    TeamResponse refresh;
    refresh.TeamId = "other";
    refresh.Name = "Renamed";
    refresh.Capacity = 25;
    refresh.OnlineCount = 8;
    refresh.Country = "FR";
    refresh.TeamMembers = std::vector<TeamMemberResponse>{Record("c", 1)};
    TeamService::UpdateFromResponse(refresh, *team);
    EXPECT_EQ(team->name, "Renamed");
    EXPECT_EQ(team->capacity, 25);
    EXPECT_EQ(Ids(team->members), "c ");
    EXPECT_EQ(team->id, "t1");
    EXPECT_EQ(team->count, 3);
    EXPECT_EQ(team->country, "DE");
    // The refresh record has no TeamStat, and its absence does not clear the stats the team
    // already had.
    EXPECT_TRUE(team->TeamStat.has_value());

    // A record without a profile cannot become a member; the members before it stay.
    refresh.TeamMembers = std::vector<TeamMemberResponse>{Record("d", 1), TeamMemberResponse{}};
    EXPECT_THROW(TeamService::UpdateFromResponse(refresh, *team), std::invalid_argument);
    // "c" is gone although the refresh failed: the old members are dropped before the new ones are
    // added one by one. After a throw the list is neither the old one nor the complete new one.
    EXPECT_EQ(Ids(team->members), "d ");
    // An absent record is refused with an exception, so callers never receive a null team pointer
    // for it.
    EXPECT_THROW(TeamService::FromTeamResponse(std::optional<TeamResponse>()),
                 std::invalid_argument);
}

TEST(TeamObjects, AMemberTakesItsProfileFromThePlayerInfo) {
    TeamMemberResponse m = Record("s1", 2);
    m.Status = 99;
    m.Score = 40;
    m.Helps = 2;
    m.PlayerInfo->PlayerName = "Ada";
    m.PlayerInfo->Status = 5;
    m.PlayerInfo->Badge = 7;
    m.PlayerInfo->Level = 31;
    m.PlayerInfo->IsOnline = true;
    m.PlayerInfo->LastSeen = 1700;
    MemberStat wins;
    wins.StatMetaId = "wins";
    wins.Value = 11;
    MemberStat again = wins;
    // Two stats share the id "wins", with 11 and 12, to show that lookup stops at the first match.
    again.Value = 12;
    m.Stats = std::vector<MemberStat>{wins, again};
    const TeamMember member = TeamMember::FromServerModel(m);
    EXPECT_EQ(member.role, TeamMemberRole::COLEADER);
    EXPECT_EQ(member.status, 5) << "the record's own status is not used";
    EXPECT_EQ(member.level, 31);
    EXPECT_TRUE(member.isOnline);
    EXPECT_EQ(member.GetStatValue("wins"), 11) << "the first stat with the id";
    // GetStatValue gives 0 for a missing stat, which looks the same as a stat whose value is 0.
    // GetStat returns null for the missing one and is the way to tell them apart.
    EXPECT_EQ(member.GetStatValue("losses"), 0);
    EXPECT_EQ(member.GetStat("losses"), nullptr);

    const auto profile = member.GetProfile();
    EXPECT_EQ(profile.playerName, "Ada");
    EXPECT_EQ(profile.socialId, "s1");
    EXPECT_EQ(profile.level, 31);
    EXPECT_EQ(profile.badge, 7);
    EXPECT_FALSE(profile.team.has_value());

    // A member that was never filled from a record can still produce a profile; its level is 0 and
    // nothing throws.
    TeamMember bare;
    bare.id = "x";
    EXPECT_EQ(bare.GetProfile().level, 0);
    EXPECT_THROW(TeamMember::FromServerModel(TeamMemberResponse{}), std::invalid_argument);
}

// Membership and stats are worked out from the lists at each call. Role 0 marks someone who has
// only asked to join, and such entries count neither as team members nor as membership of the
// current player.
TEST(TeamObjects, MembershipCountsOnlyRealRolesAndStatsOnlyRunningObjectives) {
    SocialTest::Run run;
    Team team;
    team.members.push_back(TeamMember::FromServerModel(Record("", 1)));
    // With nobody signed in and a member without an id, both sides of the comparison are absent.
    // Two empty optionals compare equal in C++, so IsMember must rule this case out itself.
    team.members.back().id.reset();
    EXPECT_FALSE(team.IsMember()) << "without a current player nobody is the player";
    team.members.clear();
    TeamTest::SignIn(run);
    EXPECT_FALSE(team.IsMember());
    EXPECT_TRUE(team.GetTeamMembers().empty());
    // Fills one entry for each role from 0 to 3: "me" gets 0, the others become m1, m2 and m3.
    // Only the last three may be listed.
    for (int role = 0; role <= 3; ++role) {
        team.members.push_back(TeamMember::FromServerModel(
            Record(role == 0 ? "me" : "m" + std::to_string(role), role)));
    }
    EXPECT_EQ(Ids(team.GetTeamMembers()), "m1 m2 m3 ");
    EXPECT_FALSE(team.IsMember()) << "the current player has only asked to join";
    // Changing the role in place is enough, with no refresh or new sign-in, because IsMember keeps
    // no earlier answer.
    team.members[0].role = TeamMemberRole::MEMBER;
    EXPECT_TRUE(team.IsMember());

    EXPECT_EQ(team.GetStatValue("w"), 0) << "no objectives at all";
    team.TeamStat = TeamStat{};
    team.TeamStat->PreviousObjectives = std::vector<Objective>{Goal("old", 3)};
    // Both current goals have the id "w", with 7 and 8. The first one wins, so the value is 7 and
    // not 8 or their sum.
    team.TeamStat->CurrentObjectives = std::vector<Objective>{Goal("w", 7), Goal("w", 8)};
    EXPECT_EQ(team.GetStatValue("w"), 7);
    EXPECT_EQ(team.GetStatValue("W"), 0) << "ids compare exactly";
    EXPECT_EQ(team.GetStatValue("old"), 0) << "finished objectives are not searched";
    EXPECT_EQ(team.GetStat(""), nullptr);
}

TEST(TeamObjects, JoiningRefreshesTheSameTeamAndFailuresAreOnlyLogged) {
    SocialTest::Run run;
    Engine::LogCapture log;
    auto team = std::make_shared<Team>();
    team->id = "t1";
    run.Answer(200, JoinedTeam);
    auto join = team->JoinAsync();
    // Dropping the last handle while the request is out must not free the team under the
    // refresh.
    std::weak_ptr<Team> watch = team;
    team.reset();
    // The handle is gone but the request is pending, so the operation must hold its own reference
    // to the team. The check after Settle shows that it lets go once done, even though the task
    // object still exists.
    EXPECT_FALSE(watch.expired());
    run.Settle();
    ASSERT_TRUE(join.IsCompletedSuccessfully());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(run.LastBody()["team_id"], "t1");

    team = std::make_shared<Team>();
    team->id = "t1";
    team->count = 1;
    team->country = "DE";
    team->members.push_back(TeamMember());
    const auto* list = &team->members;
    run.Answer(200, JoinedTeam);
    auto again = team->JoinAsync();
    run.Settle();
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(&team->members, list);
    EXPECT_EQ(Ids(team->members), "a me ");
    EXPECT_EQ(team->name, "New name");
    EXPECT_EQ(team->id, "t1");
    EXPECT_EQ(team->count, 1);
    EXPECT_EQ(team->country, "DE");
    EXPECT_FALSE(team->TeamStat.has_value());

    struct Case {
        std::function<Engine::Async::Task<void>()> start;
        std::string line;
    };
    TeamMember member;  // no id: the request names nobody
    // Each expected line is the operation's prefix plus the failure's message. The two stat
    // operations show the server's own "Name taken", the others a fixed text. A stat operation has
    // to stay last, because the check after the loop reads the final request body for
    // stat_meta_id.
    const std::vector<Case> cases = {
        {[&] { return team->JoinAsync(); }, "Failed to join team: Failed to join team t1"},
        {[&] { return team->LeaveAsync(); }, "Failed to leave team: Failed to leave team"},
        {[&] { return team->KickMemberAsync(member); },
         "Failed to kick member: Failed to kick team member"},
        {[&] { return team->AcceptJoinRequestAsync("r"); },
         "Failed to accept join request: Failed to accept join request"},
        {[&] { return team->RejectJoinRequestAsync("r"); },
         "Failed to reject join request: Failed to reject join request"},
        {[&] { return team->IncrementStatAsync(1, "w"); },
         "Error incrementing objective: Name taken"},
        {[&] { return team->UpdateStatAsync("w", StatOp::Incr, 1); },
         "Error updating team stat: Name taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        run.Answer(409, R"({"error_code":9,"msg":"Name taken"})");
        auto task = c.start();
        run.Settle();
        // The server refused with 409, yet the task completes normally. Whoever awaits these
        // operations learns of the failure from the log alone.
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        // The newline is part of the search so that the message must end there; other lines under
        // the same tag are allowed.
        EXPECT_NE(ErrorText(log, "Team").find(c.line + "\n"), std::string::npos)
            << ErrorText(log, "Team");
    }
    EXPECT_TRUE(run.LastBody().contains("stat_meta_id"));
    EXPECT_EQ(Ids(team->members), "a me ") << "failures change nothing";

    log.Clear();
    run.Answer(500, "{}");
    auto requests = team->GetJoinRequestsAsync();
    run.Settle();
    // A failed load gives the same empty list as a team without requests, so the result alone
    // cannot tell the two apart.
    EXPECT_TRUE(requests.Result().empty());
    EXPECT_EQ(ErrorText(log, "Team"),
              "Failed to get join requests: Failed to get team join requests\n");
}

TEST(TeamObjects, KickSendsTheMembersIdEvenWhenItIsMissing) {
    SocialTest::Run run;
    Team team;
    TeamMember member;
    run.Answer(200, "{}");
    auto kick = team.KickMemberAsync(member);
    member.id = "after";  // the id went out when the call was made
    run.Settle();
    EXPECT_TRUE(kick.IsCompletedSuccessfully());
    EXPECT_TRUE(run.LastBody()["target_social_id"].is_null());
    EXPECT_FALSE(run.LastBody().contains("team_id")) << "the server applies it to the own team";
}

TEST(TeamObjects, EditingTheTeamPassesFailuresOnAndRefreshesOnSuccess) {
    SocialTest::Run run;
    auto team = std::make_shared<Team>();
    team->id = "t1";
    run.Answer(200, R"({"team_id":"t1","name":"Edited","capacity":30,"required_level":4,)"
                    R"("description":"new","badge":6,"team_type":1})");
    // Several arguments are plain integers and easy to swap. The scripted answer shows their
    // places: 4 is required_level, 6 is badge and 30 is capacity, in another order than CreateTeam
    // takes them.
    auto edited = team->UpdateTeamInfoAsync("Edited", 4, TeamType::CLOSED, "new", 6, 30);
    EXPECT_EQ(run.LastBody()["team_type"], 1);
    EXPECT_EQ(run.LastBody()["capacity"], 30);
    run.Settle();
    ASSERT_TRUE(edited.IsCompletedSuccessfully());
    EXPECT_EQ(team->name, "Edited");
    EXPECT_EQ(team->type, TeamType::CLOSED);

    run.Answer(403, R"({"error_code":4,"msg":"Not the leader"})");
    auto refused = team->UpdateTeamInfoAsync("X", 1, TeamType::OPEN, "", 1, 10);
    run.Answer(200);
    auto empty = team->UpdateTeamInfoAsync("X", 1, TeamType::OPEN, "", 1, 10);
    run.Settle();
    auto failure = TeamTest::TeamFailure(refused);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->HttpStatus(), 403) << "the request layer's failure, unchanged";
    EXPECT_TRUE(empty.IsFaulted()) << "an empty answer cannot refresh the team";
    // Both failed edits asked for the name "X". The team is changed from the answer and not when
    // the request goes out, so there is nothing to roll back.
    EXPECT_EQ(team->name, "Edited");
}

// A refusal and a lost connection both become false, with a line in the log, so callers need no
// exception handling but cannot tell the two causes apart.
TEST(TeamObjects, PromotingAndDemotingReportWhetherTheServerTookIt) {
    SocialTest::Run run;
    Engine::LogCapture log;
    TeamMember member;
    member.id = "p1";
    member.role = TeamMemberRole::MEMBER;
    run.Answer(200, "{}");
    auto promoted = member.PromoteMemberAsync();
    EXPECT_EQ(run.LastBody()["target_social_id"], "p1");
    run.Answer(403, R"({"error_code":4,"msg":"Not the leader"})");
    auto refused = member.PromoteMemberAsync();
    run.Fail();
    auto demoted = member.DemoteMemberAsync();
    run.Settle();
    EXPECT_TRUE(promoted.Result());
    EXPECT_FALSE(refused.Result());
    EXPECT_FALSE(demoted.Result());
    // Even the accepted promotion leaves the local role untouched. The new rank becomes visible
    // only when the member is read from the server again.
    EXPECT_EQ(member.role, TeamMemberRole::MEMBER);
    EXPECT_EQ(run.Sent(0).url, std::string(Api) + "/team/promote_member");
    EXPECT_EQ(run.Sent(2).url, std::string(Api) + "/team/demote_member");
    EXPECT_EQ(ErrorText(log, "TeamMember"),
              "Failed to promote member: Failed to promote team member\n"
              "Failed to demote member: Failed to demote team member\n");
}
