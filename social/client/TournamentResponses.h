/*
 * Defines what the client reads from tournament answers, plus a hashable record of a queued score.
 * The answer types are plain structs whose static Members hands a visitor each JSON key with the
 * field it belongs to, and nested types are reached through their own Members. Numbers and states
 * have initial values and many texts are optional, so an object is well defined before a visitor
 * fills it. CachedScoreEntry stands apart: it has no key list, only equality and a matching
 * std::hash, so that it can be a key in unordered containers.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "social/client/BoardPlayer.h"
#include "social/client/TournamentModels.h"

namespace KestruneSocial::Tournament::Model {

// The score the server counted for a single score.
struct TournamentAddScoreResponse {
    // TournamentRepository::AddScore reports this number to its caller in place of the score that
    // was sent.
    int32_t addedScore = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("added_score", self.addedScore);
    }
};

// The repository does not use this count when it trims the queue; it goes by the number of entries
// uploaded.
struct TournamentBulkAddScoresResponse {
    int32_t addedScore = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("added_score", self.addedScore);
    }
};

// A run's board rows.
struct TournamentBoardResponse {
    // The rows do not say which run they belong to, so whoever keeps them has to remember the ids
    // of the request.
    std::vector<KestruneSocial::Model::BoardPlayer> boardPlayers;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("board_players", self.boardPlayers);
    }
};

// The board of the run just joined.
struct TournamentJoinResponse {
    // Same key and row type as TournamentBoardResponse, but a separate type, so the two cannot be
    // passed for one another.
    std::vector<KestruneSocial::Model::BoardPlayer> boardPlayers;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("board_players", self.boardPlayers);
    }
};

// Reads nothing, yet is needed as the type argument of the response callback. Members must exist
// for the visitor, and its parameters are unnamed because they are unused.
struct TournamentFinishResponse {
    template <typename Self, typename Visit>
    static void Members(Self&, Visit&) {}
};

// How the tournament client sees a player in a match record.
struct TournamentPlayerInfo {
    // Optional, so a missing name stays distinct from an empty one.
    std::optional<std::string> PlayerName;
    std::optional<std::string> ProfilePicture;
    int32_t Status = 0;
    int32_t Badge = 0;
    std::optional<std::string> Country;
    int32_t Level = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("player_name", self.PlayerName);
        visit("profile_picture", self.ProfilePicture);
        visit("status", self.Status);
        visit("badge", self.Badge);
        visit("country", self.Country);
        visit("level", self.Level);
    }
};

struct TournamentScoreUpdateWithInfo {
    int32_t Score = 0;
    std::optional<std::string> SocialId;
    // A score row can stand without player details, so test this before reading a name or level.
    std::optional<TournamentPlayerInfo> PlayerInfo;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("score", self.Score);
        visit("social_id", self.SocialId);
        visit("player_info", self.PlayerInfo);
    }
};

// One recorded match; metadata and creation time are passed through as texts.
struct TournamentMatchItem {
    // The ids are repeated in each match, so an item can be used apart from the request that
    // listed it.
    int32_t GameId = 0;
    int32_t ServerId = 0;
    int32_t TournamentId = 0;
    int32_t ScheduleId = 0;
    // Not parsed here: code that needs a value from it must interpret the text itself, after
    // checking that there is one.
    std::optional<std::string> Metadata;
    std::vector<TournamentScoreUpdateWithInfo> ScoreUpdates;
    std::optional<std::string> CreatedAt;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("game_id", self.GameId);
        visit("server_id", self.ServerId);
        visit("tournament_id", self.TournamentId);
        visit("schedule_id", self.ScheduleId);
        visit("metadata", self.Metadata);
        visit("score_updates", self.ScoreUpdates);
        visit("created_at", self.CreatedAt);
    }
};

// Part of the backend's vocabulary; the client reads none of these.
struct StateInfo {
    int32_t tournamentId = 0;
    int32_t scheduleId = 0;
    int64_t startDate = 0;
    int64_t endDate = 0;
    // Gives a fresh object a valid state instead of an indeterminate one.
    TournamentState state = TournamentState::Pending;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("tournament_id", self.tournamentId);
        visit("schedule_id", self.scheduleId);
        visit("start_date", self.startDate);
        visit("end_date", self.endDate);
        // Passes the enum itself, so the visitor must be able to convert TournamentState.
        visit("state", self.state);
    }
};

struct TournamentStatesResponse {
    std::vector<StateInfo> tournamentStates;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("tournament_states", self.tournamentStates);
    }
};

// Expects the matches under a key, whereas TournamentOps::ListMatches reads a bare array into a
// vector of the same items.
struct TournamentListMatchesResponse {
    std::vector<TournamentMatchItem> Matches;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("matches", self.Matches);
    }
};

// Keeps the player's texts flat beside the score, where a match row nests them in PlayerInfo.
struct TournamentResponse {
    int32_t score = 0;
    int32_t status = 0;
    std::optional<std::string> socialId;
    std::optional<std::string> playerName;
    std::optional<std::string> profilePicture;
    std::optional<std::string> teamId;
    std::optional<std::string> teamName;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("score", self.score);
        visit("status", self.status);
        visit("social_id", self.socialId);
        visit("player_name", self.playerName);
        visit("profile_picture", self.profilePicture);
        visit("team_id", self.teamId);
        visit("team_name", self.teamName);
    }
};

// A queued score with its run; equal when all five members are.
struct CachedScoreEntry {
    int32_t Score = 0;
    int32_t TournamentId = 0;
    int32_t ScheduleId = 0;
    int64_t Date = 0;
    bool Online = false;

    // Being defaulted, it takes in a newly added member by itself. The hash below does not, which
    // stays correct but lets entries that differ only in that member collide.
    bool operator==(const CachedScoreEntry&) const = default;
};

}  // namespace KestruneSocial::Tournament::Model

// Must be visible before the first unordered container of these entries is used. It may read only
// members that equality compares, or equal entries could hash differently.
template <>
struct std::hash<KestruneSocial::Tournament::Model::CachedScoreEntry> {
    size_t operator()(const KestruneSocial::Tournament::Model::CachedScoreEntry& e) const noexcept {
        size_t h = std::hash<int32_t>{}(e.Score);
        // The order of this list is part of the result, because each step depends on the hash so
        // far.
        for (size_t part :
             {std::hash<int32_t>{}(e.TournamentId), std::hash<int32_t>{}(e.ScheduleId),
              std::hash<int64_t>{}(e.Date), std::hash<bool>{}(e.Online)}) {
            // The shifts make position count, so tournament 1 with schedule 2 is mixed differently
            // from tournament 2 with schedule 1; a plain XOR would give both the same value. The
            // added constant makes a part of 0 change the hash too. Unsigned arithmetic wraps, so
            // overflow is well defined.
            h ^= part + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        }
        return h;
    }
};
