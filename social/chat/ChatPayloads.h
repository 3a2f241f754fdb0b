#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace KestruneSocial::Chat::Model {

// The chat protocol's wire records: what the server sends inside an envelope's "payload", and
// what the client sends. Every member is optional on input; a missing one keeps the default
// shown. Read and written by ChatClient (its .cpp holds the JSON forms). Plain values.

struct HelpRequestData {
    int32_t Requested = 0;                            // "requested"
    int32_t Received = 0;                             // "received"
    std::optional<std::vector<std::string>> Senders;  // "senders"
};

struct RewardData {
    std::string RewardId;                               // "reward_id"
    int32_t MaxReceiver = 0;                            // "max_receiver"
    std::optional<std::vector<std::string>> Receivers;  // "receivers"
};

struct JoinRequestData {
    std::string SocialId;        // "social_id"
    std::string PlayerName;      // "player_name"
    std::string ProfilePicture;  // "profile_picture"
};

// Who acted and on whom: the shape of join-accept, join-reject and kick notices.
struct TargetedActionData {
    std::string SocialId;              // "social_id"
    std::string PlayerName;            // "player_name"
    std::string ProfilePicture;        // "profile_picture"
    std::string TargetSocialId;        // "target_social_id"
    std::string TargetPlayerName;      // "target_player_name"
    std::string TargetProfilePicture;  // "target_profile_picture"
};
struct JoinAcceptData : TargetedActionData {};
struct JoinRejectData : TargetedActionData {};
struct KickData : TargetedActionData {};

struct MemberLeftData {
    std::string SocialId;        // "social_id"
    std::string PlayerName;      // "player_name"
    std::string ProfilePicture;  // "profile_picture"
    std::string TeamId;          // "team_id"
};

struct MemberRoleUpdatedData : TargetedActionData {
    std::string TeamId;   // "team_id"
    int32_t OldRole = 0;  // "old_role"
    int32_t NewRole = 0;  // "new_role"
};

// One member is filled, the one the content's "payload_type" names.
struct MessagePayload {
    std::optional<std::string> TextMessage;                  // "text_message"
    std::optional<HelpRequestData> HelpRequest;              // "help_request"
    std::optional<RewardData> Reward;                        // "reward"
    std::optional<JoinRequestData> JoinRequest;              // "join_request"
    std::optional<JoinAcceptData> JoinAccept;                // "join_accept"
    std::optional<JoinRejectData> JoinReject;                // "join_reject"
    std::optional<KickData> Kick;                            // "kick"
    std::optional<MemberLeftData> MemberLeft;                // "member_left"
    std::optional<MemberRoleUpdatedData> MemberRoleUpdated;  // "member_role_updated"
};

// One chat message as the server holds it.
struct MessageContentPayload {
    std::string Id;                                 // "id"
    std::string SenderId;                           // "sender"
    std::string SenderName;                         // "sender_name"
    std::string SenderProfilePicture;               // "sender_profile_picture"
    int32_t SenderStatus = 0;                       // "sender_status"
    int32_t SenderBadge = 0;                        // "sender_badge"
    int32_t SenderLevel = 0;                        // "sender_level"
    std::string PayloadType;                        // "payload_type"
    std::optional<MessagePayload> SpecificPayload;  // "payload"
    int64_t CreatedAt = 0;                          // "created_at"
    int64_t UpdatedAt = 0;                          // "updated_at"
    int64_t Version = 0;                            // "version"
    std::optional<int64_t> DeletedAt;               // "deleted_at"
};

struct AckPayloadWrapper {
    std::string PayloadType;             // "payload_type"
    std::optional<std::string> Payload;  // "payload": the object as compact JSON text
    std::string SourceEventId;           // "source_event_id": the acknowledged envelope's id
};

struct DeniedPayload {
    std::string Reason;         // "reason"
    std::string SourceEventId;  // "source_event_id"
};

struct DeletedMessagePayload {
    std::string Id;  // "id": the deleted message's id
};

struct HistoryDeliveredPayload {
    std::vector<MessageContentPayload> Messages;  // "messages"
    bool HasMore = false;                         // "has_more"
};

// ---- What the client sends -----------------------------------------------------------------
// A member without a value is left out of the JSON.

struct ConnectPayload {};             // "connect": {}
struct NewMessagePayload {            // "new_message"
    std::optional<std::string> body;  // "body"
};
struct RequestHelpPayload {            // "request_help"
    std::optional<int32_t> requested;  // "requested"
};
struct GrantRewardPayload {               // "grant_reward"
    std::optional<int32_t> maxReceiver;   // "max_receiver"
    std::optional<std::string> rewardId;  // "reward_id"
};
struct TargetMessagePayload {                    // "send_help", "claim_reward"
    std::optional<std::string> targetMessageId;  // "target_message_id"
};
struct HistoryRequestPayload {                 // "history_requested"
    std::optional<std::string> fromMessageId;  // "from_message_id"
    std::optional<int32_t> limit;              // "limit"
    std::optional<std::string> requestId;      // "request_id"
};

using OutgoingPayload =
    std::variant<ConnectPayload, NewMessagePayload, RequestHelpPayload, GrantRewardPayload,
                 TargetMessagePayload, HistoryRequestPayload>;

}  // namespace KestruneSocial::Chat::Model
