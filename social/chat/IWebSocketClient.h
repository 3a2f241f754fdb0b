#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/async/Task.h"
#include "social/chat/WebSocketState.h"

namespace KestruneSocial::Chat::Interface {

// One client web socket as the chat protocol client sees it: connect with request headers,
// send text, close, and four callbacks (open, close with a reason, error with a message, one
// whole received message). The chat connection makes one and hands it to its ChatClient.
// Main thread only: callbacks run where the awaited socket operation resumes.
class IWebSocketClient {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;  // sent in this order

    virtual ~IWebSocketClient() = default;

    Engine::Event<> OnOpen;
    Engine::Event<const std::string&> OnClose;
    Engine::Event<const std::string&> OnError;
    Engine::Event<const std::vector<uint8_t>&> OnMessage;

    virtual WebSocketState State() const = 0;
    // Completes once the socket is open or the attempt failed; a failure is reported through
    // OnError, never raised.
    virtual Engine::Async::Task<void> ConnectAsync(std::string url, Headers headers) = 0;
    // Never fails towards the caller.
    virtual Engine::Async::Task<void> CloseAsync() = 0;
    // Fails when the socket is not open or the send fails.
    virtual Engine::Async::Task<void> SendTextAsync(std::string data) = 0;
    // Drops the socket at once, without a closing handshake.
    virtual void Dispose() {}
};

}  // namespace KestruneSocial::Chat::Interface
