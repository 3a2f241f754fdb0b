/*
 * Runs the web socket client against a TLS test server and checks its state, the events it raises
 * and the data that reaches either side. Connected ties together the run, the server, the client
 * and a Recorder that keeps the events in order. The client's work advances while PumpUntil runs
 * frames, so a test starts an operation, pumps until its task or effect shows, and then checks. To
 * show that nothing more happens, a test pumps a few frames with a condition that is never true
 * and then looks at the counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "social/chat/ChatErrors.h"
#include "social/chat/EngineWebSocketClient.h"
#include "tests/social/chat/ChatTestRun.h"

using KestruneSocial::Chat::Core::EngineWebSocketClient;
using KestruneSocial::Chat::Interface::WebSocketState;

namespace {

// What a transport reported, in order: "open", "close:<reason>", "error:<message>",
// "message:<text>".
struct Recorder {
    // The handlers capture this, so a recorder must not be copied or moved while its client can
    // still raise events.
    explicit Recorder(EngineWebSocketClient& client) {
        client.OnOpen.Subscribe([this] { events.push_back("open"); });
        client.OnClose.Subscribe([this](const std::string& r) { events.push_back("close:" + r); });
        client.OnError.Subscribe([this](const std::string& m) { events.push_back("error:" + m); });
        // The event list gets the bare word "message", which keeps its place among the other
        // events; the bytes go to the separate messages list.
        client.OnMessage.Subscribe([this](const std::vector<uint8_t>& bytes) {
            messages.emplace_back(bytes.begin(), bytes.end());
            events.push_back("message");
        });
    }
    // Matching by prefix lets "close:" count closes whatever their reason is.
    size_t Count(std::string_view prefix) const {
        size_t n = 0;
        for (const auto& e : events)
            n += e.starts_with(prefix);
        return n;
    }
    std::vector<std::string> events;
    std::vector<std::string> messages;
};

// The member order matters. The run installs the web socket module before the client exists, and
// the recorder comes last because it needs the client; it is subscribed before a test can connect.
struct Connected {
    ChatTests::Run run;
    ChatTests::TestWebSocketServer server{ChatTests::Certificate()};
    std::shared_ptr<EngineWebSocketClient> client = std::make_shared<EngineWebSocketClient>();
    Recorder recorder{*client};

    bool Open(std::string target = "/ws/es?social_id=p1&token=secret.jwt.value") {
        auto connect = client->ConnectAsync(server.Url(target), {{"Authorization", "Bearer p1"}});
        // A failed connect also completes its task without a fault, so completion alone proves
        // nothing and the state has to be checked too.
        return run.PumpUntil([&] { return connect.IsCompleted(); }) &&
               client->State() == WebSocketState::Open;
    }
};

}  // namespace

TEST(EngineWebSocketClient, ConnectsWithItsHeadersAndLogsTheAddressWithoutTheToken) {
    // Capture starts before the connection is made, so the address logged by ConnectAsync is
    // caught.
    Engine::LogCapture log;
    Connected c;
    ASSERT_TRUE(c.Open());

    EXPECT_EQ(c.recorder.events, std::vector<std::string>{"open"});
    const auto upgrades = c.server.Upgrades();
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0].target, "/ws/es?social_id=p1&token=secret.jwt.value");
    EXPECT_EQ(upgrades[0].Header("Authorization"), "Bearer p1");
    EXPECT_TRUE(log.Contains("ConnectAsync called with URL: " +
                             c.server.Url("/ws/es?social_id=p1&token=***")));
    EXPECT_FALSE(log.Contains("secret.jwt.value"));

    // Open and connecting sockets ignore a second connect.
    auto again = c.client->ConnectAsync(c.server.Url("/other"), {});
    EXPECT_TRUE(again.IsCompleted());
    // Gives an unwanted second connection five frames to reach the server before the counts are
    // read.
    c.run.PumpUntil([] { return false; }, 5);
    EXPECT_EQ(c.server.AcceptedCount(), 1u);
    EXPECT_EQ(c.recorder.Count("open"), 1u);
}

TEST(EngineWebSocketClient, ASecondConnectWhileConnectingChangesNothing) {
    Connected c;
    auto first = c.client->ConnectAsync(c.server.Url("/a"), {});
    // The state changes within the call itself, before any frame runs. That is what lets the
    // second connect see a connection in progress.
    EXPECT_EQ(c.client->State(), WebSocketState::Connecting);
    auto second = c.client->ConnectAsync(c.server.Url("/b"), {});
    // Success here means just that the call was ignored: "/a" is the single target the server ever
    // sees.
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    ASSERT_TRUE(c.run.PumpUntil([&] { return first.IsCompleted(); }));
    EXPECT_EQ(c.client->State(), WebSocketState::Open);
    ASSERT_EQ(c.server.Upgrades().size(), 1u);
    EXPECT_EQ(c.server.Upgrades()[0].target, "/a");
}

TEST(EngineWebSocketClient, AFailedConnectEndsClosedWithOneErrorAndDoesNotRaise) {
    ChatTests::Run run;
    ChatTests::TestWebSocketServer server{ChatTests::Certificate()};
    // A server whose certificate nobody trusts.
    static const SdkTests::TestCertificate stranger = SdkTests::TestCertificate::Make("stranger");
    ChatTests::TestWebSocketServer untrusted{stranger};
    server.RefuseUpgrades(403);

    struct Case {
        std::string url;
        std::string cause;  // part of the error message
    };
    const Case cases[] = {
        {server.Url("/ws").replace(0, 3, "ws"), "Only secure wss addresses"},
        {"https://127.0.0.1/ws", "Only secure wss addresses"},
        {"not a url", "not absolute"},
        {server.Url("/ws"), "'403'"},
        {untrusted.Url("/ws"), "certificate verify failed"},
        {"wss://127.0.0.1:1/ws", "Unable to connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto client = std::make_shared<EngineWebSocketClient>();
        Recorder recorder(*client);
        auto connect = client->ConnectAsync(c.url, {});
        ASSERT_TRUE(run.PumpUntil([&] { return connect.IsCompleted(); }));
        // The failure reaches the caller through the error event and the Closed state, not through
        // the task.
        EXPECT_TRUE(connect.IsCompletedSuccessfully());
        EXPECT_EQ(client->State(), WebSocketState::Closed);
        // Exactly one event also means that a connection which never opened reports no close.
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_TRUE(recorder.events[0].starts_with("error:Connection Failed: "));
        EXPECT_NE(recorder.events[0].find(c.cause), std::string::npos) << recorder.events[0];
    }
}

// A line break inside a value would end that header and start another one in the upgrade request.
// The accepted count of zero shows that the refusal comes before a connection reaches the server.
TEST(EngineWebSocketClient, AHeaderValueWithALineBreakIsRefused) {
    Connected c;
    auto connect =
        c.client->ConnectAsync(c.server.Url("/ws"), {{"Authorization", "Bearer x\r\nX-Evil: 1"}});
    ASSERT_TRUE(c.run.PumpUntil([&] { return connect.IsCompleted(); }));
    EXPECT_EQ(c.client->State(), WebSocketState::Closed);
    EXPECT_EQ(c.recorder.Count("error:Connection Failed: "), 1u);
    EXPECT_EQ(c.server.AcceptedCount(), 0u);
}

TEST(EngineWebSocketClient, FramesOfOneMessageArriveAsOneMessageInOrder) {
    Connected c;
    ASSERT_TRUE(c.Open());
    const std::string a(5000, 'a'), b(5000, 'b'), tail = "end";
    c.server.SendFragments(0, {a, b, tail});
    // A second message shows that the assembled bytes are cleared after delivery; otherwise "next"
    // would arrive behind the 10003 bytes of the first.
    c.server.SendText(0, "next");
    ASSERT_TRUE(c.run.PumpUntil([&] { return c.recorder.messages.size() == 2; }));
    EXPECT_EQ(c.recorder.messages[0], a + b + tail);
    EXPECT_EQ(c.recorder.messages[1], "next");
}

TEST(EngineWebSocketClient, AMessageOverOneMebibyteEndsTheConnectionUndelivered) {
    const size_t limit = EngineWebSocketClient::MaxMessageSize;
    // The limit is inclusive: a message of exactly that size is delivered, and one byte more ends
    // the connection.
    for (const size_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        Connected c;
        ASSERT_TRUE(c.Open());
        // One mebibyte gives 16 fragments of 65536 bytes, and the oversized case adds a single
        // byte. No fragment is too large by itself, so the client has to check the running total.
        std::vector<std::string> fragments(limit / 65536, std::string(65536, 'm'));
        if (size > limit)
            fragments.emplace_back("!");
        c.server.SendFragments(0, fragments);
        // After a message at the limit this one must still arrive; after an oversized one it must
        // not.
        c.server.SendText(0, "after");
        if (size == limit) {
            ASSERT_TRUE(c.run.PumpUntil([&] { return c.recorder.messages.size() == 2; }));
            EXPECT_EQ(c.recorder.messages[0].size(), limit);
            continue;
        }
        ASSERT_TRUE(c.run.PumpUntil([&] { return c.recorder.Count("close:") > 0; }));
        // The client can report its close before the server has read the close frame, so the
        // server's side is awaited separately.
        ASSERT_TRUE(c.run.PumpUntil([&] { return !c.server.CloseStatuses().empty(); }));
        // 1009 is the web socket status for a message that is too big, sent here by the client.
        EXPECT_EQ(c.server.CloseStatuses(), std::vector<uint16_t>{1009});
        EXPECT_TRUE(c.recorder.messages.empty());
        EXPECT_EQ(c.recorder.events.back(), "close:MessageTooBig");
        EXPECT_EQ(c.client->State(), WebSocketState::Closed);
    }
}

TEST(EngineWebSocketClient, ABinaryMessageStartingWithThePingByteIsDropped) {
    Connected c;
    ASSERT_TRUE(c.Open());
    // 0x89 is also the first byte of a ping frame on the wire. The lengths are passed explicitly
    // and count the leading byte: 1 + 9 here, 1 + 7 below.
    c.server.SendBinary(0, std::string("\x89pong-like", 10));
    c.server.SendBinary(0, std::string("\x01payload", 8));
    // The second message arriving shows that the drop affects one message and leaves the
    // connection open.
    ASSERT_TRUE(c.run.PumpUntil([&] { return !c.recorder.messages.empty(); }));
    c.run.PumpUntil([] { return false; }, 3);
    ASSERT_EQ(c.recorder.messages.size(), 1u);
    EXPECT_EQ(c.recorder.messages[0], std::string("\x01payload", 8));
}

TEST(EngineWebSocketClient, TheServerEndingTheConnectionGivesOneCloseWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(ChatTests::TestWebSocketServer&)> end;
        std::string reason;
    };
    // The reason text depends on how the connection ended: a name for 1001, the number itself for
    // 4000, and a fixed sentence when no status was sent. A cut connection has further error text
    // after its prefix, which is why the check compares beginnings.
    const Case cases[] = {
        {"1001", [](auto& s) { s.Close(0, 1001); }, "EndpointUnavailable"},
        {"4000", [](auto& s) { s.Close(0, 4000); }, "4000"},
        {"no status", [](auto& s) { s.Close(0, std::nullopt); }, "Connection closed by server"},
        {"cut", [](auto& s) { s.Drop(0); }, "WebSocket error: "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Connected c;
        ASSERT_TRUE(c.Open());
        test.end(c.server);
        ASSERT_TRUE(c.run.PumpUntil([&] { return c.recorder.Count("close:") > 0; }));
        // Extra frames give a second close event the chance to appear before the count is checked.
        c.run.PumpUntil([] { return false; }, 5);
        EXPECT_EQ(c.recorder.Count("close:"), 1u);
        EXPECT_TRUE(c.recorder.events.back().starts_with("close:" + test.reason))
            << c.recorder.events.back();
        EXPECT_EQ(c.client->State(), WebSocketState::Closed);
    }
}

TEST(EngineWebSocketClient, SendingNeedsAnOpenSocket) {
    Connected c;
    auto early = c.client->SendTextAsync("hello");
    // The fault is in the task as soon as the call returns, with no frame run; Result then
    // rethrows it.
    ASSERT_TRUE(early.IsFaulted());
    try {
        early.Result();
        FAIL();
    } catch (const KestruneSocial::Chat::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "WebSocket is not open. State: None");
    }
    EXPECT_TRUE(c.recorder.events.empty());  // a refused send is not an error event

    ASSERT_TRUE(c.Open());
    auto first = c.client->SendTextAsync("héllo");
    auto second = c.client->SendTextAsync("world");  // waits for the first write
    // Waits on the server's side, because what matters is that both texts arrive, in the order
    // they were sent.
    ASSERT_TRUE(c.run.PumpUntil([&] { return c.server.Messages().size() == 2; }));
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(c.server.Messages()[0].data, "héllo");
    EXPECT_TRUE(c.server.Messages()[0].text);
    EXPECT_EQ(c.server.Messages()[1].data, "world");
}

TEST(EngineWebSocketClient, CloseHandsOverOnceAndAFreshConnectMakesANewSocket) {
    Engine::LogCapture log;
    Connected c;
    ASSERT_TRUE(c.Open());
    auto close = c.client->CloseAsync();
    // The state moves to Closing before the call returns, so the second close finds it under way
    // and completes at once without starting another.
    EXPECT_EQ(c.client->State(), WebSocketState::Closing);
    auto again = c.client->CloseAsync();
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    ASSERT_TRUE(c.run.PumpUntil([&] { return close.IsCompleted(); }));
    EXPECT_TRUE(close.IsCompletedSuccessfully());
    EXPECT_EQ(c.client->State(), WebSocketState::Closed);
    EXPECT_TRUE(log.Contains("CloseAsync finished"));
    // The client's close can finish before the server notices the end of the connection.
    ASSERT_TRUE(c.run.PumpUntil([&] { return c.server.EndedCount() == 1; }));
    // The receive loop's end reports the close once.
    EXPECT_EQ(c.recorder.Count("close:"), 1u);
    EXPECT_EQ(c.recorder.Count("error:"), 0u);

    ASSERT_TRUE(c.Open("/second"));
    EXPECT_EQ(c.server.AcceptedCount(), 2u);
    c.client->SendTextAsync("after").OnCompleted([] {});
    ASSERT_TRUE(c.run.PumpUntil([&] { return c.server.Messages().size() == 1; }));
    // Connections are numbered from 0, so 1 shows that the text went over the new socket and not
    // the closed one.
    EXPECT_EQ(c.server.Messages()[0].connection, 1u);
}

TEST(EngineWebSocketClient, ABurstOfSendsArrivesWholeAndInOrderBeforeTheCloseThatFollowsIt) {
    Connected c;
    ASSERT_TRUE(c.Open());
    // Several TLS records' worth, all sent before any frame runs; the close follows the last
    // send's completion, when its frame may still be held on the client.
    const std::string filler(300, 'x');
    // The 200 texts are 301 to 303 bytes long, about 60 KB together, while a TLS record holds at
    // most 16 KB.
    std::vector<Engine::Async::Task<void>> sends;
    for (int i = 0; i < 200; ++i)
        sends.push_back(c.client->SendTextAsync(std::to_string(i) + filler));
    // Sends go out in order, so waiting for the last is enough; the loop below then confirms that
    // the earlier ones succeeded.
    ASSERT_TRUE(c.run.PumpUntil([&] { return sends.back().IsCompleted(); }));
    for (auto& send : sends)
        EXPECT_TRUE(send.IsCompletedSuccessfully());
    auto close = c.client->CloseAsync();
    ASSERT_TRUE(c.run.PumpUntil([&] { return close.IsCompleted(); }));
    EXPECT_TRUE(close.IsCompletedSuccessfully());
    // The server's list is complete only once it has seen the connection end, so it is read after
    // that.
    ASSERT_TRUE(c.run.PumpUntil([&] { return c.server.EndedCount() == 1; }));
    const auto received = c.server.Messages();
    ASSERT_EQ(received.size(), sends.size());
    // Each text begins with its index, so a lost, repeated or reordered message shows up at its
    // position.
    for (size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i].data, std::to_string(i) + filler);
    // 1000 is the normal closure status: the server got a proper close frame after the texts, not
    // a cut connection.
    EXPECT_EQ(c.server.CloseStatuses(), std::vector<uint16_t>{1000});
    EXPECT_EQ(c.recorder.Count("error:"), 0u);
}

TEST(EngineWebSocketClient, MessagesOfEverySizeArriveByteForByte) {
    Connected c;
    ASSERT_TRUE(c.Open());
    // Either side of each length form of a frame, and of the size up to which the socket frames
    // a message itself rather than through the web-socket layer.
    const std::vector<size_t> sizes = {0, 1, 125, 126, 127, 4095, 4096, 4097, 65535, 65536, 70000};
    std::vector<std::string> texts;
    std::vector<Engine::Async::Task<void>> sends;
    for (size_t size : sizes) {
        std::string text;
        // Letters follow their position in the alphabet's cycle, so missing or shifted bytes
        // change the text.
        while (text.size() < size)
            text += static_cast<char>('a' + text.size() % 26);
        // Two letters are overwritten by the two bytes of one character, so the length stays the
        // same. At size 1 the replacement would instead grow the text to two bytes.
        if (size >= 4)
            text.replace(size / 2, 2, "\xC3\xA9");  // UTF-8 within the frame
        texts.push_back(text);
        sends.push_back(c.client->SendTextAsync(text));
    }
    // The empty text counts as a message too, so it must also arrive for the counts to match.
    ASSERT_TRUE(c.run.PumpUntil([&] { return c.server.Messages().size() == sizes.size(); }));
    const auto received = c.server.Messages();
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_TRUE(sends[i].IsCompletedSuccessfully());
        EXPECT_TRUE(received[i].text);
        EXPECT_EQ(received[i].data, texts[i]);
    }
    EXPECT_EQ(c.recorder.Count("error:"), 0u);
}

TEST(EngineWebSocketClient, DisposeDropsTheConnectionWithoutCallbacks) {
    Connected c;
    ASSERT_TRUE(c.Open());
    c.client->Dispose();
    ASSERT_TRUE(c.run.PumpUntil([&] { return c.server.EndedCount() == 1; }));
    c.run.PumpUntil([] { return false; }, 3);
    // Unlike CloseAsync, which leads to one close event, Dispose adds nothing after "open"
    // although the server has seen the connection end.
    EXPECT_EQ(c.recorder.events, std::vector<std::string>{"open"});
}
