#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace KestruneSocial::Model {

struct Player;

// A team's id and name as a board row carries them.
struct TeamInfo {
    std::optional<std::string> teamId = std::string();
    std::optional<std::string> teamName = std::string();

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("team_id", self.teamId);
        visit("team_name", self.teamName);
    }
};

// One row of a leaderboard or tournament board. Plain value.
struct BoardPlayer {
    std::optional<std::string> playerName;
    std::optional<std::string> country;
    std::optional<std::string> socialId;
    std::optional<std::string> profilePicture;
    int32_t status = 0;
    int32_t badge = 0;
    int32_t score = 0;
    int32_t serverId = 0;
    std::optional<TeamInfo> teamInfo;

    // The row's team, or an empty one when it has none (not stored).
    TeamInfo GetTeamInfo() const { return teamInfo ? *teamInfo : TeamInfo(); }
    // The profile members of the player; score and team stay as they are.
    void FillBaseData(const Player& player);
    // The same seven members and the team of another row; the score stays.
    void FillBaseData(const BoardPlayer& other);
    BoardPlayer Clone() const;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("player_name", self.playerName);
        visit("country", self.country);
        visit("social_id", self.socialId);
        visit("profile_picture", self.profilePicture);
        visit("status", self.status);
        visit("badge", self.badge);
        visit("score", self.score);
        visit("server_id", self.serverId);
        visit("team_info", self.teamInfo);
    }
};

}  // namespace KestruneSocial::Model
