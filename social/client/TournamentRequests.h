/*
 * Defines the JSON bodies sent for tournament operations. Each type lists its keys in a static
 * Members template, which a visitor walks with pairs of key and field; because Self is deduced,
 * one list works for const and mutable objects. Derived requests call the Members of their base
 * first and then add their own keys. These functions are static and hide the base's version, so a
 * derived list that leaves out that call silently loses the shared keys.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/services/BaseData.h"
#include "social/client/SocialBaseData.h"
#include "social/client/TournamentModels.h"

namespace KestruneSocial::Tournament::Model {

// One queued score of a bulk upload: the score, when it was made (Unix seconds), and whether it
// was made online.
struct PlayerScore {
    // Has to be declared, because the constructor below suppresses the implicit one.
    PlayerScore() = default;
    // Score and date are both integers, so swapped arguments would compile and cut the date down
    // to 32 bits.
    PlayerScore(int32_t score, int64_t date, bool online)
        : Score(score), Date(date), Online(online) {}

    int32_t Score = 0;
    // 64 bits, since Unix seconds outgrow int32_t in 2038.
    int64_t Date = 0;
    bool Online = false;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("score", self.Score);
        visit("date", self.Date);
        visit("online", self.Online);
    }
};

// One player's score in a recorded match.
struct ScoreUpdate {
    ScoreUpdate() = default;
    ScoreUpdate(std::string socialId, int32_t score)
        : SocialId(std::move(socialId)), Score(score) {}

    // Empty only after default construction; the other constructor sets it, even to an empty text.
    std::optional<std::string> SocialId;
    int32_t Score = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("social_id", self.SocialId);
        visit("score", self.Score);
    }
};

// The envelope and the run a request is about.
class BaseTournamentRequest : public KestruneSocial::Model::SocialBaseData {
public:
    // There is no default constructor, so a request built on this class cannot be created without
    // naming its run.
    BaseTournamentRequest(int32_t tournamentId, int32_t scheduleID)
        : tournamentId(tournamentId), scheduleID(scheduleID) {}

    int32_t tournamentId = 0;
    int32_t scheduleID = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        // Self stays the derived type here, so the visitor sees the complete object while the
        // envelope's keys are listed.
        SocialBaseData::Members(self, visit);
        // The key text is what the backend reads; the member's spelling can change without
        // affecting the body.
        visit("tournament_id", self.tournamentId);
        visit("schedule_id", self.scheduleID);
    }
};

// The lists' body: the SDK's common record without "request_id", carrying "kestrune_id" once,
// as the user id.
class GeneralTournamentRequest : public KestruneSDK::BaseData {
public:
    GeneralTournamentRequest();

    std::optional<std::string> kestruneId;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        // Leaves the base record to the visitor's own Base function instead of calling a Members
        // of the base, so a visitor used with this type must provide one.
        visit.Base(self);
        visit("kestrune_id", self.kestruneId);
    }
};

// Adds no keys: the inherited constructor and Members give a body of envelope and run ids.
class TournamentRequest : public BaseTournamentRequest {
public:
    using BaseTournamentRequest::BaseTournamentRequest;
};

class TournamentListMatchesRequest : public BaseTournamentRequest {
public:
    using BaseTournamentRequest::BaseTournamentRequest;
};

class TournamentJoinRequest : public BaseTournamentRequest {
public:
    // All three ids share one type, so the compiler does not notice a wrong order.
    TournamentJoinRequest(int32_t tournamentId, int32_t scheduleID, int32_t segmentId)
        : BaseTournamentRequest(tournamentId, scheduleID), SegmentId(segmentId) {}

    int32_t SegmentId = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        BaseTournamentRequest::Members(self, visit);
        visit("segment_id", self.SegmentId);
    }
};

class TournamentAddScoreRequest : public BaseTournamentRequest {
public:
    TournamentAddScoreRequest(int32_t tournamentId, int32_t scheduleID, int32_t score)
        : BaseTournamentRequest(tournamentId, scheduleID), score(score) {}

    int32_t score = 0;
    bool Online = true;  // a single score is always sent as it is made

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        BaseTournamentRequest::Members(self, visit);
        visit("score", self.score);
        // Sent as a plain field beside the score, whereas a bulk upload carries this flag within
        // each entry.
        visit("online", self.Online);
    }
};

class TournamentAddScoresRequest : public BaseTournamentRequest {
public:
    // Takes the list by value and moves it on, so a caller that moves its vector in causes no copy
    // of the entries.
    TournamentAddScoresRequest(int32_t tournamentId, int32_t scheduleID,
                               std::vector<PlayerScore> playerScores)
        : BaseTournamentRequest(tournamentId, scheduleID), PlayerScores(std::move(playerScores)) {}

    std::vector<PlayerScore> PlayerScores;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        BaseTournamentRequest::Members(self, visit);
        // Each entry is written through PlayerScore::Members. One score of 120 for tournament 7,
        // schedule 2 adds to the envelope: tournament_id 7, schedule_id 2, player_scores [{score
        // 120, date 1700000000, online false}].
        visit("player_scores", self.PlayerScores);
    }
};

class TournamentAddMatchRequest : public BaseTournamentRequest {
public:
    // No list is sent as an empty one.
    TournamentAddMatchRequest(int32_t tournamentId, int32_t scheduleID,
                              std::optional<std::vector<ScoreUpdate>> scoreUpdates)
        : BaseTournamentRequest(tournamentId, scheduleID),
          ScoreUpdates(scoreUpdates ? std::move(*scoreUpdates) : std::vector<ScoreUpdate>()) {}

    // A plain vector and not an optional, so the body has a list even when the caller gave none.
    std::vector<ScoreUpdate> ScoreUpdates;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        BaseTournamentRequest::Members(self, visit);
        visit("score_updates", self.ScoreUpdates);
    }
};

// The claim of a finished run's reward.
class TournamentFinishRequest : public KestruneSocial::Model::SocialBaseData {
public:
    // Writes the same keys as BaseTournamentRequest but does not derive from it, so a key added
    // there does not appear in a claim.
    TournamentFinishRequest(int32_t tournamentId, int32_t scheduleID)
        : tournamentId(tournamentId), scheduleID(scheduleID) {}

    int32_t tournamentId = 0;
    int32_t scheduleID = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("tournament_id", self.tournamentId);
        visit("schedule_id", self.scheduleID);
    }
};

// Part of the backend's vocabulary; no operation of the client sends these.
class TournamentRefreshRequest : public KestruneSocial::Model::SocialBaseData {
public:
    // With no constructor to demand them, both ids stay 0 until assigned.
    int32_t tournamentId = 0;
    int32_t scheduleID = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("tournament_id", self.tournamentId);
        visit("schedule_id", self.scheduleID);
    }
};

// Has no base class, so its body is this one list without the envelope, and a single request can
// name several runs.
struct TournamentStatesRequest {
    std::vector<TournamentAndScheduleId> tournamentScheduleIds;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("tournament_schedule_ids", self.tournamentScheduleIds);
    }
};

}  // namespace KestruneSocial::Tournament::Model
