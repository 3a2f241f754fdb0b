#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"
#include "social/client/MemberStat.h"
#include "social/client/Player.h"
#include "social/client/TeamMemberResponse.h"
#include "social/team/TeamMemberRole.h"

namespace KestruneSocial::Team {

// One member of a team, or a player asking to join (role REQUESTED), as the team client hands it
// to its callers; the team chat also makes bare ones as message senders. A plain value owned by
// whoever asked for it: nothing caches or refreshes it. Main thread only.
class TeamMember {
public:
    std::optional<std::string> id;  // the player's social id
    std::optional<std::string> name;
    int32_t score = 0;
    int32_t helps = 0;
    Model::Enum::TeamMemberRole role = Model::Enum::TeamMemberRole::REQUESTED;
    int32_t badge = 0;
    std::optional<std::string> profilePicture;
    int32_t status = 0;
    int64_t level = 0;
    bool isOnline = false;
    int64_t lastSeen = 0;  // a time stamp as the server sends it
    std::vector<Model::MemberStat> stats;

    // Throws std::invalid_argument for a record without "player_info": a member the server
    // describes so cannot be shown.
    static TeamMember FromServerModel(const Model::TeamMemberResponse& m);

    // A profile with the name, social id, picture, badge, status and level of this member.
    KestruneSocial::Model::Player GetProfile() const;
    // The first stat with exactly this id, or null.
    const Model::MemberStat* GetStat(std::string_view statMetaId) const;
    // That stat's value, or 0.
    int64_t GetStatValue(std::string_view statMetaId) const;

    // True once the server took it; false after a team failure (logged under "TeamMember").
    // The member's role is left as it is either way.
    Engine::Async::Task<bool> PromoteMemberAsync() const;
    Engine::Async::Task<bool> DemoteMemberAsync() const;
};

}  // namespace KestruneSocial::Team
