#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/async/Task.h"
#include "social/chat/WebSocketState.h"

namespace KestruneSocial::Chat::Model {
struct ConnectionStatusEventArgs;
struct ErrorEventArgs;
}  // namespace KestruneSocial::Chat::Model

namespace KestruneSocial::Chat::Interface {
class IWebSocketClient;
}

namespace KestruneSocial::Chat::Core {

class ChatClient;

// The one chat connection of a run: makes the transport and the protocol client on first use,
// connects to the chat server with the player's social id and a signed token (15 s of game
// time at most), sends the first "connect" to the player's own channel, relays the connection
// status, and after a lost connection tries again with growing waits, five times at most. The
// team chat and the personal channel reach the chat only through it. Static; its state lives
// in the run context. Main thread only.
class KestruneChat final {
public:
    static constexpr int MaxReconnectionAttempts = 5;
    static constexpr int ReconnectionBaseDelayMs = 2000;
    static constexpr int ReconnectionMaxDelayMs = 30000;
    static constexpr double ConnectTimeoutSeconds = 15;

    using TransportFactory = std::function<std::shared_ptr<Interface::IWebSocketClient>()>;

    // True when the connection was open already or this call opened it; false otherwise, also
    // while another connect runs.
    static Engine::Async::Task<bool> ConnectAsync();

    // The protocol client, or none before initialisation.
    static std::shared_ptr<ChatClient> Client();
    static Interface::WebSocketState ConnectionState();
    static bool IsInitialized();
    static bool IsAttemptingReconnection();
    // Raised with every status change of the client: connected or not.
    static Engine::Event<bool>& OnConnectionStatusChanged();

    // What the next initialisation makes as its transport (by default an
    // EngineWebSocketClient); for tests that script the socket.
    static void SetTransportFactory(TransportFactory factory);

private:
    struct State;
    static State& Statics();

    static void InitializeWebSocket();
    static Engine::Async::Task<void> ConnectInternalAsync(std::string url, std::string authToken);
    static void HandleChatClientError(const Model::ErrorEventArgs& e);
    static void HandleChatClientConnectionStatusChanged(const Model::ConnectionStatusEventArgs& e);
    static void StartReconnectionLoop();
    static Engine::Async::Task<void> StartReconnectionLoopAsync();
    static void CleanupResources();
    static std::string GetChatUrl(const std::string& socialId);
};

}  // namespace KestruneSocial::Chat::Core
