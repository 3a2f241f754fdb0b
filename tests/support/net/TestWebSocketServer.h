#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/net/TestHttpsServer.h"

namespace ChatTests {

// A wss server on a loopback port with a thread of its own, for the chat transport's tests.
// It records each upgrade request and every message it receives; the test tells it what to
// send or how to close, connection by connection (numbered from 0 in accept order). Commands
// are carried out in order on the server's thread.
class TestWebSocketServer {
public:
    struct Upgrade {
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string Header(std::string_view name) const;
    };
    struct Received {
        size_t connection = 0;
        bool text = true;
        std::string data;
    };
    // Answers to a received text message, sent back on the same connection.
    using Responder = std::function<std::vector<std::string>(const std::string& text)>;

    explicit TestWebSocketServer(const SdkTests::TestCertificate& certificate);
    ~TestWebSocketServer();
    TestWebSocketServer(const TestWebSocketServer&) = delete;
    TestWebSocketServer& operator=(const TestWebSocketServer&) = delete;

    // "wss://127.0.0.1:<port>" followed by `target`.
    std::string Url(std::string_view target) const;
    std::string Host() const;

    // Upgrades answered with this HTTP status instead of 101 (0 = accept).
    void RefuseUpgrades(int status);
    void SetResponder(Responder responder);

    void SendText(size_t connection, std::string text);
    // One message in several frames, in this order.
    void SendFragments(size_t connection, std::vector<std::string> fragments, bool text = true);
    void SendBinary(size_t connection, std::string bytes);
    // The closing handshake with this status, or a close frame without one.
    void Close(size_t connection, std::optional<uint16_t> status);
    // The TCP connection cut without a closing handshake.
    void Drop(size_t connection);

    std::vector<Upgrade> Upgrades() const;
    std::vector<Received> Messages() const;
    size_t AcceptedCount() const;
    // How many connections the server saw end (closed either way).
    size_t EndedCount() const;
    // The statuses of the closing handshakes clients started, in arrival order.
    std::vector<uint16_t> CloseStatuses() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ChatTests
