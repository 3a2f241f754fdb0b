#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace Engine {
class Runtime;
}

namespace Platform {

// The platform socket's own state, as a refused send names it.
enum class ClientWebSocketState {
    None,
    Connecting,
    Open,
    CloseSent,
    CloseReceived,
    Closed,
    Aborted
};
std::string_view ClientWebSocketStateName(ClientWebSocketState state);

enum class WebSocketMessageType { Text, Binary, Close };

struct WebSocketReceiveResult {
    size_t count = 0;
    WebSocketMessageType messageType = WebSocketMessageType::Text;
    bool endOfMessage = false;
    std::optional<uint16_t> closeStatus;  // Close results only; none when the frame had none
    std::string closeStatusDescription;
};

// A failure of the socket itself: refused address or handshake, protocol error, lost peer.
class WebSocketException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A client web socket (RFC 6455) over TLS: "wss" addresses only, request headers set before
// connecting, receive into a caller buffer with the message type and end-of-message flag,
// send, close with a status. One socket serves one connection. Completions arrive through the
// run's WebSocketModule, during a later frame, never inside the call that started them; one
// write is in flight at a time and later sends wait their turn. Main thread only.
class ClientWebSocket final {
public:
    explicit ClientWebSocket(Engine::Runtime& runtime);
    ~ClientWebSocket();
    ClientWebSocket(const ClientWebSocket&) = delete;
    ClientWebSocket& operator=(const ClientWebSocket&) = delete;

    ClientWebSocketState State() const;

    // Options, read when connecting.
    void SetBufferSizes(size_t receiveBytes, size_t sendBytes);
    void SetRequestHeader(std::string name, std::string value);
    // Seconds of silence after which the socket pings its peer (and drops it when no answer
    // follows); 0 switches this off. The default is 30.
    void SetKeepAliveInterval(int seconds);

    // Fails with WebSocketException when the address is refused or the connect fails.
    Engine::Async::Task<void> ConnectAsync(std::string url);
    // At most one receive at a time. A peer's close completes it as a Close result; a lost
    // connection fails it with WebSocketException; cancellation fails it with
    // OperationCanceledException at the next poll and drops what the read brings later.
    // The bytes land in `into`, which must live until the task completes unless it was
    // cancelled.
    Engine::Async::Task<WebSocketReceiveResult> ReceiveAsync(
        std::span<uint8_t> into, Engine::Async::CancellationToken token);
    Engine::Async::Task<void> SendAsync(std::string bytes, WebSocketMessageType type,
                                        bool endOfMessage);
    // The closing handshake with the given status; fails with WebSocketException.
    Engine::Async::Task<void> CloseAsync(uint16_t status, std::string description);
    // Drops the connection at once; pending operations fail at the next poll.
    void Dispose();

private:
    class Impl;
    std::shared_ptr<Impl> impl;
};

}  // namespace Platform
