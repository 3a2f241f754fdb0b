/*
 * Defines the request bodies as plain data, each walked by a static Members template that gives a
 * visitor every value with its JSON key. A body with its own members first sends the visitor
 * through SocialBaseData and then names its own; a body without any inherits the walk unchanged.
 * The fields are filled before the object is moved into the request template of TeamOps, which
 * writes it.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "social/client/SocialBaseData.h"
#include "social/client/StatOp.h"

// The bodies of the team requests. Each carries the social envelope (filled when it is made)
// and its own members after it; a member without a value is written as null. Written by
// TeamOps on the main thread.
namespace KestruneSocial::Team::Model::Request {

using KestruneSocial::Model::SocialBaseData;

class SuggestTeamsRequest : public SocialBaseData {
public:
    int64_t Level = 0;

    // Self is deduced, so one walk serves const and mutable objects. The function hides the base's
    // version of the same name, so without the explicit base call the envelope would be missing
    // from the body. This holds for the bodies below too.
    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("level", self.Level);
    }
};

class SearchTeamsRequest : public SocialBaseData {
public:
    // Absent and empty differ on the wire: no value gives null, an empty string gives "".
    std::optional<std::string> SearchTerm;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("search", self.SearchTerm);
    }
};

class GetTeamRequest : public SocialBaseData {
public:
    std::optional<std::string> TeamId;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("team_id", self.TeamId);
    }
};

// The numbers start at 0 and are written even if nobody set them, so the caller has to fill in
// each one.
class CreateTeamRequest : public SocialBaseData {
public:
    int32_t Badge = 0;
    int32_t Capacity = 0;
    std::optional<std::string> Name;
    int32_t RequiredLevel = 0;
    int32_t TeamType = 0;
    std::optional<std::string> Description;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("badge", self.Badge);
        visit("capacity", self.Capacity);
        visit("name", self.Name);
        visit("required_level", self.RequiredLevel);
        visit("team_type", self.TeamType);
        visit("description", self.Description);
    }
};

class JoinTeamRequest : public SocialBaseData {
public:
    std::optional<std::string> TeamId;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("team_id", self.TeamId);
    }
};

class LeaveTeamRequest : public SocialBaseData {};

// Written whole, with no way to mark a member as unchanged. Setting only Name to "Owls" would
// still send badge 0, capacity 0 and a null description, so the caller must supply the current
// values as well.
class UpdateTeamRequest : public SocialBaseData {
public:
    int32_t Badge = 0;
    int32_t Capacity = 0;
    std::optional<std::string> Description;
    std::optional<std::string> Name;
    int32_t RequiredLevel = 0;
    int32_t TeamType = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("badge", self.Badge);
        visit("capacity", self.Capacity);
        visit("description", self.Description);
        visit("name", self.Name);
        visit("required_level", self.RequiredLevel);
        visit("team_type", self.TeamType);
    }
};

// The five requests that name one other player.
class TargetSocialIdRequest : public SocialBaseData {
public:
    std::optional<std::string> TargetSocialId;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("target_social_id", self.TargetSocialId);
    }
};

// Distinct types for bodies of one shape: the compiler then refuses a kick request where a
// promotion is expected.
class PromoteMemberRequest : public TargetSocialIdRequest {};
class DemoteMemberRequest : public TargetSocialIdRequest {};
class KickMemberRequest : public TargetSocialIdRequest {};
class AcceptJoinRequest : public TargetSocialIdRequest {};
class RejectJoinRequest : public TargetSocialIdRequest {};

class JoinRequestsRequest : public SocialBaseData {};
class PlayerJoinRequestsRequest : public SocialBaseData {};

class IncrementStatRequest : public SocialBaseData {
public:
    // Only 32 bits wide, while Val in UpdateStatRequest has 64; larger steps need that request.
    int32_t IncrementValue = 0;
    // Goes out under "stat_meta_id", the same key that the other stat requests use for StatMetaId.
    std::optional<std::string> StatId;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("incr_val", self.IncrementValue);
        visit("stat_meta_id", self.StatId);
    }
};

// Both the team's and the player's stat update. "op" goes out as "incr" or "set".
class UpdateStatRequest : public SocialBaseData {
public:
    std::optional<std::string> StatMetaId;
    // Starts as Incr, so a request that leaves it alone adds instead of overwriting: Val 5 then
    // goes out as "incr" with 5.
    Enum::StatOp Op = Enum::StatOp::Incr;
    int64_t Val = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("stat_meta_id", self.StatMetaId);
        visit("op", self.Op);
        visit("val", self.Val);
    }
};

// Both top lists.
class TopStatRequest : public SocialBaseData {
public:
    std::optional<std::string> StatMetaId;
    // Sent as it stands, with no cap or minimum applied; left alone, it asks with 0.
    int32_t Limit = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("stat_meta_id", self.StatMetaId);
        visit("limit", self.Limit);
    }
};

}  // namespace KestruneSocial::Team::Model::Request
