/*
 * Runs the social start-up over a real TLS connection to a local test server instead of scripted
 * replies. The server answers the player read and records what it received, the client is pointed
 * at it through a launch value, and frames are run until one of the two start-up callbacks fires.
 * The test then checks both ends: the player the client now holds, and the method, signature,
 * header order and body the server saw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/services/CurlTransport.h"
#include "sdk/services/HttpModule.h"
#include "social/client/Social.h"
#include "tests/social/client/SocialTestRun.h"
#include "tests/support/net/TestHttpsServer.h"

using SdkTests::TestCertificate;
using SdkTests::TestHttpsServer;

TEST(SocialLoopback, TheBackendAcceptsTheSignedPlayerReadAndItsAnswerBecomesThePlayer) {
    static const TestCertificate certificate = TestCertificate::Make("rotamint social test");
    TestHttpsServer server(certificate, SocialTest::Secret, [](const TestHttpsServer::Received& r) {
        // Any other target gets a 404 with an error body, so a wrong path shows up as a failed
        // start-up rather than a hang.
        if (r.target == "/proxy/api/v1/player") {
            return TestHttpsServer::Answer{200, R"({"social_id":"loop-1","player_name":"Lo"})"};
        }
        return TestHttpsServer::Answer{404, R"({"error_code":1,"msg":"no route"})"};
    });
    const std::string host = server.Url("").substr(std::string("https://").size());

    SocialTest::Run run;
    run.Launch({{"kestruneSocialApiHost", host}});
    // A loopback exchange takes many fast frames of engine time: no time-out here.
    run.Remote({{"social_player_timeout", "0"}});
    KestruneSDK::CurlTransport::Options options;
    // The server's certificate is made by the test itself, so the transport has to be given it as
    // its authority or the TLS handshake would be refused.
    options.caPem = certificate.certPem;
    // This has to happen before Init, which sends the player read through the installed transport.
    KestruneSDK::HttpModule::Install(*run.runtime,
                                     std::make_unique<KestruneSDK::CurlTransport>(options));

    std::string outcome;
    auto& social = KestruneSocial::Social::Instance();
    social.OnInitializeCallback = [&] { outcome = "initialized"; };
    social.OnInitializeFailedCallback = [&](const std::string& e) { outcome = "failed " + e; };
    social.Init(KestruneSocial::SocialConfig(KestruneSDK::KestruneEnvironment::Production));
    // The limit keeps a lost reply from hanging the test. If neither callback fires, outcome stays
    // empty and the comparison below fails.
    for (int i = 0; i < 200000 && outcome.empty(); ++i)
        run.runtime->Frame();

    EXPECT_EQ(outcome, "initialized");
    EXPECT_EQ(social.GetPlayer().socialId, "loop-1");
    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_TRUE(received[0].signatureValid);
    EXPECT_TRUE(received[0].headerOrderValid);
    EXPECT_EQ(received[0].Header("GameID"), "game-7");
    EXPECT_TRUE(nlohmann::json::parse(received[0].body).contains("request_id"));
}
