#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace KestruneSocial::Team::Model {

// One stat of a player, as a team member's and the social profile's lists carry it.
struct MemberStat {
    std::optional<std::string> Name;
    std::optional<std::string> StatMetaId;  // the stat's id
    int64_t ScheduleId = 0;
    int64_t Value = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("name", self.Name);
        visit("stat_meta_id", self.StatMetaId);
        visit("schedule_id", self.ScheduleId);
        visit("value", self.Value);
    }
};

}  // namespace KestruneSocial::Team::Model
