#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "social/chat/UuidSource.h"
#include "social/chat/WebSocketModule.h"
#include "social/client/Social.h"
#include "tests/social/client/SocialTestRun.h"
#include "tests/support/net/TestWebSocketServer.h"

namespace ChatTests {

inline const SdkTests::TestCertificate& Certificate() {
    static const SdkTests::TestCertificate certificate =
        SdkTests::TestCertificate::Make("rotamint chat test");
    return certificate;
}

// One launch of the social client with the chat: the social run (scripted HTTP, SDK core,
// console log on), seeded ids, and web sockets that trust only the test certificate.
class Run : public SocialTest::Run {
public:
    explicit Run(std::unordered_map<std::string, std::string> extra = {}) {
        Launch(std::move(extra));
        Platform::UuidSource::Install(std::make_unique<Platform::HeadlessUuidSource>(7));
        Platform::WebSocketModule::Options options;
        options.caPem = Certificate().certPem;
        options.systemTrustStore = false;
        Platform::WebSocketModule::Install(*runtime, options);
    }

    // Makes the current player the one the server names (an empty id: none).
    void SignIn(const std::string& socialId) {
        Answer(200, socialId.empty()
                        ? std::string(R"({"player_name":"Nobody"})")
                        : R"({"social_id":")" + socialId + R"(","player_name":"Tester"})");
        KestruneSocial::Social::Instance().Init(
            KestruneSocial::SocialConfig(KestruneSDK::KestruneEnvironment::Production));
        Settle();
    }

    // Runs frames until `done`, waiting on the network between frames rather than spending
    // game time on it; false if it never came.
    bool PumpUntil(const std::function<bool()>& done, int frames = 2000) {
        auto& module = Platform::WebSocketModule::Of(*runtime);
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            runtime->Frame();
            if (done())
                return true;
            module.RunOneFor(std::chrono::milliseconds(20));
        }
        return done();
    }
};

}  // namespace ChatTests
