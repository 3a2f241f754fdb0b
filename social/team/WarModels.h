#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/WallClock.h"
#include "social/client/SocialBaseData.h"

// Team wars: two teams compete over numbered phases. Requests written and answers read by
// TeamOps on the main thread.
namespace KestruneSocial::Team::War::Model::Request {

using KestruneSocial::Model::SocialBaseData;

class TeamWarRequest : public SocialBaseData {
public:
    std::optional<std::string> TeamWarId;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("team_war_id", self.TeamWarId);
    }
};

// Without a team id the server ranks the caller's own team, so the member is left out rather
// than sent as null.
class TeamWarRankingRequest : public TeamWarRequest {
public:
    std::optional<std::string> TeamId;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        TeamWarRequest::Members(self, visit);
        visit.OmitWhenNull("team_id", self.TeamId);
    }
};

class TeamWarPhaseRankingRequest : public TeamWarRankingRequest {
public:
    int32_t Phase = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        TeamWarRankingRequest::Members(self, visit);
        visit("phase", self.Phase);
    }
};

class TeamWarAddScoreRequest : public TeamWarRequest {
public:
    int64_t Score = 0;
    int32_t Phase = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        TeamWarRequest::Members(self, visit);
        visit("score", self.Score);
        visit("phase", self.Phase);
    }
};

}  // namespace KestruneSocial::Team::War::Model::Request

namespace KestruneSocial::Team::War::Model::Response {

// One side of a phase.
struct WarTeamPhase {
    std::optional<std::string> TeamId;
    int64_t PhaseScore = 0;
    std::optional<std::string> MvpSocialId;  // that side's best player in the phase

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("team_id", self.TeamId);
        visit("phase_score", self.PhaseScore);
        visit("mvp_social_id", self.MvpSocialId);
    }
};

struct WarPhase {
    int32_t Phase = 0;
    std::optional<std::string> PhaseEndsAt;  // a date-time text, handed on unparsed
    std::optional<WarTeamPhase> Mine;
    std::optional<WarTeamPhase> Enemy;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("phase", self.Phase);
        visit("phase_ends_at", self.PhaseEndsAt);
        visit("mine", self.Mine);
        visit("enemy", self.Enemy);
    }
};

// The state of one war. The dates travel as texts; EndDateUtc and StartDateUtc read them
// afresh at every call.
struct WarState {
    std::optional<std::string> EndDate;
    std::optional<std::string> Phase1StartDate;
    std::optional<std::string> MyTeamId;
    std::optional<std::string> EnemyTeamId;
    std::optional<std::vector<WarPhase>> Phases;
    std::optional<std::string> Outcome;  // "unfinished" while the war runs

    // EndDate as UTC date ticks; a missing or unreadable text gives 0 (year 1, January 1).
    Engine::DateTicks EndDateUtc() const;
    // Phase1StartDate, read the same way.
    Engine::DateTicks StartDateUtc() const;
    // The war has an outcome: one that is present, not empty and not exactly "unfinished".
    bool IsFinished() const;

    // ISO 8601 date-time text as UTC date ticks: a date, optionally a time ("T" or a space
    // between) with seconds and a fraction, optionally "Z" or an offset, which is taken off;
    // without zone the text is already UTC. Anything else, or a result outside years 1 to
    // 9999, gives 0.
    static Engine::DateTicks ParseUtc(const std::optional<std::string>& text);

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("end_date", self.EndDate);
        visit("phase_1_start_date", self.Phase1StartDate);
        visit("my_team_id", self.MyTeamId);
        visit("enemy_team_id", self.EnemyTeamId);
        visit("phases", self.Phases);
        visit("outcome", self.Outcome);
    }
};

struct TeamWarStateResponse {
    std::optional<WarState> State;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("state", self.State);
    }
};

struct WarRankingEntry {
    std::optional<std::string> SocialId;
    int64_t Score = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("social_id", self.SocialId);
        visit("score", self.Score);
    }
};

struct WarRanking {
    std::optional<std::vector<WarRankingEntry>> Board;  // in the server's order

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("board", self.Board);
    }
};

struct TeamWarRankingResponse {
    std::optional<WarRanking> Ranking;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("ranking", self.Ranking);
    }
};

}  // namespace KestruneSocial::Team::War::Model::Response
