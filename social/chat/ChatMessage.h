#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "social/team/TeamMember.h"

namespace KestruneSocial::Chat::Model {

// The kind of a team-channel message. TEAM_UPDATES is a number the server reserves; nothing
// here produces it.
enum class ChatMessageType : int32_t {
    TEXT = 0,
    HELP = 1,
    REWARD = 2,
    JOIN_REQUEST = 3,
    JOIN_ACCEPT = 4,
    TEAM_UPDATES = 5,
    JOIN_REJECT = 6,
    KICK = 7,
    MEMBER_LEFT = 8,
    MEMBER_ROLE_UPDATED = 9,
};

// One message of a team's chat channel as the client holds it; the nine kinds below derive
// from it. Made and owned by the team chat manager (through shared pointers, so that a view
// and the team service's member events see the same object), which alone changes the help and
// claim flags in place. Main thread only.
class ChatMessage {
public:
    virtual ~ChatMessage() = default;

    std::string ID;       // the server's id, or the synthetic id of a pending join request
    std::string Channel;  // "team_" + the team id; empty for synthetic join requests
    Team::TeamMember Sender;
    ChatMessageType Type = ChatMessageType::TEXT;
    int64_t CreatedAt = 0;  // the server's "created_at" (synthetic messages: date ticks)
    int64_t UpdatedAt = 0;

protected:
    explicit ChatMessage(ChatMessageType type) : Type(type) {}
    ChatMessage(const ChatMessage&) = default;
    ChatMessage& operator=(const ChatMessage&) = default;
};

// A player's text.
class TextMessage final : public ChatMessage {
public:
    TextMessage() : ChatMessage(ChatMessageType::TEXT) {}
    std::string Text;
};

// A call for helps from team mates.
class HelpMessage final : public ChatMessage {
public:
    explicit HelpMessage(int32_t requested = 0)
        : ChatMessage(ChatMessageType::HELP), Max(requested) {}
    int32_t Max = 0;       // helps requested
    int32_t Received = 0;  // helps received so far
    std::vector<std::string> Senders;
    bool IsHelpedByMe = false;
    void Help() { IsHelpedByMe = true; }
};

// A reward a member grants the team, claimable by up to MaxReceiver members.
class RewardMessage final : public ChatMessage {
public:
    RewardMessage() : ChatMessage(ChatMessageType::REWARD) {}
    std::string RewardId;
    int32_t MaxReceiver = 0;
    std::vector<std::string> Receivers;
    bool IsClaimedByMe = false;
    void Claim() { IsClaimedByMe = true; }
};

// A player asking to join, shown to leaders and co-leaders.
class JoinRequestMessage final : public ChatMessage {
public:
    JoinRequestMessage() : ChatMessage(ChatMessageType::JOIN_REQUEST) {}
    std::string RequestingSocialId;
    std::string RequestingPlayerName;
    std::string RequestingProfilePicture;
};

// Who acted (SocialId, PlayerName, ProfilePicture) on whom (the Target fields).
struct TargetedAction {
    std::string SocialId;
    std::string PlayerName;
    std::string ProfilePicture;
    std::string TargetSocialId;
    std::string TargetPlayerName;
    std::string TargetProfilePicture;
};

// A request accepted; without an accepting member the team accepted it by itself.
class JoinAcceptMessage final : public ChatMessage, public TargetedAction {
public:
    JoinAcceptMessage() : ChatMessage(ChatMessageType::JOIN_ACCEPT) {}
    bool AutoAccepted() const { return SocialId.empty(); }
};

class JoinRejectMessage final : public ChatMessage, public TargetedAction {
public:
    JoinRejectMessage() : ChatMessage(ChatMessageType::JOIN_REJECT) {}
};

class KickMessage final : public ChatMessage, public TargetedAction {
public:
    KickMessage() : ChatMessage(ChatMessageType::KICK) {}
};

class MemberLeftMessage final : public ChatMessage {
public:
    MemberLeftMessage() : ChatMessage(ChatMessageType::MEMBER_LEFT) {}
    std::string SocialId;
    std::string PlayerName;
    std::string ProfilePicture;
    std::string TeamId;
};

// Roles as the server numbers them: REQUESTED 0, MEMBER 1, COLEADER 2, LEADER 3.
class MemberRoleUpdatedMessage final : public ChatMessage, public TargetedAction {
public:
    MemberRoleUpdatedMessage() : ChatMessage(ChatMessageType::MEMBER_ROLE_UPDATED) {}
    std::string TeamId;
    int32_t OldRole = 0;
    int32_t NewRole = 0;
};

}  // namespace KestruneSocial::Chat::Model
