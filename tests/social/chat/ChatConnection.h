#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/chat/KestruneChat.h"
#include "tests/social/chat/ChatTestRun.h"
#include "tests/social/chat/FakeWebSocketClient.h"

namespace ChatTests {

// A launch whose chat connection runs over a scripted socket, with "me" signed in.
struct ChatConnection {
    Run run;
    std::shared_ptr<FakeWebSocketClient> socket = std::make_shared<FakeWebSocketClient>();

    explicit ChatConnection(const std::string& socialId = "me") {
        KestruneSocial::Chat::Core::KestruneChat::SetTransportFactory([s = socket] { return s; });
        run.SignIn(socialId);
    }

    // Connects the chat and opens the socket; true when the connection reported success.
    bool Connect() {
        auto connect = KestruneSocial::Chat::Core::KestruneChat::ConnectAsync();
        socket->Open();
        run.Settle(1);
        return connect.IsCompletedSuccessfully() && connect.Result();
    }

    // The envelopes sent so far on `channel` with `type` (any type when empty).
    std::vector<nlohmann::json> Sent(const std::string& channel,
                                     const std::string& type = "") const {
        std::vector<nlohmann::json> out;
        for (const std::string& text : socket->sent) {
            nlohmann::json e = nlohmann::json::parse(text);
            if (e["channel"] == channel && (type.empty() || e["type"] == type))
                out.push_back(std::move(e));
        }
        return out;
    }

    void Receive(const std::string& type, const std::string& channel,
                 const nlohmann::json& payload) {
        socket->Receive(
            nlohmann::json{{"id", "e1"}, {"type", type}, {"channel", channel}, {"payload", payload}}
                .dump());
    }
    void Seconds(double s) { run.runtime->RunSeconds(s); }
};

}  // namespace ChatTests
