// The team chat end to end: chat messages written by the chat client as protocol envelopes,
// sent over a TLS web socket to a server on the loopback interface, answered there with the
// server's "message_created" envelope and read back through the client's JSON layer into
// message events, the frames of the run pumping the socket as the game does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "social/chat/ChatClient.h"
#include "social/chat/EngineWebSocketClient.h"
#include "social/chat/WebSocketModule.h"
#include "tests/support/net/TestHttpsServer.h"
#include "tests/support/net/TestWebSocketServer.h"

namespace {

using KestruneSocial::Chat::Core::ChatClient;
using KestruneSocial::Chat::Core::EngineWebSocketClient;
using KestruneSocial::Chat::Interface::WebSocketState;
namespace Model = KestruneSocial::Chat::Model;

struct QuietLog {
    int sink = Engine::Log::AddSink([](const Engine::LogEntry&) {});
    ~QuietLog() { Engine::Log::RemoveSink(sink); }
};

constexpr int Batch = 1000;

// What the chat server sends for a message it took: the message as the team now holds it.
std::string Created(int n) {
    const std::string id = "m" + std::to_string(n);
    return R"({"id":"e)" + std::to_string(n) +
           R"(","type":"message_created","channel":"team_t1","payload":{"id":")" + id +
           R"(","sender":"p1","sender_name":"Tester","sender_profile_picture":"",)"
           R"("sender_status":1,"sender_badge":2,"sender_level":17,"payload_type":"text_message",)"
           R"("payload":{"text_message":"hello team, message )" +
           std::to_string(n) +
           R"("},"created_at":1700000000123,"updated_at":1700000000123,"version":1}})";
}

void ChatMessagesEndToEnd(benchmark::State& state) {
    QuietLog quiet;
    const SdkTests::TestCertificate certificate =
        SdkTests::TestCertificate::Make("rotamint chat bench");
    ChatTests::TestWebSocketServer server{certificate};
    std::atomic<int> answered{0};
    server.SetResponder([&answered](const std::string&) {
        return std::vector<std::string>{Created(answered.fetch_add(1))};
    });

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "rotamint-chat-bench";
    std::filesystem::create_directories(dir);
    Engine::PreferenceStore prefs;
    Engine::Runtime::Options options{.prefs = &prefs};
    options.settings["saveDir"] = dir.string();
    Engine::Runtime rt(std::move(options));
    rt.NewScene("Chat");
    Platform::WebSocketModule::Options trust;
    trust.caPem = certificate.certPem;
    trust.systemTrustStore = false;
    Platform::WebSocketModule& network = Platform::WebSocketModule::Install(rt, trust);

    auto socket = std::make_shared<EngineWebSocketClient>();
    auto client = std::make_shared<ChatClient>(socket);
    int64_t received = 0;
    client->MessageCreated.Subscribe([&received](const Model::MessageCreatedEventArgs& e) {
        if (e.Message.SpecificPayload && e.Message.SpecificPayload->TextMessage)
            ++received;
    });
    // Frames as the game runs them, waiting on the network between frames rather than
    // spending game time on it.
    auto pumpUntil = [&](auto done) {
        for (int i = 0; i < 1'000'000 && !done(); ++i) {
            rt.Frame();
            if (!done())
                network.RunOneFor(std::chrono::milliseconds(20));
        }
        return done();
    };
    auto connect = client->ConnectAsync(server.Url("/ws/es?social_id=p1"), "bench.jwt.token");
    if (!pumpUntil([&] { return connect.IsCompleted(); }) ||
        client->ConnectionState() != WebSocketState::Open) {
        state.SkipWithError("the chat socket did not open");
        return;
    }

    int64_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            Model::NewMessagePayload message;
            message.body = "hello team, message " + std::to_string(sent++);
            static_cast<void>(client->SendMessageAsync("team_t1", "new_message", message));
        }
        if (!pumpUntil([&] { return received >= sent; })) {
            state.SkipWithError("answers were lost");
            break;
        }
    }
    state.SetItemsProcessed(received);
    state.counters["messages_per_s"] =
        benchmark::Counter(static_cast<double>(received), benchmark::Counter::kIsRate);
    client->Dispose();
    pumpUntil([&] { return socket->State() == WebSocketState::Closed; });
}
BENCHMARK(ChatMessagesEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
