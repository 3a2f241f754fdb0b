#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "social/chat/ChatEventArgs.h"
#include "social/chat/ChatPayloads.h"
#include "social/chat/IWebSocketClient.h"

namespace KestruneSocial::Chat::Core {

// Speaks the chat protocol over one web socket: every frame is a JSON envelope {"id", "type",
// "channel", "payload"}. Sends envelopes (optionally waiting for the server's acknowledgement),
// queues what could not go out while the socket was not open and sends it when it opens, and
// raises the parsed incoming envelopes as eight events. Knows nothing of teams. Owned by the
// chat connection, always through a shared pointer (its routines keep it alive while they
// wait); the team chat and the personal channel subscribe. Main thread only.
class ChatClient final : public std::enable_shared_from_this<ChatClient> {
public:
    static constexpr double AckTimeoutSeconds = 10;
    static constexpr size_t LargeQueue = 50;  // a longer queue is reported in the log
    static constexpr int SendAttempts = 3;    // a queued message is dropped after these
    static constexpr double DrainGapSeconds = 0.05;

    // Throws ArgumentException naming "webSocketClient" when there is none.
    explicit ChatClient(std::shared_ptr<Interface::IWebSocketClient> webSocketClient);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    Engine::Event<const Model::ConnectionStatusEventArgs&> ConnectionStatusChanged;
    Engine::Event<const Model::ErrorEventArgs&> ErrorOccurred;
    Engine::Event<const Model::MessageCreatedEventArgs&> MessageCreated;
    Engine::Event<const Model::MessageUpdatedEventArgs&> MessageUpdated;
    Engine::Event<const Model::MessageDeletedEventArgs&> MessageDeleted;
    Engine::Event<const Model::HistoryReceivedEventArgs&> HistoryReceived;
    Engine::Event<const Model::MessageAcknowledgedEventArgs&> MessageAcknowledged;
    Engine::Event<const Model::RequestDeniedEventArgs&> RequestDenied;

    Interface::WebSocketState ConnectionState() const;

    // Opens the socket with "Authorization: Bearer <authToken>". Throws ArgumentException for
    // an empty url or token.
    Engine::Async::Task<void> ConnectAsync(std::string url, std::string authToken);
    Engine::Async::Task<void> DisconnectAsync();
    // Sends one envelope. While the socket is not open the message is queued and the result is
    // empty at once. With waitForAck the result is the server's acknowledgement; without one
    // within AckTimeoutSeconds of game time it fails with TimeoutException. Throws
    // ArgumentException for an empty channel or type or a missing payload.
    Engine::Async::Task<std::optional<Model::AckPayloadWrapper>> SendMessageAsync(
        std::string channelId, std::string messageType,
        std::optional<Model::OutgoingPayload> payload, bool waitForAck = false,
        Engine::Async::CancellationToken cancellationToken = {});

    void Dispose();
    size_t PendingMessageCount() const { return _pendingMessages.size(); }

private:
    struct PendingMessage {
        std::string channelId;
        std::string messageType;
        Model::OutgoingPayload payload;
        std::string envelopeId;
    };
    struct TransportSubscriptions {
        uint64_t open = 0, close = 0, error = 0, message = 0;
    };

    Engine::Async::Task<std::optional<Model::AckPayloadWrapper>> SendEnvelopeAsync(
        std::string channelId, std::string messageType, Model::OutgoingPayload payload,
        std::string id, bool waitForAck, Engine::Async::CancellationToken cancellationToken,
        bool queueOnFailure);
    Engine::Async::Task<void> ProcessPendingMessagesAsync();
    void HandleOpen();
    void HandleClose(const std::string& reason);
    void HandleError(const std::string& message);
    void HandleMessage(const std::vector<uint8_t>& bytes);
    void RaiseConnectionStatus(bool connected, std::string reason);
    void RaiseError(std::string title, std::string message);
    void Unsubscribe();

    std::shared_ptr<Interface::IWebSocketClient> _webSocketClient;
    bool _disposed = false;
    std::deque<PendingMessage> _pendingMessages;
    bool _processingPendingMessages = false;
    TransportSubscriptions subscriptions;
};

}  // namespace KestruneSocial::Chat::Core
