#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "social/chat/ChatClient.h"
#include "social/chat/EngineWebSocketClient.h"
#include "tests/social/chat/ChatTestRun.h"

using KestruneSocial::Chat::Core::ChatClient;
using KestruneSocial::Chat::Core::EngineWebSocketClient;
using KestruneSocial::Chat::Interface::WebSocketState;
using Conduct = ChatTests::TestWebSocketServer::UpgradeConduct;

namespace {

// A frame header announcing a text message of 2^62 bytes, none of which follow.
std::string HugeFrameHeader() {
    std::string header = "\x81\x7f";
    const uint64_t length = uint64_t{1} << 62;
    for (int shift = 56; shift >= 0; shift -= 8)
        header.push_back(static_cast<char>((length >> shift) & 0xff));
    return header;
}

// The chat protocol client over a real secure web socket, recording what it reports.
struct ChatOverSocket {
    ChatTests::Run run;
    std::shared_ptr<EngineWebSocketClient> socket = std::make_shared<EngineWebSocketClient>();
    std::shared_ptr<ChatClient> chat = std::make_shared<ChatClient>(socket);
    std::vector<std::string> reports;  // "error:<title>: <message>", "status:<up>:<reason>"

    ChatOverSocket() {
        chat->ErrorOccurred.Subscribe(
            [this](const auto& e) { reports.push_back("error:" + e.Title + ": " + e.Message); });
        chat->ConnectionStatusChanged.Subscribe([this](const auto& e) {
            reports.push_back("status:" + std::to_string(e.IsConnected) + ":" + e.Reason);
        });
    }
};

}  // namespace

// A hostile chat server, before or after the upgrade, ends in reports that say what happened;
// a bad envelope costs only itself, and nothing is left waiting.
TEST(HostileWebSocketPeer, EveryMisbehaviourEndsInAClearReport) {
    static const SdkTests::TestCertificate stranger = SdkTests::TestCertificate::Make("stranger");
    const std::string failedConnect =
        "error:WebSocket Error: Connection Failed: Unable to connect to the remote server: ";
    struct Case {
        const char* name;
        Conduct conduct = Conduct::Accept;
        bool untrusted = false;
        // What the server does once the socket is open; none: the connect itself fails.
        std::function<void(ChatTests::TestWebSocketServer&)> act;
        std::string report;  // the start of the last report
        std::string says;    // and a word it carries
        WebSocketState end;
    };
    const Case cases[] = {
        {"bad JSON", Conduct::Accept, false,
         [](auto& s) { s.SendText(0, R"({"id": "e1", "type": })"); },
         "error:Message Parse Error: [json.exception.parse_error.101]", "", WebSocketState::Open},
        // The client's own message limit (1 MiB) stops a long message before the socket's does.
        {"oversize", Conduct::Accept, false,
         [](auto& s) { s.SendText(0, std::string(17 << 20, 'x')); }, "status:0:MessageTooBig", "",
         WebSocketState::Closed},
        // The socket refuses the header itself; its reason is the TLS shutdown's that follows.
        {"a 2^62-byte frame header", Conduct::Accept, false,
         [](auto& s) { s.SendRaw(0, HugeFrameHeader()); }, "status:0:WebSocket error: ", "",
         WebSocketState::Closed},
        {"reset", Conduct::Accept, false, [](auto& s) { s.Reset(0); },
         "status:0:WebSocket error: ", "reset", WebSocketState::Closed},
        {"garbage", Conduct::Garbage, false, nullptr, failedConnect, "", WebSocketState::Closed},
        {"untrusted certificate", Conduct::Accept, true, nullptr, failedConnect, "certificate",
         WebSocketState::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatOverSocket client;
        ChatTests::TestWebSocketServer server{c.untrusted ? stranger : ChatTests::Certificate()};
        server.SetUpgradeConduct(c.conduct);
        auto connect = client.chat->ConnectAsync(server.Url("/ws/es?social_id=p1"), "p1");
        ASSERT_TRUE(client.run.PumpUntil([&] { return connect.IsCompleted(); }));
        EXPECT_TRUE(connect.IsCompletedSuccessfully()) << "failures are reported, not thrown";
        // A failed connect has reported already; an open socket reported only that it opened.
        const size_t before = c.act ? 1 : 0;
        if (c.act) {
            ASSERT_EQ(client.reports, std::vector<std::string>{"status:1:"});
            c.act(server);
        }
        ASSERT_TRUE(client.run.PumpUntil([&] { return client.reports.size() > before; }));
        client.run.PumpUntil([] { return false; }, 5);
        ASSERT_EQ(client.reports.size(), before + 1) << client.reports.back();
        EXPECT_TRUE(client.reports.back().starts_with(c.report)) << client.reports.back();
        EXPECT_NE(client.reports.back().find(c.says), std::string::npos) << client.reports.back();
        EXPECT_EQ(client.socket->State(), c.end);
        client.chat->Dispose();
    }
}

// A peer that takes the connection and never finishes the upgrade holds the attempt without a
// false success, and giving the attempt up ends it at once with one report.
TEST(HostileWebSocketPeer, ASilentOrStallingPeerHoldsTheConnectUntilItIsGivenUp) {
    for (Conduct conduct : {Conduct::Silent, Conduct::Stall}) {
        SCOPED_TRACE(conduct == Conduct::Silent ? "silent" : "stalling");
        ChatOverSocket client;
        ChatTests::TestWebSocketServer server{ChatTests::Certificate()};
        server.SetUpgradeConduct(conduct);
        auto connect = client.chat->ConnectAsync(server.Url("/ws/es?social_id=p1"), "p1");
        client.run.PumpUntil([] { return false; }, 25);
        EXPECT_FALSE(connect.IsCompleted());
        EXPECT_EQ(client.socket->State(), WebSocketState::Connecting);
        EXPECT_TRUE(client.reports.empty());

        client.socket->Dispose();
        ASSERT_TRUE(client.run.PumpUntil([&] { return connect.IsCompleted(); }));
        client.run.PumpUntil([] { return false; }, 5);
        ASSERT_EQ(client.reports.size(), 1u);
        EXPECT_TRUE(client.reports[0].starts_with("error:WebSocket Error: Connection Failed: "))
            << client.reports[0];
        EXPECT_EQ(client.socket->State(), WebSocketState::Closed);
        client.chat->Dispose();
    }
}
