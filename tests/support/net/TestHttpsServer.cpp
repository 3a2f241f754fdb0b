/*
 * Serves HTTPS on a loopback port for tests and makes the self-signed certificate it presents. The
 * constructor loads the certificate, listens and starts one thread that runs the io_context; there
 * an accept loop gives each connection a coroutine of its own. That coroutine reads requests in
 * turn, checks signature and header order, asks the handler, records the request and then answers
 * or misbehaves. The test's thread meets the server's at two points while it runs: the request
 * list under the mutex and the atomic silent flag.
 */
#include "tests/support/net/TestHttpsServer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace SdkTests {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
using asio::use_awaitable;

namespace {

// The BIO hands out a pointer into its own memory, without a terminator, so the text is copied by
// length and before the BIO is freed.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(length));
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is given as both issuer and subject because it signs itself. The "hash" key
    // identifier is computed from the subject's public key, so the key must be set before this is
    // called.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("certificate extension failed");
    // Appends a copy (-1 is the end of the list), which is why the extension is still freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

std::string HexHmac(std::string_view body, std::string_view key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A view of nothing may carry a null pointer; HMAC then gets the address of this byte with
    // length 0.
    static const unsigned char empty = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         body.empty() ? &empty : reinterpret_cast<const unsigned char*>(body.data()), body.size(),
         digest, &length);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xa7 gives "a7". SHA-256 has 32 bytes, so the result is 64
        // characters, in lower case, which matters as Inspect compares it exactly.
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 15]);
    }
    return out;
}

}  // namespace

TestCertificate TestCertificate::Make(std::string_view commonName) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert)
        throw std::runtime_error("certificate generation failed");
    // The field counts from zero, so 2 stands for X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    // Counts up within the process, so that two certificates made under the same name still differ
    // in their serial.
    static int serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Validity begins an hour ago and ends in 24 hours, so the certificate is already valid at the
    // first handshake.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    // This is the certificate's own name object, not a copy: adding the entry changes the subject
    // in place. The issuer is copied from it afterwards, so the common name has to be in by then.
    X509_NAME* name = X509_get_subject_name(cert);
    std::string cn(commonName);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert, NID_subject_key_identifier, "hash");
    // Clients match the host of the URL against these entries. Url() uses the numeric address,
    // which an IP entry matches and a DNS entry would not.
    AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // The signature covers the names, dates, key and extensions, so it comes last; a change after
    // it would make it invalid.
    X509_sign(cert, key, EVP_sha256());

    TestCertificate out;
    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    out.certPem = BioText(certBio);
    BIO_free(certBio);
    BIO* keyBio = BIO_new(BIO_s_mem());
    // No cipher and no password: the key is written as plain PEM, which the server's constructor
    // loads without a password callback.
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    out.keyPem = BioText(keyBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// Ignores case and returns the first match. A missing header and an empty one both give an empty
// string.
std::string TestHttpsServer::Received::Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (beast::iequals(n, name))
            return v;
    }
    return {};
}

// What the server thread works with. The TLS context, secret and handler are filled in before the
// thread starts and not changed later, so they need no lock; the mutex guards requests.
struct TestHttpsServer::State {
    asio::io_context io;
    ssl::context tls{ssl::context::tls_server};
    asio::ip::tcp::acceptor acceptor{io};
    std::string secret;
    Handler handler;
    mutable std::mutex mutex;
    std::vector<Received> requests;
    unsigned short port = 0;
    std::thread thread;
    std::atomic<bool> silent{false};

    // The timer's expiry is never reached, so the awaiting coroutine stays suspended and keeps the
    // socket in its frame open until the server is torn down.
    asio::awaitable<void> Hold() {
        asio::steady_timer hold(io, asio::steady_timer::time_point::max());
        co_await hold.async_wait(use_awaitable);
    }

    // Carries out a hostile answer; the connection is not served further.
    asio::awaitable<void> Misbehave(beast::ssl_stream<beast::tcp_stream>& stream,
                                    Misbehaviour misbehaviour) {
        switch (misbehaviour) {
            case Misbehaviour::Garbage: {
                // Written through the TLS stream, so the client decrypts it normally and then
                // fails at the HTTP layer.
                const std::string garbage = "\x16\x03\x01 \xff\xfe not a status line\r\n\r\n";
                co_await asio::async_write(stream, asio::buffer(garbage), use_awaitable);
                break;
            }
            case Misbehaviour::Reset: {
                // A zero linger turns the close into a reset.
                auto& socket = beast::get_lowest_layer(stream).socket();
                socket.set_option(asio::socket_base::linger(true, 0));
                socket.close();
                co_return;
            }
            case Misbehaviour::Stall: {
                // Announces 100 bytes and sends 4 of them, so the client is left waiting for the
                // other 96.
                const std::string head =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                    "Content-Length: 100\r\n\r\n{\"na";
                co_await asio::async_write(stream, asio::buffer(head), use_awaitable);
                co_await Hold();
                co_return;
            }
            case Misbehaviour::Endless: {
                const std::string head =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                    "Content-Length: 4611686018427387904\r\n\r\n";
                co_await asio::async_write(stream, asio::buffer(head), use_awaitable);
                // A failed write throws, which leaves the loop below, ends Serve as well and is
                // swallowed by the completion handler in Listen.
                const std::string chunk(64 * 1024, ' ');
                for (;;)  // ends when the client hangs up and the write fails
                    co_await asio::async_write(stream, asio::buffer(chunk), use_awaitable);
            }
            case Misbehaviour::None:
                break;
        }
        // Closes at the TCP level, without the TLS closing message a normal end would send.
        beast::error_code ignored;
        beast::get_lowest_layer(stream).socket().shutdown(asio::socket_base::shutdown_both,
                                                          ignored);
    }

    asio::awaitable<void> Serve(asio::ip::tcp::socket socket) {
        // Looked at once for each connection; those already past this point are served as before.
        if (silent) {
            asio::ip::tcp::socket held = std::move(socket);
            co_await Hold();
            co_return;
        }
        beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), tls);
        // Throws when the client turns the certificate down; the connection ends there and no
        // request is recorded.
        co_await stream.async_handshake(ssl::stream_base::server, use_awaitable);
        // Kept across requests: a read may take in bytes of the next request, and they have to be
        // there for the next turn.
        beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> request;
            co_await http::async_read(stream, buffer, request, use_awaitable);
            Received received = Inspect(request);
            Answer answer;
            if (!received.target.starts_with("/public/") &&
                (!received.signatureValid || !received.headerOrderValid)) {
                // When both checks fail, the signature is the one named in the body.
                answer = {401, received.signatureValid ? "header order" : "signature"};
            } else {
                answer = handler(received);
            }
            {
                // Recorded after the handler has run and before the answer is written, so a client
                // that has its response finds the request in Requests(). Refused requests are
                // recorded too. The lock is not held during the handler, which may therefore call
                // Requests() itself.
                std::lock_guard lock(mutex);
                requests.push_back(std::move(received));
            }
            if (answer.never) {
                co_await Hold();
                co_return;
            }
            if (answer.misbehaviour != Misbehaviour::None) {
                co_await Misbehave(stream, answer.misbehaviour);
                co_return;
            }
            http::response<http::string_body> response{static_cast<http::status>(answer.status),
                                                       request.version()};
            response.set(http::field::content_type, "application/json");
            response.body() = answer.body;
            response.keep_alive(request.keep_alive());
            // Sets Content-Length from the body, so the body must be in place first.
            response.prepare_payload();
            co_await http::async_write(stream, response, use_awaitable);
            if (!request.keep_alive())
                break;
        }
        // Reached when the client asked for no keep-alive. A client that hangs up instead makes
        // the read above throw. The error is dropped, as the peer may leave without replying.
        beast::error_code ignored;
        stream.shutdown(ignored);
    }

    Received Inspect(const http::request<http::string_body>& request) const {
        Received r;
        r.method = std::string(request.method_string());
        r.target = std::string(request.target());
        r.body = request.body();
        for (const auto& field : request) {
            r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        r.hasContentLength = request.find(http::field::content_length) != request.end();
        // The header holds the bare digest, with no scheme in front. Without the header the
        // comparison is with an empty string and fails.
        r.signatureValid = r.Header("Authorization") == HexHmac(r.body, secret);
        // Each name must stand further back than the one before; other headers may come between.
        // Positions 1, 2, 3, 4 pass. With Authorization ahead of Content-Encoding they may be 0,
        // 2, 1, and 1 <= 2 fails. A missing header keeps -1, which is never greater than last, so
        // it fails as well. Of a repeated header the last position counts.
        const char* order[] = {"Content-Type", "Content-Encoding", "Authorization", "GameID"};
        int last = -1;
        r.headerOrderValid = true;
        for (const char* name : order) {
            int at = -1;
            for (size_t i = 0; i < r.headers.size(); ++i) {
                if (beast::iequals(r.headers[i].first, name))
                    at = static_cast<int>(i);
            }
            if (at <= last)
                r.headerOrderValid = false;
            last = at;
        }
        return r;
    }

    asio::awaitable<void> Listen() {
        for (;;) {
            asio::ip::tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
            // Each connection runs apart from the accept loop, so a held one does not keep others
            // out, and its exception ends that connection alone.
            asio::co_spawn(io, Serve(std::move(socket)), [](std::exception_ptr) {});
        }
    }
};

TestHttpsServer::TestHttpsServer(const TestCertificate& certificate, std::string secret,
                                 Handler handler)
    : state(std::make_unique<State>()) {
    state->secret = std::move(secret);
    state->handler = std::move(handler);
    state->tls.use_certificate_chain(asio::buffer(certificate.certPem));
    state->tls.use_private_key(asio::buffer(certificate.keyPem), ssl::context::pem);
    // Port 0 lets the system choose a free port, so servers can run side by side; the number is
    // read back after the bind. Listening starts before the thread does, so a client may connect
    // as soon as the constructor returns.
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state->acceptor.open(endpoint.protocol());
    state->acceptor.set_option(asio::socket_base::reuse_address(true));
    state->acceptor.bind(endpoint);
    state->acceptor.listen();
    state->port = state->acceptor.local_endpoint().port();
    // Must be queued before the thread starts: run() returns at once when the context has no work,
    // and the pending accept is what keeps it going.
    asio::co_spawn(state->io, state->Listen(), [](std::exception_ptr) {});
    state->thread = std::thread([s = state.get()] { s->io.run(); });
}

TestHttpsServer::~TestHttpsServer() {
    // stop() makes run() return even with connections held open. The join has to come before state
    // is destroyed, because the thread works on it; a handler still running delays it.
    state->io.stop();
    state->thread.join();
}

std::string TestHttpsServer::Url(std::string_view target) const {
    return "https://127.0.0.1:" + std::to_string(state->port) + std::string(target);
}

void TestHttpsServer::SetSilent(bool silent) {
    state->silent = silent;
}

std::vector<TestHttpsServer::Received> TestHttpsServer::Requests() const {
    std::lock_guard lock(state->mutex);
    return state->requests;
}

}  // namespace SdkTests
