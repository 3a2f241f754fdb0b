#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SdkTests {

// A self-signed certificate for 127.0.0.1 and localhost, made in memory with OpenSSL.
struct TestCertificate {
    std::string certPem;
    std::string keyPem;
    static TestCertificate Make(std::string_view commonName);
};

// An HTTPS server on a loopback port with a thread of its own, for the HTTP client's tests.
// It checks every request whose target does not start with "/public/" the way the backend
// does: the "Authorization" header must be the hex HMAC-SHA256 of the body under the secret,
// and "Content-Type", "Content-Encoding", "Authorization" and "GameID" must come in that
// order; a request that fails is answered 401 without reaching the handler.
class TestHttpsServer {
public:
    struct Received {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
        std::string body;
        bool hasContentLength = false;
        bool signatureValid = false;
        bool headerOrderValid = false;
        std::string Header(std::string_view name) const;
    };
    struct Answer {
        int status = 200;
        std::string body;
        bool never = false;  // hold the connection without answering
    };
    using Handler = std::function<Answer(const Received&)>;

    TestHttpsServer(const TestCertificate& certificate, std::string secret, Handler handler);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    std::string Url(std::string_view target) const;
    std::vector<Received> Requests() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace SdkTests
