/*
 * Turns a server member record into a plain value and answers lookups on it without going back to
 * the server. FromServerModel fills the fields that the profile and stat lookups later read. The
 * two role changes send only the member's id through TeamService and report the outcome as a bool.
 */
#include "social/team/TeamMember.h"

#include <exception>
#include <stdexcept>

#include "sdk/services/KestruneLog.h"
#include "social/client/KestruneSocialException.h"
#include "social/team/TeamService.h"

namespace KestruneSocial::Team {

TeamMember TeamMember::FromServerModel(const Model::TeamMemberResponse& m) {
    if (!m.PlayerInfo)
        throw std::invalid_argument("The member record carries no player_info");
    const Model::PlayerInfo& info = *m.PlayerInfo;
    TeamMember member;
    member.id = m.SocialId;
    member.name = info.PlayerName;
    member.score = m.Score;
    member.helps = m.Helps;
    // The cast checks nothing: a role of 7 stays 7, so a switch on role needs a default.
    member.role = static_cast<Model::Enum::TeamMemberRole>(m.Role);
    member.badge = info.Badge;
    member.profilePicture = info.ProfilePicture;
    // The member's status is the profile's; the record's own one is not used.
    member.status = info.Status;
    member.level = info.Level;
    member.isOnline = info.IsOnline;
    member.lastSeen = info.LastSeen;
    // Without stats the list stays empty, and GetStatValue then gives 0 for every id.
    if (m.Stats)
        member.stats = *m.Stats;
    return member;
}

KestruneSocial::Model::Player TeamMember::GetProfile() const {
    KestruneSocial::Model::Player player;
    player.playerName = name;
    player.socialId = id;
    player.profilePicture = profilePicture;
    player.badge = badge;
    player.status = status;
    player.level = level;
    return player;
}

// The pointer leads into this member's own list, so it must not outlive the member or a change to
// stats. Entries without an id are skipped.
const Model::MemberStat* TeamMember::GetStat(std::string_view statMetaId) const {
    for (const Model::MemberStat& stat : stats) {
        if (stat.StatMetaId && *stat.StatMetaId == statMetaId)
            return &stat;
    }
    return nullptr;
}

int64_t TeamMember::GetStatValue(std::string_view statMetaId) const {
    const Model::MemberStat* stat = GetStat(statMetaId);
    return stat ? stat->Value : 0;
}

// Only a team failure becomes false; other exceptions go on to whoever awaits the task.
Engine::Async::Task<bool> TeamMember::PromoteMemberAsync() const {
    // The id is copied into the frame: the member may be gone before the answer comes.
    std::optional<std::string> target = id;
    try {
        co_await TeamService::PromoteMemberAsync(std::move(target));
        co_return true;
    } catch (const Core::TeamOperationException& e) {
        KestruneSDK::KestruneLog::LogError("TeamMember",
                                           std::string("Failed to promote member: ") + e.what());
    }
    co_return false;
}

Engine::Async::Task<bool> TeamMember::DemoteMemberAsync() const {
    // Copied before the await, as in PromoteMemberAsync; the member must stay alive until this
    // line has run.
    std::optional<std::string> target = id;
    try {
        co_await TeamService::DemoteMemberAsync(std::move(target));
        co_return true;
    } catch (const Core::TeamOperationException& e) {
        KestruneSDK::KestruneLog::LogError("TeamMember",
                                           std::string("Failed to demote member: ") + e.what());
    }
    co_return false;
}

}  // namespace KestruneSocial::Team
