#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "social/chat/IWebSocketClient.h"

namespace Platform {
class ClientWebSocket;
}

namespace KestruneSocial::Chat::Core {

// The chat's web-socket transport over the platform's client socket: connects with request
// headers, reassembles received frames into whole messages of at most MaxMessageSize bytes,
// sends text, closes with the normal status, and reports through the four callbacks. The chat
// connection makes one for its ChatClient. Always held by a shared pointer: its routines keep it
// alive while they wait. Main thread (the socket's completions arrive in the frame loop); the state
// lock is held for single reads and writes of the state only, never across a wait.
class EngineWebSocketClient final : public Interface::IWebSocketClient,
                                    public std::enable_shared_from_this<EngineWebSocketClient> {
public:
    static constexpr size_t ReceiveBufferSize = 8192;
    static constexpr size_t SocketBufferSize = 65536;
    static constexpr uint16_t NormalClosure = 1000;
    static constexpr uint16_t MessageTooBig = 1009;
    // The largest message the transport assembles; a longer one ends the connection (with
    // MessageTooBig) before it can take the memory a peer chooses.
    static constexpr size_t MaxMessageSize = size_t{1} << 20;

    EngineWebSocketClient();
    ~EngineWebSocketClient() override;

    Interface::WebSocketState State() const override;
    Engine::Async::Task<void> ConnectAsync(std::string url, Headers headers) override;
    Engine::Async::Task<void> CloseAsync() override;
    Engine::Async::Task<void> SendTextAsync(std::string data) override;
    void Dispose() override;

    // The name a close status goes by in a close reason ("NormalClosure"), or its number.
    static std::string CloseStatusName(uint16_t status);

private:
    Engine::Async::Task<void> ReceiveLoopAsync(Engine::Async::CancellationToken token,
                                               uint64_t connection);
    // Marks the connection closed, tells OnClose(reason) and closes the socket with `status`.
    Engine::Async::Task<void> HandleCloseAsync(std::string reason, uint16_t status = NormalClosure,
                                               std::string description = {});
    void SetState(Interface::WebSocketState state);
    // True when the socket of `connection` is still the current one.
    bool IsCurrent(uint64_t connection) const;

    std::unique_ptr<Platform::ClientWebSocket> _webSocket;
    Interface::WebSocketState _state = Interface::WebSocketState::Closed;
    mutable std::mutex _stateLock;
    std::optional<Engine::Async::CancellationTokenSource> _receiveCts;
    std::vector<uint8_t> _messageBuffer;
    uint64_t connectionNumber = 0;  // counts the sockets made, so a stale loop knows itself
};

}  // namespace KestruneSocial::Chat::Core
