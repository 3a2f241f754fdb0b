/*
 * Plays the network's part for the chat client: the client's calls change the state and fill
 * public records, while the test's calls change the state and raise the inherited events.
 * ConnectAsync completes while the state is still Connecting, so a test decides the outcome
 * afterwards with Open, FailConnect or ServerClose. Each of these sets the state before it invokes
 * its event, so a handler that asks State() sees the new value.
 */
#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "social/chat/ChatErrors.h"
#include "social/chat/IWebSocketClient.h"

namespace ChatTests {

// A scripted transport: connects only when the test opens it, records what is sent, and
// delivers what the test "receives". Callbacks run inside the test's calls.
class FakeWebSocketClient final : public KestruneSocial::Chat::Interface::IWebSocketClient {
public:
    using State_ = KestruneSocial::Chat::Interface::WebSocketState;

    State_ State() const override { return state; }

    Engine::Async::Task<void> ConnectAsync(std::string url, Headers headers) override {
        connects.push_back({std::move(url), std::move(headers)});
        // A socket that is already open stays open, but the call is still recorded in connects.
        if (state != State_::Open)
            state = State_::Connecting;
        return Engine::Async::Task<void>::Completed();
    }
    // Closes without raising OnClose; a test that needs the event uses ServerClose.
    Engine::Async::Task<void> CloseAsync() override {
        ++closes;
        state = State_::Closed;
        return Engine::Async::Task<void>::Completed();
    }
    Engine::Async::Task<void> SendTextAsync(std::string data) override {
        if (state != State_::Open) {
            return Engine::Async::Task<void>::FromException(std::make_exception_ptr(
                KestruneSocial::Chat::InvalidOperationException("WebSocket is not open")));
        }
        // With failSends at 2, the next two sends on an open socket fail and the third is recorded
        // in sent. A send on a socket that is not open has returned above and uses up none.
        if (failSends > 0) {
            --failSends;
            ++failedSends;
            return Engine::Async::Task<void>::FromException(
                std::make_exception_ptr(std::runtime_error("socket broke")));
        }
        sent.push_back(std::move(data));
        return Engine::Async::Task<void>::Completed();
    }
    void Dispose() override { disposed = true; }

    // ---- The test's side ----------------------------------------------------------------
    void Open() {
        state = State_::Open;
        OnOpen.Invoke();
    }
    void FailConnect(const std::string& message) {
        state = State_::Closed;
        OnError.Invoke("Connection Failed: " + message);
    }
    void ServerClose(const std::string& reason) {
        state = State_::Closed;
        OnClose.Invoke(reason);
    }
    void Receive(const std::string& text) {
        OnMessage.Invoke(std::vector<uint8_t>(text.begin(), text.end()));
    }

    struct Connect {
        std::string url;
        Headers headers;
    };
    State_ state = State_::Closed;
    std::vector<Connect> connects;
    std::vector<std::string> sent;
    int failSends = 0;
    int failedSends = 0;
    int closes = 0;
    bool disposed = false;
};

}  // namespace ChatTests
