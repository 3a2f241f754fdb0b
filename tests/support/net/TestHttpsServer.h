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
// order; a request that fails is answered 401 without reaching the handler. A handler can also
// make the server a hostile peer (Answer::misbehaviour), and SetSilent makes it one that never
// speaks at all.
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
    // What a hostile server does instead of answering the request it read.
    enum class Misbehaviour {
        None,
        Garbage,  // bytes that are not HTTP, then the connection closed
        Reset,    // the connection reset (RST) without a word
        Stall,    // the status line and headers, a few bytes of the body, then nothing
        Endless,  // a body announced as 2^62 bytes, sent until the client goes
    };
    struct Answer {
        int status = 200;
        std::string body;
        bool never = false;  // hold the connection without answering
        Misbehaviour misbehaviour = Misbehaviour::None;
    };
    using Handler = std::function<Answer(const Received&)>;

    TestHttpsServer(const TestCertificate& certificate, std::string secret, Handler handler);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    std::string Url(std::string_view target) const;
    std::vector<Received> Requests() const;
    // Connections accepted from now on are held open without a TLS handshake: a peer that
    // takes the connection and never says anything.
    void SetSilent(bool silent);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace SdkTests
