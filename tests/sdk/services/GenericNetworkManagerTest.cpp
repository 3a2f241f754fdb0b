/*
 * Tests the signed HTTP client and its coroutine forms, which post JSON and hand the outcome to
 * callbacks. A Launch holds a runtime whose HTTP module uses either the real transport against a
 * loopback HTTPS server or a scripted fake, and its callbacks note each outcome as one line of
 * text. Most endings are tables of rows that RunRows plays one by one, comparing the whole list of
 * lines so that a missing or a second callback fails. Failures a real server cannot easily
 * produce, such as connection errors, come from the fake. The last tests use a full SDK run to
 * cover the default credentials, logging and the texture download.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/Adapter.h"
#include "sdk/services/Crypto.h"
#include "sdk/services/CurlTransport.h"
#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/HttpModule.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Texture2D.h"
#include "tests/sdk/services/SdkTestRun.h"
#include "tests/support/FakeHttpTransport.h"
#include "tests/support/net/TestHttpsServer.h"

using KestruneSDK::GenericNetworkManager;
using KestruneSDK::GenericResponse;
using KestruneSDK::HttpModule;
using KestruneSDK::KestruneLog;
using KestruneSDK::SignedRequests;
using KestruneSDK::WebRequest;
using KestruneSDK::WebRequestResult;
using SdkTests::TestCertificate;
using SdkTests::TestHttpsServer;
using TestSupport::FakeHttpTransport;

namespace {

// The type that response bodies are read into. Its two members are enough to tell a full answer
// from one of the wrong shape.
struct Gear {
    std::string name;
    int count = 0;
};
// Only read: the generating macro's writer would be an unused function of this file.
void from_json(const nlohmann::json& j, Gear& gear) {
    // Both members are required: at() throws when one is missing and get_to() when its type
    // differs. For {"name":5} this line throws, before count is looked at, and the type_error text
    // expected in the tables comes from here.
    j.at("name").get_to(gear.name);
    j.at("count").get_to(gear.count);
}

// The loopback server is given the same text, so it accepts what is signed with it.
const std::string Secret = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const SignedRequests::Credentials Credentials{"game-42", Secret};
constexpr int FrameLimit = 200000;  // bounds a loopback exchange; far above what one needs

// Has no behaviour of its own. Routines need a component to run on, and destroying its object is
// how a test stops one halfway.
struct Host : Engine::Component {};

// One certificate for the whole program run: the servers present it and the transports trust its
// PEM, so both sides must get it from here.
const TestCertificate& ServerCertificate() {
    static const TestCertificate certificate = TestCertificate::Make("rotamint test backend");
    return certificate;
}

// Two by three pixels: the signature, the header chunk and the end chunk.
const std::string Png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                        std::string("\0\0\0\x02\0\0\0\x03\x08\x06\0\0\0", 13) +
                        std::string("\x12\x34\x56\x78", 4) +
                        std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);

// Gives a fixed answer for each target. The 401 for a bad signature is not among them, since the
// server itself refuses such a request; a target that is not listed, such as /method, gets 200
// with an empty body.
TestHttpsServer::Answer Backend(const TestHttpsServer::Received& r) {
    if (r.target == "/public/offer.png")
        return {200, Png};
    if (r.target == "/public/offer.txt")
        return {200, "not an image"};
    if (r.target == "/public/gone.png")
        return {404, ""};
    if (r.target == "/gear")
        return {200, R"({"name":"bevel","count":3})"};
    if (r.target == "/empty")
        return {200, ""};
    if (r.target == "/created")
        return {201, R"({"name":"spur","count":1})"};
    if (r.target == "/missing")
        return {404, R"({"code":12})"};
    if (r.target == "/broken")
        return {200, "<html>"};
    if (r.target == "/wrong-type")
        return {200, R"({"name":5})"};
    if (r.target == "/fails")
        return {500, "down"};
    // The third member keeps the connection open without an answer, which lets a real exchange run
    // into the client's time limit.
    if (r.target == "/hold")
        return {0, "", true};
    return {200, ""};
}

// One launch with the HTTP client pointed either at the loopback server or at a fake.
struct Launch {
    Engine::Runtime runtime;
    Host* host = nullptr;
    // Null when the launch uses the loopback server. The transport belongs to the HTTP module, so
    // this pointer is good only as long as the runtime.
    FakeHttpTransport* fake = nullptr;
    // One line for each callback, whatever its kind, in the order they came.
    std::vector<std::string> calls;
    // The frame of the call at the same index in calls.
    std::vector<int64_t> callFrames;

    explicit Launch(bool useFake) {
        if (useFake) {
            auto transport = std::make_unique<FakeHttpTransport>();
            // Taken before the transport is moved into the module, as it cannot be reached through
            // the unique_ptr afterwards.
            fake = transport.get();
            HttpModule::Install(runtime, std::move(transport));
        } else {
            KestruneSDK::CurlTransport::Options options;
            options.caPem = ServerCertificate().certPem;
            HttpModule::Install(runtime, std::make_unique<KestruneSDK::CurlTransport>(options));
        }
        runtime.NewScene("Test");
        host = &runtime.CreateObject("Core").AddComponent<Host>();
    }

    void Record(std::string call) {
        calls.push_back(std::move(call));
        callFrames.push_back(runtime.GetTime().FrameCount());
    }
    // Runs until the first callback, then long enough to see that no second one follows.
    void RunToEnd() {
        // Also stops at the frame limit, so a request that never reports leaves calls empty and
        // fails the comparison instead of hanging the test.
        for (int i = 0; i < FrameLimit && calls.empty(); ++i)
            runtime.Frame();
        // At 60 frames to the second these are ten more seconds of game time. A second callback in
        // that span adds a line and breaks the comparison.
        runtime.RunFrames(600);
    }

    // Writes the status, the data as name/count or "null", and a word for each error flag that is
    // set, for example "response 200 bevel/3". The lambda holds a pointer to this launch, which
    // therefore has to outlive the routine.
    GenericNetworkManager<Gear>::ResponseCallback OnResponse() {
        return [this](GenericResponse<Gear> r) {
            std::string data = r.data ? r.data->name + "/" + std::to_string(r.data->count) : "null";
            Record("response " + std::to_string(r.responseCode) + " " + data +
                   (r.isHttpError ? " http" : "") + (r.isNetworkError ? " network" : ""));
        };
    }
    SignedRequests::ErrorCallback OnError() {
        return [this](const std::string& text) { Record("error " + text); };
    }
    // Reads the body from the request itself, so the callback has to come before the request is
    // released. A 404 with a JSON body gives "failed 404 {"code":12}".
    SignedRequests::RequestCallback OnFailed() {
        return [this](const WebRequest& r) {
            Record("failed " + std::to_string(r.ResponseCode()) + " " + r.ResponseBody());
        };
    }
};

// One ending to play. A row has either a target for the loopback server or a scripted reply; with
// a reply set, the target is null and not used.
struct Row {
    const char* name;
    const char* target;                            // served by the loopback server
    std::optional<FakeHttpTransport::Reply> fake;  // or scripted
    std::string expected;
    int timeout = 0;             // seconds; 0: none (a loopback exchange takes
                                 // thousands of fast frames)
    int64_t expectedFrame = -1;  // -1: not checked
};

// Some forms take an optional limit in place of a number where 0 means none. 5 becomes 5.0f, and 0
// becomes no value.
std::optional<float> Limit(int seconds) {
    return seconds > 0 ? std::optional<float>(static_cast<float>(seconds)) : std::nullopt;
}

FakeHttpTransport::Reply Fail(WebRequestResult result, const char* text) {
    return FakeHttpTransport::Failure(result, text);
}

}  // namespace

TEST(SignedRequests, SignatureIsHexHmacSha256OfTheBodyUnderTheSecretText) {
    // A fixed digest, so a change in the hashing shows up even if client and server were to change
    // together.
    EXPECT_EQ(KestruneSDK::Crypto::HmacSha256Hex("{}", Secret),
              "414ca0b5952f6fcc95b648a37612e7b69ecf80f1a71204cefe6c953c1d50a0db");

    TestHttpsServer server(ServerCertificate(), Secret, Backend);
    Launch launch(false);
    // The client is a temporary that is gone at the end of this statement, while the routine goes
    // on for many frames. The routine therefore has to keep its own copy of the credentials and
    // not refer back to the client.
    launch.host->StartRoutine(GenericNetworkManager<Gear>(Credentials)
                                  .PostWithResponseSocial(server.Url("/gear"), std::string("{}"),
                                                          launch.OnResponse(), launch.OnError(),
                                                          0));
    launch.RunToEnd();
    EXPECT_EQ(launch.calls, std::vector<std::string>{"response 200 bevel/3"});

    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].headerOrderValid);
    // What went over the wire must be the digest of exactly the body that was sent, the two
    // characters "{}".
    EXPECT_EQ(received[0].Header("Authorization"),
              "414ca0b5952f6fcc95b648a37612e7b69ecf80f1a71204cefe6c953c1d50a0db");
    EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(received[0].Header("Content-Encoding"), "gzip");
    EXPECT_EQ(received[0].Header("GameID"), "game-42");
    EXPECT_EQ(received[0].body, "{}") << "the body goes out uncompressed";
}

TEST(SignedRequests, TheBackendRefusesAWrongSecret) {
    TestHttpsServer server(ServerCertificate(), Secret, Backend);
    Launch launch(false);
    // The server holds the right secret and the client another, so their digests of the same body
    // differ. The refusal arrives as a normal HTTP answer and so goes to the failed-request
    // callback rather than to the error one.
    GenericNetworkManager<Gear> client(SignedRequests::Credentials{"game-42", "not the secret"});
    launch.host->StartRoutine(client.PostWithResponseSocial(server.Url("/gear"), std::string("{}"),
                                                            launch.OnResponse(), launch.OnError(),
                                                            0, false, launch.OnFailed()));
    launch.RunToEnd();
    EXPECT_EQ(launch.calls, std::vector<std::string>{"failed 401 signature"});
}

TEST(SignedRequests, MethodFollowsThePutFlagAndWhetherThereIsABody) {
    TestHttpsServer server(ServerCertificate(), Secret, Backend);
    // A missing body and an empty text are different inputs here: the first turns a plain call
    // into a GET, the second is still a POST.
    struct Case {
        std::optional<std::string> body;
        bool isPut;
        const char* method;
        bool bodySent;
    };
    const Case cases[] = {
        {std::string("{}"), false, "POST", true},
        {std::string(""), false, "POST", true},  // an empty text is still a body
        {std::nullopt, false, "GET", false},
        {std::nullopt, true, "PUT", false},
        {std::string(R"({"a":1})"), true, "PUT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " body=" + c.body.value_or("null"));
        Launch launch(false);
        // The server is shared by the cases and keeps its list of requests, so each case counts
        // from where the last one ended.
        const size_t before = server.Requests().size();
        launch.host->StartRoutine(GenericNetworkManager<Gear>(Credentials)
                                      .PostWithResponseSocial(server.Url("/method"), c.body,
                                                              launch.OnResponse(), launch.OnError(),
                                                              0, c.isPut, launch.OnFailed()));
        launch.RunToEnd();
        // The server only answers requests whose signature and header order it accepts.
        EXPECT_EQ(launch.calls, std::vector<std::string>{"response 200 null"});
        const auto received = server.Requests();
        ASSERT_EQ(received.size(), before + 1);
        const auto& r = received.back();
        EXPECT_EQ(r.method, c.method);
        // The header tells an empty body that was sent from no body at all; the body text alone is
        // "" in both cases.
        EXPECT_EQ(r.hasContentLength, c.bodySent);
        EXPECT_EQ(r.body, c.body.value_or(""));
    }
}

namespace {

// Plays each row in a launch of its own against one shared server. The start function only builds
// the routine, so a table can be run with any of the client's forms.
void RunRows(
    const std::vector<Row>& rows,
    const std::function<Engine::Routine(Launch&, const std::string& url, int timeout)>& start) {
    TestHttpsServer server(ServerCertificate(), Secret, Backend);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Launch launch(row.fake.has_value());
        if (row.fake)
            launch.fake->Script(*row.fake);
        // The fake never opens a connection, so the host name only has to be well formed.
        std::string url = row.fake ? "https://backend.invalid/x" : server.Url(row.target);
        launch.host->StartRoutine(start(launch, url, row.timeout));
        launch.RunToEnd();
        // Comparing the whole list checks the text and also that there was exactly one callback.
        EXPECT_EQ(launch.calls, std::vector<std::string>{row.expected});
        // The expectation above does not stop the test, so an empty list has to be ruled out
        // before the first frame is read.
        if (row.expectedFrame >= 0 && !launch.callFrames.empty()) {
            EXPECT_EQ(launch.callFrames[0], row.expectedFrame);
        }
        // Released exactly once, whatever the ending: nothing is left in flight.
        EXPECT_EQ(HttpModule::Of(launch.runtime).InFlightCount(), 0u);
        if (launch.fake) {
            EXPECT_EQ(launch.fake->Pending(), 0u);
        }
    }
}

}  // namespace

TEST(GenericNetworkManager, SocialFormReportsEachEndingThroughOneCallback) {
    using R = WebRequestResult;
    // A reply that never comes, so the request's own time limit is the one thing that can end that
    // row.
    auto timeout = FakeHttpTransport::Never();
    // With a failed-request callback given, an HTTP error goes there with its body, while
    // transport errors, time-outs and unreadable bodies go to the error callback with their text.
    // An empty body is no parse error: it gives a response with null data.
    const std::vector<Row> rows = {
        {"200 with a body", "/gear", {}, "response 200 bevel/3"},
        {"200 with an empty body", "/empty", {}, "response 200 null"},
        {"201 is a response like any success", "/created", {}, "response 201 spur/1"},
        {"404 goes to onFailedResponse only", "/missing", {}, "failed 404 {\"code\":12}"},
        {"a body that is not JSON",
         "/broken",
         {},
         "error [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
         "while parsing value - invalid literal; last read: '<'"},
        {"JSON that does not fit the type",
         "/wrong-type",
         {},
         "error [json.exception.type_error.302] type must be string, but is number"},
        {"connection error", nullptr,
         Fail(R::ConnectionError, "Cannot connect to destination host"),
         "error Cannot connect to destination host"},
        {"data-processing error", nullptr, Fail(R::DataProcessingError, "Cannot decode"),
         "error Cannot decode"},
        // Five seconds of unscaled time after sending at frame 0: the request's own limit.
        {"time-out of the request", nullptr, timeout, "error Request timeout", 5, 300},
    };
    // This form takes the limit as whole seconds and hands it to the request, where 0 means none.
    RunRows(rows, [](Launch& l, const std::string& url, int timeout) {
        return GenericNetworkManager<Gear>(Credentials)
            .PostWithResponseSocial(url, std::string("{}"), l.OnResponse(), l.OnError(), timeout,
                                    false, l.OnFailed());
    });
}

TEST(GenericNetworkManager, SocialFormWithoutFailedCallbackReportsHttpErrorsAsErrors) {
    // Without that callback an HTTP error must not get lost: the status line goes to the error
    // callback, and the body of the answer is left out.
    const std::vector<Row> rows = {
        {"404", "/missing", {}, "error HTTP/1.1 404 Not Found"},
        {"500", "/fails", {}, "error HTTP/1.1 500 Internal Server Error"},
    };
    RunRows(rows, [](Launch& l, const std::string& url, int timeout) {
        return GenericNetworkManager<Gear>(Credentials)
            .PostWithResponseSocial(url, std::string("{}"), l.OnResponse(), l.OnError(), timeout);
    });
}

TEST(GenericNetworkManager, SocialFormPassesWhatTheResponseCallbackThrowsToOnError) {
    TestHttpsServer server(ServerCertificate(), Secret, Backend);
    Launch launch(false);
    // The exchange itself succeeds and the exception comes from the caller's own code. It has to
    // be caught around the callback as well as around the parsing, or it would leave the routine
    // and nobody would hear of it.
    launch.host->StartRoutine(
        GenericNetworkManager<Gear>(Credentials)
            .PostWithResponseSocial(
                server.Url("/gear"), std::string("{}"),
                [](GenericResponse<Gear>) { throw std::runtime_error("caller broke"); },
                launch.OnError(), 0));
    launch.RunToEnd();
    EXPECT_EQ(launch.calls, std::vector<std::string>{"error caller broke"});
}

TEST(GenericNetworkManager, ResponseFormSaysRequestErrorAndTheReasonForEveryFailure) {
    using R = WebRequestResult;
    // HTTP and transport failures get the prefix "Request Error", followed by a colon only if
    // there is a reason. Parse errors and the time-out keep their bare text, because they do not
    // come from the request's result.
    const std::vector<Row> rows = {
        {"200", "/gear", {}, "response 200 bevel/3"},
        {"200 with an empty body", "/empty", {}, "response 200 null"},
        {"404", "/missing", {}, "error Request Error: HTTP/1.1 404 Not Found"},
        {"500", "/fails", {}, "error Request Error: HTTP/1.1 500 Internal Server Error"},
        {"a body that is not JSON",
         "/broken",
         {},
         "error [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
         "while parsing value - invalid literal; last read: '<'"},
        {"connection error", nullptr, Fail(R::ConnectionError, "refused"),
         "error Request Error: refused"},
        {"data-processing error", nullptr, Fail(R::DataProcessingError, "bad"),
         "error Request Error: bad"},
        {"a failure without a reason", nullptr, Fail(R::ConnectionError, ""),
         "error Request Error"},
        // More than five seconds of game time: the first frame past 5 s is frame 301.
        {"a server that never answers", "/hold", {}, "error Request timed out.", 5, 301},
    };
    // This form measures the limit itself, in game time, and aborts the request. That is why its
    // time-out text and frame differ from those of the social form.
    RunRows(rows, [](Launch& l, const std::string& url, int timeout) {
        return GenericNetworkManager<Gear>(Credentials)
            .PostWithResponse(url, std::string("{}"), l.OnResponse(), l.OnError(), Limit(timeout));
    });
}

TEST(GenericNetworkManager, NoResponseFormReportsStatusAndText) {
    using R = WebRequestResult;
    // Failures are written as status, network flag and text. Only 200 counts as success, so 201 is
    // a failure; it has no error text and reports its body instead. The flag is 1 for a connection
    // error alone, and a time-out reports status 0.
    const std::vector<Row> rows = {
        {"200", "/gear", {}, "success 200"},
        {"200 with an empty body", "/empty", {}, "success 200"},
        {"201 is not a success here",
         "/created",
         {},
         "failure 201 0 {\"name\":\"spur\",\"count\":1}"},
        {"404", "/missing", {}, "failure 404 0 HTTP/1.1 404 Not Found"},
        {"connection error", nullptr, Fail(R::ConnectionError, "refused"), "failure 0 1 refused"},
        {"data-processing error", nullptr, Fail(R::DataProcessingError, "bad"), "failure 0 0 bad"},
        {"a server that never answers", "/hold", {}, "failure 0 0 Request timed out.", 5, 301},
    };
    RunRows(rows, [](Launch& l, const std::string& url, int timeout) {
        return GenericNetworkManager<Gear>(Credentials)
            .PostWithoutResponse(
                url, std::string("{}"),
                [&l](int64_t code) { l.Record("success " + std::to_string(code)); },
                [&l](int64_t code, bool network, const std::string& text) {
                    l.Record("failure " + std::to_string(code) + " " + (network ? "1 " : "0 ") +
                             text);
                },
                Limit(timeout));
    });
}

TEST(GenericNetworkManager, TimedOutRequestIsAbortedOnce) {
    Launch launch(true);
    // With no reply scripted to arrive, the one-second limit has to end the request.
    launch.fake->Script(FakeHttpTransport::Never());
    launch.host->StartRoutine(GenericNetworkManager<Gear>(Credentials)
                                  .PostWithResponse("https://backend.invalid/x", std::string("{}"),
                                                    launch.OnResponse(), launch.OnError(), 1.0f));
    launch.RunToEnd();
    EXPECT_EQ(launch.calls, std::vector<std::string>{"error Request timed out."});
    // The request is aborted at the limit and then released when the routine ends; the release
    // must not cancel it a second time.
    EXPECT_EQ(launch.fake->CancelCount(), 1);
}

TEST(GenericNetworkManager, ARoutineStoppedWithItsHostReleasesItsRequest) {
    Launch launch(true);
    launch.fake->Script(FakeHttpTransport::Never());
    // A limit of 0 means none, so destroying the host is the one thing that can end this request.
    launch.host->StartRoutine(GenericNetworkManager<Gear>(Credentials)
                                  .PostWithResponseSocial("https://backend.invalid/x",
                                                          std::string("{}"), launch.OnResponse(),
                                                          launch.OnError(), 0));
    // Lets the routine start and send, so that the request is in flight when its host goes.
    launch.runtime.RunFrames(3);
    Engine::Destroy(launch.host->GetObject());
    // Gives the destruction a few frames to take effect, and a late callback the chance to show
    // itself.
    launch.runtime.RunFrames(3);
    // A stopped routine must stay silent: its caller may be gone together with the host.
    EXPECT_TRUE(launch.calls.empty());
    EXPECT_EQ(launch.fake->CancelCount(), 1);
    EXPECT_EQ(HttpModule::Of(launch.runtime).InFlightCount(), 0u);
}

TEST(GenericNetworkManager, RequestsThatMustNotGoOutFailBeforeSending) {
    struct Case {
        const char* name;
        SignedRequests::Credentials credentials;
        const char* error;
    };
    // A secret of blanks counts as missing, like an empty one. Otherwise the request would go out
    // signed with a key nobody set.
    const Case cases[] = {
        {"no secret", {"game-42", ""}, SignedRequests::MissingSecret.data()},
        {"a blank secret", {"game-42", "  \t"}, SignedRequests::MissingSecret.data()},
        // A line break in a setting would otherwise write headers of its own.
        {"a game id with a line break",
         {"game-42\r\nX-Admin: 1", Secret},
         "Invalid header 'GameID'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch(true);
        GenericNetworkManager<Gear> client(c.credentials);
        launch.host->StartRoutine(
            client.PostWithResponseSocial("https://backend.invalid/x", std::string("{}"),
                                          launch.OnResponse(), launch.OnError(), 0));
        EXPECT_TRUE(launch.calls.empty()) << "never inside the call that started it";
        launch.RunToEnd();
        // The refusal is reported like any other failure, once and through the error callback, so
        // callers need no separate check.
        EXPECT_EQ(launch.calls, std::vector<std::string>{"error " + std::string(c.error)});
        // Shows that the check comes before the send and not after it.
        EXPECT_TRUE(launch.fake->SentRequests().empty());
    }
}

TEST(GenericNetworkManager, DefaultClientSignsWithTheCoreCredentials) {
    SdkTest::Run run;
    run.AddCore();
    auto transport = std::make_unique<FakeHttpTransport>();
    // Moving the unique_ptr does not move the transport, so the reference stays good while the
    // module owns it.
    FakeHttpTransport& fake = *transport;
    HttpModule::Install(*run.runtime, std::move(transport));
    fake.Script(FakeHttpTransport::Status(200, R"({"name":"bevel","count":3})"));
    Host& host = run.runtime->CreateObject("Host").AddComponent<Host>();
    // Built without credentials, so they have to come from the core added above. Both callbacks
    // are null, which the form must accept even when a response arrives.
    host.StartRoutine(GenericNetworkManager<Gear>().PostWithResponseSocial(
        "https://backend.test/p", std::string("{}"), nullptr, nullptr, 0));
    run.runtime->RunFrames(3);
    ASSERT_EQ(fake.SentRequests().size(), 1u);
    const auto& headers = fake.SentRequests()[0].headers;
    // Compared as a whole list, which fixes the order of the headers and rules out extra ones.
    const std::vector<WebRequest::Header> expected = {
        {"Content-Type", "application/json"},
        {"Content-Encoding", "gzip"},
        {"Authorization", KestruneSDK::Crypto::HmacSha256Hex("{}", SdkTest::Run::Secret)},
        {"GameID", "game-7"},
    };
    EXPECT_EQ(headers, expected);
}

TEST(GenericNetworkManager, LogsTheExchangeAndItsBodiesOnlyWhileConsoleLoggingIsOn) {
    for (bool consoleOn : {true, false}) {
        SCOPED_TRACE(consoleOn ? "console on" : "console off");
        SdkTest::Run run;
        run.AddCore();
        KestruneLog::UpdateLogLevel(consoleOn ? KestruneSDK::KestruneLogLevel::Debug
                                              : KestruneSDK::KestruneLogLevel::Prod);
        auto transport = std::make_unique<FakeHttpTransport>();
        transport->Script(FakeHttpTransport::Status(200, R"({"name":"bevel","count":3})"));
        HttpModule::Install(*run.runtime, std::move(transport));
        Host& host = run.runtime->CreateObject("Host").AddComponent<Host>();
        // Opened after the set-up, so it holds only what the exchange itself logs.
        Engine::LogCapture log;
        host.StartRoutine(GenericNetworkManager<Gear>().PostWithResponseSocial(
            "https://backend.test/p", std::string(R"({"q":"private"})"), nullptr, nullptr, 0));
        run.runtime->RunFrames(3);
        std::vector<std::string> lines;
        for (const auto& entry : log.Entries()) {
            // Only lines with the client's tag go into the comparison, but the search for the
            // secret below covers each entry, whatever its tag.
            if (entry.tag == SignedRequests::LogTag)
                lines.push_back(entry.text);
            EXPECT_EQ(entry.text.find(SdkTest::Run::Secret), std::string::npos);
        }
        const std::vector<std::string> expected = {
            "<WEB_REQUEST> URL: https://backend.test/p",
            R"(<WEB_REQUEST> BODY:{"q":"private"})",
            "<WEB_REQUEST> RES CODE:200",
            R"(<WEB_REQUEST> RES BODY:{"name":"bevel","count":3})",
        };
        EXPECT_EQ(lines, consoleOn ? expected : std::vector<std::string>{});
        // With the console off, the body must not turn up under another tag either, which the
        // comparison of tagged lines would miss.
        EXPECT_FALSE(!consoleOn && log.Contains("private"));
    }
}

TEST(GenericNetworkManager, DownloadTextureKeepsThePngUnderADigestOfItsUrl) {
    TestHttpsServer server(ServerCertificate(), Secret, Backend);
    struct Case {
        const char* target;
        const char* expected;
    };
    // The image has no pixel data chunk, so the expected 2x3 comes from its header. The text file
    // arrives with status 200 and still has to fail because it is not an image, while the 404
    // reports its status line.
    const Case cases[] = {
        {"/public/offer.png", "texture 2x3"},
        {"/public/offer.txt", "error Failed to download the texture"},
        {"/public/gone.png", "error HTTP/1.1 404 Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A new run for each case has its own directory, so a file kept by one case cannot satisfy
        // the next.
        SdkTest::Run run;
        KestruneSDK::CurlTransport::Options options;
        options.caPem = ServerCertificate().certPem;
        HttpModule::Install(*run.runtime, std::make_unique<KestruneSDK::CurlTransport>(options));
        Host& host = run.runtime->CreateObject("Host").AddComponent<Host>();
        std::vector<std::string> calls;
        const std::string url = server.Url(c.target);
        host.StartRoutine(
            GenericNetworkManager<Gear>(Credentials)
                .DownloadTexture(
                    url,
                    [&](const KestruneSDK::Texture2D& t) {
                        calls.push_back("texture " + std::to_string(t.Width()) + "x" +
                                        std::to_string(t.Height()));
                    },
                    [&](const std::string& text) { calls.push_back("error " + text); }));
        // Stops at the first callback, and the checks below read calls[0], so one must have come
        // by then.
        for (int i = 0; i < FrameLimit && calls.empty(); ++i)
            run.runtime->Frame();
        EXPECT_EQ(calls, std::vector<std::string>{c.expected});

        // The name is worked out here because the loopback URL is known only once the server runs.
        const auto file =
            run.dir.Path() / "OfferAssets" / (KestruneSDK::Crypto::Sha256Hex(url) + ".png");
        // A file is kept only for an answer that proved to be an image; an error page or a text
        // must leave nothing behind.
        EXPECT_EQ(std::filesystem::exists(file), calls[0].starts_with("texture"));
        if (std::filesystem::exists(file)) {
            // The file holds the bytes as they were served, not an image encoded anew.
            EXPECT_EQ(TestSupport::ReadFile(file.string()), Png);
        }
    }
    // The name is 64 hex digits whatever the URL holds ("/", "+", length).
    EXPECT_EQ(
        SignedRequests::TextureFileName("https://cdn.test/a/b?c=d+e&" + std::string(400, 'x')),
        KestruneSDK::Crypto::Sha256Hex("https://cdn.test/a/b?c=d+e&" + std::string(400, 'x')) +
            ".png");
}
