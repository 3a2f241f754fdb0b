#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/client/PlayerInfo.h"
#include "social/client/SocialBaseData.h"

// Cooperative events: the members of a team add score to a shared total that unlocks reward
// tiers. Requests written and answers read by TeamOps on the main thread.
namespace KestruneSocial::Team::CoopEvent::Model::Request {

using KestruneSocial::Model::SocialBaseData;

class TeamCoopEventRequest : public SocialBaseData {
public:
    int32_t CoopEventId = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("coop_event_id", self.CoopEventId);
    }
};

class TeamCoopEventIncrementRequest : public SocialBaseData {
public:
    int32_t CoopEventId = 0;
    int64_t Score = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("coop_event_id", self.CoopEventId);
        visit("score", self.Score);
    }
};

class TeamCoopEventSetClaimedRequest : public SocialBaseData {
public:
    int32_t CoopEventId = 0;
    int32_t RewardId = 0;
    int32_t ScheduleId = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("coop_event_id", self.CoopEventId);
        visit("reward_id", self.RewardId);
        visit("schedule_id", self.ScheduleId);
    }
};

class TeamCoopEventCheckRewardsRequest : public SocialBaseData {};

}  // namespace KestruneSocial::Team::CoopEvent::Model::Request

namespace KestruneSocial::Team::CoopEvent::Model::Response {

// One member's contribution.
struct TeamCoopEventMember {
    std::optional<std::string> SocialId;
    int32_t Score = 0;
    std::optional<KestruneSocial::Team::Model::PlayerInfo> PlayerInfo;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("social_id", self.SocialId);
        visit("score", self.Score);
        visit("player_info", self.PlayerInfo);
    }
};

// A reward tier, unlocked when the team's total reaches its goal.
struct TeamCoopEventReward {
    int32_t RewardId = 0;
    int64_t Goal = 0;
    bool Claimed = false;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("reward_id", self.RewardId);
        visit("goal", self.Goal);
        visit("claimed", self.Claimed);
    }
};

struct TeamCoopEventResponse {
    int32_t Id = 0;
    std::optional<std::string> Name;
    std::optional<std::string> Description;
    int64_t TotalScore = 0;  // the team's total
    int64_t EndDate = 0;     // a time stamp as the server sends it
    std::optional<std::vector<TeamCoopEventMember>> Members;
    std::optional<std::vector<TeamCoopEventReward>> Rewards;
    int32_t ScheduleId = 0;

    // Named apart from the usual member list because of the data member Members.
    template <typename Self, typename Visit>
    static void JsonMembers(Self& self, Visit& visit) {
        visit("id", self.Id);
        visit("name", self.Name);
        visit("description", self.Description);
        visit("total_score", self.TotalScore);
        visit("end_date", self.EndDate);
        visit("members", self.Members);
        visit("rewards", self.Rewards);
        visit("schedule_id", self.ScheduleId);
    }
};

}  // namespace KestruneSocial::Team::CoopEvent::Model::Response
