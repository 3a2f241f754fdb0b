/*
 * Builds the typed chat messages the client holds from two sources: decoded server payloads and
 * team members waiting to join. For a server payload, Convert first has Build choose the class by
 * payload type and fill the fields of that kind, then adds the fields common to all kinds. A null
 * from Build means there is nothing to show and goes straight back to the caller. FromJoinRequest
 * takes no part in that path and stamps its message from the local clock.
 */
#include "social/chat/ChatMessageConverter.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"
#include "social/chat/ChatMessage.h"
#include "social/chat/ChatPayloads.h"

namespace KestruneSocial::Chat::Model {
namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void CopyAction(const TargetedActionData& from, TargetedAction& to) {
    to.SocialId = from.SocialId;
    to.PlayerName = from.PlayerName;
    to.ProfilePicture = from.ProfilePicture;
    to.TargetSocialId = from.TargetSocialId;
    to.TargetPlayerName = from.TargetPlayerName;
    to.TargetProfilePicture = from.TargetProfilePicture;
}

// Serves the kinds whose data is an actor and a target. T must derive from both ChatMessage and
// TargetedAction, and Data from TargetedActionData, so that CopyAction accepts both through their
// bases. Fields beyond those six are left to the caller.
template <typename T, typename Data>
std::shared_ptr<T> Targeted(const std::optional<Data>& data) {
    if (!data)
        return nullptr;
    auto message = std::make_shared<T>();
    CopyAction(*data, *message);
    return message;
}

// Administrators' messages carry their role as the name, whatever the server sends as name.
std::string SenderName(const MessageContentPayload& p) {
    if (p.SenderId == "dashboard-admin" || p.SenderId == "system-admin")
        return p.SenderId;
    return p.SenderName.empty() ? std::string("Unknown") : p.SenderName;
}

// The payload type alone decides the kind: a "kick" whose payload fills only the "reward" member
// gives null, not a reward. ID, channel, sender and times are still unset in the result.
std::shared_ptr<ChatMessage> Build(const MessageContentPayload& p,
                                   const std::unordered_set<std::string>& helped,
                                   const std::unordered_set<std::string>& claimed) {
    if (!p.SpecificPayload)
        return nullptr;
    const MessagePayload& m = *p.SpecificPayload;
    const std::string key = Lower(p.PayloadType);
    if (key == "text") {
        if (!m.TextMessage)
            return nullptr;
        auto message = std::make_shared<TextMessage>();
        message->Text = *m.TextMessage;
        return message;
    }
    if (key == "help_request") {
        if (!m.HelpRequest)
            return nullptr;
        auto message = std::make_shared<HelpMessage>(m.HelpRequest->Requested);
        message->Received = m.HelpRequest->Received;
        if (m.HelpRequest->Senders)
            message->Senders = *m.HelpRequest->Senders;
        // The flag comes from the caller's set of message ids, not from the senders list the
        // server gave.
        message->IsHelpedByMe = helped.count(p.Id) > 0;
        return message;
    }
    if (key == "reward") {
        if (!m.Reward)
            return nullptr;
        auto message = std::make_shared<RewardMessage>();
        message->RewardId = m.Reward->RewardId;
        message->MaxReceiver = m.Reward->MaxReceiver;
        if (m.Reward->Receivers)
            message->Receivers = *m.Reward->Receivers;
        // Looked up by message id, as for helps; the reward id plays no part.
        message->IsClaimedByMe = claimed.count(p.Id) > 0;
        return message;
    }
    if (key == "join_request") {
        if (!m.JoinRequest)
            return nullptr;
        auto message = std::make_shared<JoinRequestMessage>();
        message->RequestingSocialId = m.JoinRequest->SocialId;
        message->RequestingPlayerName = m.JoinRequest->PlayerName;
        message->RequestingProfilePicture = m.JoinRequest->ProfilePicture;
        return message;
    }
    // An empty SocialId is copied as it is, and AutoAccepted later reads it as an acceptance by
    // the team itself.
    if (key == "join_accept")
        return Targeted<JoinAcceptMessage>(m.JoinAccept);
    if (key == "join_reject")
        return Targeted<JoinRejectMessage>(m.JoinReject);
    if (key == "kick")
        return Targeted<KickMessage>(m.Kick);
    if (key == "member_left") {
        if (!m.MemberLeft)
            return nullptr;
        auto message = std::make_shared<MemberLeftMessage>();
        message->SocialId = m.MemberLeft->SocialId;
        message->PlayerName = m.MemberLeft->PlayerName;
        message->ProfilePicture = m.MemberLeft->ProfilePicture;
        message->TeamId = m.MemberLeft->TeamId;
        return message;
    }
    if (key == "member_role_updated") {
        auto message = Targeted<MemberRoleUpdatedMessage>(m.MemberRoleUpdated);
        // A non-null message proves that MemberRoleUpdated holds a value, so the dereferences
        // below are valid.
        if (message) {
            message->TeamId = m.MemberRoleUpdated->TeamId;
            message->OldRole = m.MemberRoleUpdated->OldRole;
            message->NewRole = m.MemberRoleUpdated->NewRole;
        }
        return message;
    }
    // Unknown types end here, "team_updates" among them, since no branch builds that kind.
    return nullptr;
}

}  // namespace

std::shared_ptr<ChatMessage> ChatMessageConverter::Convert(
    const MessageContentPayload* payload, const std::string& channelId,
    const std::unordered_set<std::string>& helped, const std::unordered_set<std::string>& claimed) {
    if (!payload)
        return nullptr;
    try {
        std::shared_ptr<ChatMessage> message = Build(*payload, helped, claimed);
        if (!message)
            return nullptr;
        message->ID = payload->Id;
        message->Channel = channelId;
        // Starting from a fresh member leaves everything but id, name and picture at its default;
        // the payload's sender status, badge and level are not carried over.
        message->Sender = Team::TeamMember{};
        message->Sender.id = payload->SenderId;
        message->Sender.name = SenderName(*payload);
        message->Sender.profilePicture = payload->SenderProfilePicture;
        message->CreatedAt = payload->CreatedAt;
        message->UpdatedAt = payload->UpdatedAt;
        return message;
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(
            channelId, std::string("Error converting payload to chat message: ") + e.what(), false);
        return nullptr;
    }
}

std::shared_ptr<JoinRequestMessage> ChatMessageConverter::FromJoinRequest(
    const Team::TeamMember& requester, bool withPicture) {
    const Engine::WallClock& clock = Engine::Runtime::Get().Clock();
    const std::string id = requester.id.value_or("");
    auto message = std::make_shared<JoinRequestMessage>();
    // The ticks make the id differ between conversions at different times, so the same requester
    // must be recognised by RequestingSocialId, not by ID.
    message->ID = "join_request_" + id + "_" + std::to_string(clock.UtcNow());
    message->RequestingSocialId = id;
    message->RequestingPlayerName = requester.name.value_or("");
    message->RequestingProfilePicture = requester.profilePicture.value_or("");
    message->CreatedAt = clock.UtcNow();
    message->UpdatedAt = clock.UtcNow();
    // The sender keeps a missing id or name as missing, while the Requesting fields above turn it
    // into an empty string.
    message->Sender.id = requester.id;
    message->Sender.name = requester.name;
    if (withPicture)
        message->Sender.profilePicture = requester.profilePicture;
    return message;
}

}  // namespace KestruneSocial::Chat::Model
