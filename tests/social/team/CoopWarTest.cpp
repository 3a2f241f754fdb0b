/*
 * Checks the co-op event and war calls of TeamManager, and the date and outcome helpers of
 * WarState. An answer is scripted just before each call, several calls may be pending together,
 * and their results are read after the run has settled. Failed reads end in a normal result, empty
 * or none, while failed writes leave a faulted one; errors appear in the log under TeamService,
 * TeamManager or both. The last two tests need no run, as they set the fields of a WarState
 * directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "social/team/TeamManager.h"
#include "tests/social/team/TeamTestRun.h"

using KestruneSocial::Team::TeamManager;
using KestruneSocial::Team::War::Model::Response::WarState;
using SocialTest::Api;
using TeamTest::ErrorText;

namespace {

// Expected values are whole seconds; a fraction is added as ticks by the caller, as in the row
// with half a second.
Engine::DateTicks Utc(int year, int month, int day, int hour, int minute, int second = 0) {
    return Engine::FromCivil({year, month, day, hour, minute, second, 0});
}

}  // namespace

TEST(CoopEvent, ReadsGiveTheEventOrAnEmptyOneAndWritesPassFailuresOn) {
    SocialTest::Run run;
    Engine::LogCapture log;
    run.Answer(200, R"({"id":5,"total_score":1200,"schedule_id":3,)"
                    R"("members":[{"social_id":"a","score":700,"player_info":{"level":9}}],)"
                    R"("rewards":[{"reward_id":1,"goal":1000,"claimed":true}]})");
    auto event = TeamManager::GetTeamCoopEvent(5);
    run.Answer(200);
    auto emptyBody = TeamManager::CheckTeamCoopEventRewards();
    run.Fail();
    auto failedRead = TeamManager::GetTeamCoopEvent(6);
    run.Settle();
    ASSERT_TRUE(event.Result().has_value());
    EXPECT_EQ(event.Result()->TotalScore, 1200);
    ASSERT_TRUE(event.Result()->Members.has_value());
    EXPECT_EQ((*event.Result()->Members)[0].PlayerInfo->Level, 9);
    EXPECT_TRUE((*event.Result()->Rewards)[0].Claimed);
    // An empty 200 and a failure must be told apart: the first gives no value at all, the second
    // an event whose Id is 0.
    EXPECT_FALSE(emptyBody.Result().has_value()) << "an empty answer is handed on as none";
    ASSERT_TRUE(failedRead.Result().has_value()) << "a failure gives an empty event";
    EXPECT_EQ(failedRead.Result()->Id, 0);
    // Just the failed read is logged here; the empty answer leaves no line.
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error getting Coop Event 6: Failed to get team coop_event\n");

    // Drops the lines of the reads, because the comparisons below cover the whole text logged
    // under a tag.
    log.Clear();
    run.Answer(500, R"({"error_code":2,"msg":"closed"})");
    auto increment = TeamManager::IncrementTeamCoopEvent(5, 100);
    // Checked before settling, so the request must already have gone out when the call returns,
    // and before the next call replaces the last body.
    EXPECT_EQ(run.LastBody()["coop_event_id"], 5);
    EXPECT_EQ(run.LastBody()["score"], 100);
    run.Fail();
    auto claim = TeamManager::SetTeamCoopEventClaimed(5, 2, 8);
    run.Settle();
    auto failure = TeamTest::TeamFailure(increment);
    ASSERT_TRUE(failure);
    // The exception carries a general text. The server's own "closed" appears only in the
    // TeamService log line below.
    EXPECT_STREQ(failure->what(), "Failed to increment team coop_event");
    EXPECT_TRUE(TeamTest::TeamFailure(claim));
    EXPECT_EQ(ErrorText(log, "TeamService"),
              "Error incrementing Coop Event5: closed\n"
              "Error claiming Coop Event5 reward 2: Could not resolve host\n");
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error incrementing Coop Event 5 by 100: Failed to increment team coop_event\n"
              "Error setting Coop Event 5 reward 2 claimed: Failed to claim team Coop "
              "Eventreward\n");
}

TEST(TeamWar, StateAndRankingAreReadFromTheirEnvelopes) {
    SocialTest::Run run;
    Engine::LogCapture log;
    run.Answer(200, R"({"state":{"my_team_id":"t1","outcome":"unfinished",)"
                    R"("phases":[{"phase":1,"mine":{"phase_score":40,"mvp_social_id":"a"}}]}})");
    auto state = TeamManager::GetWarState("w1");
    run.Answer(200, R"({"ranking":{"board":[{"social_id":"b","score":9},{"social_id":"a"}]}})");
    auto ranking = TeamManager::GetWarPhaseRanking("w1", 2, std::nullopt);
    // An answer without the "ranking" envelope is a success with no value and adds nothing to the
    // log.
    run.Answer(200, "{}");
    auto noRanking = TeamManager::GetWarRanking("w1", "t2");
    run.Answer(404, R"({"error_code":5,"msg":"No such war"})");
    auto unknown = TeamManager::GetWarState("w404");
    run.Settle();
    ASSERT_TRUE(state.Result().has_value());
    EXPECT_EQ((*state.Result()->Phases)[0].Mine->PhaseScore, 40);
    EXPECT_FALSE(state.Result()->IsFinished());
    const auto& board = *ranking.Result()->Board;
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].SocialId, "b") << "in the server's order";
    EXPECT_FALSE(noRanking.Result().has_value());
    // Unlike a failed co-op event read, a failed war read gives no value instead of an empty
    // object.
    EXPECT_FALSE(unknown.Result().has_value());
    EXPECT_EQ(ErrorText(log, "TeamService"), "Error getting team war state: No such war\n");
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error getting team war state: Failed to get team war state\n");

    log.Clear();
    // The status is a success, but a list cannot be read as a war state, so the write ends as
    // faulted all the same.
    run.Answer(200, "[]");
    auto added = TeamManager::AddWarScore("w1", 250, 2);
    run.Settle();
    EXPECT_TRUE(added.IsFaulted()) << "the answer is still read as a war state";
    EXPECT_EQ(ErrorText(log, "TeamManager"),
              "Error adding team war score: Failed to add team war score\n");
}

TEST(TeamWar, FinishedMeansAnyOutcomeButUnfinished) {
    // The comparison is exact and case-sensitive, so "Unfinished" counts as finished. A missing or
    // empty outcome means the war is still on.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false}, {"", false},   {"unfinished", false},
        {"Unfinished", true},  {"won", true}, {"draw", true},
    };
    for (const auto& [outcome, finished] : cases) {
        SCOPED_TRACE(outcome.value_or("(missing)"));
        WarState state;
        state.Outcome = outcome;
        EXPECT_EQ(state.IsFinished(), finished);
    }
}

TEST(TeamWar, DatesAreReadAsUtc) {
    // An offset is subtracted to reach UTC: 12:00 at +02:00 is 10:00, and 23:30 at -01:30 is 01:00
    // the next day. Without an offset the text is taken as UTC, and without a time as midnight.
    // Half a second is 5,000,000 ticks of 100 nanoseconds. Text that is missing, malformed,
    // followed by extra characters or not a real date, such as 30 February, gives 0.
    const std::pair<std::optional<std::string>, Engine::DateTicks> cases[] = {
        {"2026-03-14T12:00:00+02:00", Utc(2026, 3, 14, 10, 0)},
        {"2026-03-14T12:00:00", Utc(2026, 3, 14, 12, 0)},
        {"2026-03-14T12:00:00Z", Utc(2026, 3, 14, 12, 0)},
        {"2026-03-14 23:30:00-01:30", Utc(2026, 3, 15, 1, 0)},
        {"2026-03-14T12:00:00.5+0000", Utc(2026, 3, 14, 12, 0) + 5'000'000},
        {"2026-03-14T12:00", Utc(2026, 3, 14, 12, 0)},
        {"2026-03-14", Utc(2026, 3, 14, 0, 0)},
        {"0001-01-01T00:30:00+01:00", 0},  // before year 1
        {std::nullopt, 0},
        {"", 0},
        {"next tuesday", 0},
        {"2026-02-30T00:00:00", 0},
        {"2026-03-14T25:00:00", 0},
        {"2026-03-14T12:00:00+02:00 trailing", 0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.value_or("(missing)"));
        WarState state;
        state.EndDate = text;
        // The start date is taken from the first phase, so both fields get the same text and both
        // readers must agree.
        state.Phase1StartDate = text;
        EXPECT_EQ(state.EndDateUtc(), expected);
        EXPECT_EQ(state.StartDateUtc(), expected);
    }
}
