/*
 * Exercises the curl-backed HTTP transport end to end by sending real HTTPS requests to a loopback
 * server and reading how each one ended. Each test installs a transport into a fresh runtime
 * through HttpModule, sends a WebRequest and then turns frames until it is done, because
 * completion is delivered by running frames. The server and the transport share one self-made
 * certificate, which is what makes the connection trusted; one test swaps in another certificate
 * to make it fail. The transport must be installed before the first send.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "sdk/services/CurlTransport.h"
#include "sdk/services/HttpModule.h"
#include "sdk/services/WebRequest.h"
#include "tests/support/net/TestHttpsServer.h"

using KestruneSDK::CurlTransport;
using KestruneSDK::HttpModule;
using KestruneSDK::WebRequest;
using KestruneSDK::WebRequestResult;
using SdkTests::TestCertificate;
using SdkTests::TestHttpsServer;

namespace {

constexpr int FrameLimit = 200000;  // a loopback exchange needs far fewer frames than this

// Made once and then reused, so the certificate the server presents and the PEM the transports
// trust are the same one in each test that calls this.
const TestCertificate& ServerCertificate() {
    static const TestCertificate certificate = TestCertificate::Make("rotamint test server");
    return certificate;
}

// Returns silently when the limit runs out, so callers assert IsDone() before they read the
// result.
void RunUntilDone(Engine::Runtime& runtime, const WebRequest& request) {
    for (int i = 0; i < FrameLimit && !request.IsDone(); ++i)
        runtime.Frame();
}

// The default limit, 32u << 20, is 33554432 bytes, far above the 4096-byte answer, so only a test
// that passes its own maxBytes meets the limit.
std::unique_ptr<CurlTransport> TrustingOnly(std::string pem, size_t maxBytes = 32u << 20) {
    CurlTransport::Options options;
    options.caPem = std::move(pem);
    options.maxResponseBytes = maxBytes;
    return std::make_unique<CurlTransport>(std::move(options));
}

// The requests in these tests carry no signature headers, and the server still answers targets
// under /public/.
TestHttpsServer::Answer Public(const TestHttpsServer::Received& r) {
    if (r.target == "/public/missing")
        return {404, "{\"error\":1}"};
    if (r.target == "/public/large")
        return {200, std::string(4096, 'x')};
    return {200, "hello"};
}

}  // namespace

TEST(CurlTransport, ClassifiesAnswersFromATrustedServer) {
    TestHttpsServer server(ServerCertificate(), "key", Public);
    struct Case {
        const char* target;
        size_t maxBytes;
        WebRequestResult result;
        int64_t code;
        const char* error;
        const char* body;
    };
    // The large answer is 4096 bytes against a limit of 1024. The status line has already arrived
    // by then, so the code stays 200 while the result becomes DataProcessingError and the partial
    // body is dropped.
    const Case cases[] = {
        {"/public/ok", 1024, WebRequestResult::Success, 200, "", "hello"},
        {"/public/missing", 1024, WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found",
         "{\"error\":1}"},
        {"/public/large", 1024, WebRequestResult::DataProcessingError, 200,
         "The answer is larger than 1024 bytes", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Engine::Runtime runtime;
        HttpModule::Install(runtime, TrustingOnly(ServerCertificate().certPem, c.maxBytes));
        WebRequest request(server.Url(c.target), "GET");
        request.SetDownloadBuffer(true);
        request.SendWebRequest();
        EXPECT_FALSE(request.IsDone()) << "completion never comes inside the send";
        RunUntilDone(runtime, request);
        ASSERT_TRUE(request.IsDone());
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(request.ResponseCode(), c.code);
        EXPECT_EQ(request.Error(), c.error);
        // Compared as an optional: a dropped body must be a present but empty text, not a missing
        // one.
        EXPECT_EQ(request.DownloadText(), std::optional<std::string>(c.body));
    }
}

TEST(CurlTransport, CarriesSeveralRequestsAtOnce) {
    TestHttpsServer server(ServerCertificate(), "key", Public);
    Engine::Runtime runtime;
    HttpModule::Install(runtime, TrustingOnly(ServerCertificate().certPem));
    const char* targets[] = {"/public/ok", "/public/missing", "/public/ok", "/public/large"};
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (const char* target : targets) {
        requests.push_back(std::make_unique<WebRequest>(server.Url(target), "GET"));
        requests.back()->SetDownloadBuffer(true);
        requests.back()->SendWebRequest();
    }
    // Counted before any frame has run, so sending alone puts a request in flight.
    EXPECT_EQ(HttpModule::Of(runtime).InFlightCount(), 4u);
    // The requests share one runtime, so frames spent on the first also advance the others, and
    // later calls may return at once.
    for (auto& request : requests)
        RunUntilDone(runtime, *request);
    // Listed in the order of targets, whatever order the answers came in.
    const int64_t codes[] = {200, 404, 200, 200};
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        ASSERT_TRUE(requests[i]->IsDone());
        EXPECT_EQ(requests[i]->ResponseCode(), codes[i]);
    }
    EXPECT_EQ(*requests[3]->DownloadText(), std::string(4096, 'x'));
    EXPECT_EQ(HttpModule::Of(runtime).InFlightCount(), 0u);
}

TEST(CurlTransport, RefusesAServerItDoesNotTrust) {
    TestHttpsServer server(ServerCertificate(), "key", Public);
    Engine::Runtime runtime;
    // The server keeps presenting its own certificate, so trusting only this one makes
    // verification fail.
    const TestCertificate stranger = TestCertificate::Make("some other authority");
    HttpModule::Install(runtime, TrustingOnly(stranger.certPem));
    WebRequest request(server.Url("/public/ok"), "GET");
    request.SetDownloadBuffer(true);
    request.SendWebRequest();
    RunUntilDone(runtime, request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.ResponseCode(), 0);
    EXPECT_NE(request.Error().find("certificate"), std::string::npos) << request.Error();
    EXPECT_EQ(request.DownloadText(), std::optional<std::string>(""));
    // The handshake fails before any HTTP is sent, so the server has no request to record.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(CurlTransport, SpeaksOnlyHttpAndHttps) {
    Engine::Runtime runtime;
    HttpModule::Install(runtime, TrustingOnly(ServerCertificate().certPem));
    // libcurl can read file URLs itself, so the transport has to refuse the scheme; the empty text
    // below shows that no file content came through.
    WebRequest request("file:///etc/hostname", "GET");
    request.SetDownloadBuffer(true);
    request.SendWebRequest();
    RunUntilDone(runtime, request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.DownloadText(), std::optional<std::string>(""));
}
