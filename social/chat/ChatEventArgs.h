/*
 * Bundles parsed chat data for event subscribers: channel traffic pairs a channel id with its
 * payload, while connection and error records name no channel.
 */
#pragma once
#include <string>

#include "social/chat/ChatPayloads.h"

namespace KestruneSocial::Chat::Model {

// What ChatClient's eight events carry. Plain values, handed to subscribers by reference.

struct ConnectionStatusEventArgs {
    // False until set, so an unfilled record reads as disconnected.
    bool IsConnected = false;
    std::string Reason;
};

struct ErrorEventArgs {
    std::string Title;
    std::string Message;
};

struct HistoryReceivedEventArgs {
    std::string ChannelId;
    HistoryDeliveredPayload History;
};

struct MessageAcknowledgedEventArgs {
    std::string ChannelId;
    AckPayloadWrapper AckInfo;
};

struct MessageCreatedEventArgs {
    std::string ChannelId;
    MessageContentPayload Message;
};

struct MessageDeletedEventArgs {
    std::string ChannelId;
    DeletedMessagePayload DeletionInfo;
};

struct MessageUpdatedEventArgs {
    std::string ChannelId;
    // Same type as for a created message; a member absent from the envelope or null keeps its
    // default, so empty may mean not sent.
    MessageContentPayload Message;
};

struct RequestDeniedEventArgs {
    std::string ChannelId;
    DeniedPayload DenialInfo;
};

}  // namespace KestruneSocial::Chat::Model
