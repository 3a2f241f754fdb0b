/*
 * Sends one signed POST to a differently misbehaving HTTPS server per table row and checks that
 * the caller gets a single callback with the expected error text. Each row builds its own server,
 * runtime and transport, so only the certificates and the secret are shared between rows. The test
 * drives the runtime's frames itself until a callback lands in a list, then runs on to catch a
 * second one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "sdk/services/CurlTransport.h"
#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/HttpModule.h"
#include "tests/support/net/TestHttpsServer.h"

using KestruneSDK::GenericNetworkManager;
using KestruneSDK::GenericResponse;
using KestruneSDK::SignedRequests;
using SdkTests::TestCertificate;
using SdkTests::TestHttpsServer;
using Misbehaviour = SdkTests::TestHttpsServer::Misbehaviour;

namespace {

struct Offer {
    std::string name;
};
// The JSON library finds this function by argument-dependent lookup, so it has to stay in Offer's
// namespace. at() throws when the name is missing, so an incomplete object can't pass as an Offer.
void from_json(const nlohmann::json& j, Offer& offer) {
    j.at("name").get_to(offer.name);
}

const std::string Secret = "a hostile test's secret, long enough";
// 64 * 1024 is 65536, the number spelled out in the oversize row's expected text, so the two must
// change together.
constexpr size_t AnswerLimit = 64 * 1024;

// Made once, on first use. The server presents it and the client gets its PEM as the CA, so both
// sides must take it from here.
const TestCertificate& Trusted() {
    static const TestCertificate certificate = TestCertificate::Make("rotamint backend");
    return certificate;
}

struct Host : Engine::Component {};

}  // namespace

// However the backend misbehaves, the SDK's request ends once, with a text that says what
// happened (libcurl's reason, the reader's, or the time-out), and never hangs past its limit.
TEST(HostileHttpsPeer, EveryMisbehaviourEndsInOneClearError) {
    struct Case {
        const char* name;
        TestHttpsServer::Answer answer;
        bool strangerCertificate = false;
        bool silent = false;
        // Set only by the two rows that expect the time-out text.
        std::optional<float> timeout;  // seconds of game time
        std::string starts;            // the one error's text begins so
        // An empty text is found at position 0 of any string, so rows that leave it empty rest on
        // the beginning alone.
        std::string says;              // and carries this reason
    };
    // The first row's body stops inside the string "be, so the status is 200 and only the parsing
    // fails.
    const Case cases[] = {
        {"bad JSON",
         {200, R"({"name": "be)"},
         false,
         false,
         {},
         "[json.exception.parse_error.101]",
         "parse error"},
        {"oversize",
         {.misbehaviour = Misbehaviour::Endless},
         false,
         false,
         {},
         "Request Error: The answer is larger than 65536 bytes",
         ""},
        {"slow",
         {.misbehaviour = Misbehaviour::Stall},
         false,
         false,
         5.0f,
         "Request timed out.",
         ""},
        {"garbage",
         {.misbehaviour = Misbehaviour::Garbage},
         false,
         false,
         {},
         "Request Error: ",
         "HTTP"},
        {"reset",
         {.misbehaviour = Misbehaviour::Reset},
         false,
         false,
         {},
         "Request Error: ",
         "reset"},
        {"untrusted certificate",
         {200, R"({"name":"x"})"},
         true,
         false,
         {},
         "Request Error: ",
         "certificate"},
        {"silent", {200, R"({"name":"x"})"}, false, true, 5.0f, "Request timed out.", ""},
    };
    const TestCertificate stranger = TestCertificate::Make("someone else");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpsServer server(c.strangerCertificate ? stranger : Trusted(), Secret,
                               [&c](const TestHttpsServer::Received&) { return c.answer; });
        server.SetSilent(c.silent);
        Engine::Runtime runtime;
        KestruneSDK::CurlTransport::Options options;
        options.caPem = Trusted().certPem;
        options.maxResponseBytes = AnswerLimit;
        KestruneSDK::HttpModule::Install(runtime,
                                         std::make_unique<KestruneSDK::CurlTransport>(options));
        runtime.NewScene("Test");
        Host& host = runtime.CreateObject("Core").AddComponent<Host>();

        // Both callbacks append here, so the size counts them together. A success adds "response",
        // which matches no row's expected beginning.
        std::vector<std::string> calls;
        host.StartRoutine(GenericNetworkManager<Offer>(SignedRequests::Credentials{"g", Secret})
                              .PostWithResponse(
                                  server.Url("/open"), std::string("{}"),
                                  [&](GenericResponse<Offer>) { calls.push_back("response"); },
                                  [&](const std::string& text) { calls.push_back(text); },
                                  c.timeout));
        // The frame limit turns a request that never ends into a failed size check instead of a
        // test that hangs.
        for (int i = 0; i < 200000 && calls.empty(); ++i)
            runtime.Frame();
        runtime.RunFrames(60);  // no second callback follows
        // Must be an ASSERT, since calls[0] is read next. A failure leaves the whole test, so
        // later rows don't run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].starts_with(c.starts)) << calls[0];
        EXPECT_NE(calls[0].find(c.says), std::string::npos) << calls[0];
    }
}
