#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/client/BoardPlayer.h"

namespace KestruneSocial::Leaderboard {

// One list of a board: its rows and, for periodic boards, the next reset (Unix seconds; 0 for
// none).
struct LeaderboardRecords {
    int64_t next = 0;
    std::vector<KestruneSocial::Model::BoardPlayer> records;

    const std::vector<KestruneSocial::Model::BoardPlayer>& GetRecords() const { return records; }

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("next", self.next);
        visit("records", self.records);
    }
};

// A leaderboard as the server sends it: the player's country and the global and local lists.
struct LeaderboardContainer {
    std::optional<std::string> country;
    std::optional<LeaderboardRecords> global;
    std::optional<LeaderboardRecords> local;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("country", self.country);
        visit("global", self.global);
        visit("local", self.local);
    }
};

enum class LeaderboardType : int32_t { Global = 0, Local = 1 };

}  // namespace KestruneSocial::Leaderboard
