#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace KestruneSocial::Team::Model {

// A player's public profile as team members and inbox senders carry it.
struct PlayerInfo {
    std::optional<std::string> PlayerName;
    std::optional<std::string> ProfilePicture;
    int32_t Status = 0;
    int32_t Badge = 0;
    std::optional<std::string> Country;
    int64_t Level = 0;
    bool IsOnline = false;
    int64_t LastSeen = 0;  // a time stamp as the server sends it

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("player_name", self.PlayerName);
        visit("profile_picture", self.ProfilePicture);
        visit("status", self.Status);
        visit("badge", self.Badge);
        visit("country", self.Country);
        visit("level", self.Level);
        visit("is_online", self.IsOnline);
        visit("last_seen", self.LastSeen);
    }
};

}  // namespace KestruneSocial::Team::Model
