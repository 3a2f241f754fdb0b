/*
 * Runs a WebSocket server over TLS on a loopback port, which tests steer from outside. One thread
 * runs the io_context; each accepted connection has a reader (Serve) that records messages and
 * queues the responder's replies, and a writer (Write) that carries out the queued commands one
 * after another. The public send, close and drop methods go through Post, which moves the command
 * to the server thread, so sessions and their queues need no lock. What tests read back, such as
 * upgrades, messages and counts, is shared under the mutex.
 */
#include "tests/support/net/TestWebSocketServer.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "social/chat/CoalescingStream.h"

namespace ChatTests {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using asio::use_awaitable;

std::string TestWebSocketServer::Upgrade::Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (beast::iequals(n, name))
            return v;
    }
    return {};
}

namespace {

struct TextCommand {
    std::string text;
};
// One message cut into the given frames; the last one ends it, so an empty list sends nothing.
struct SendFrames {
    std::vector<std::string> fragments;
    bool text;
};
struct BinaryCommand {
    std::string bytes;
};
// Without a status the close frame is sent with no code.
struct CloseWith {
    std::optional<uint16_t> status;
};
// Ends the TCP connection without a WebSocket close frame, as a reset when the flag is set.
struct DropIt {
    bool reset = false;
};
// Bytes written beneath the WebSocket layer: no frame is put round them, but they still pass
// through TLS.
struct RawBytes {
    std::string bytes;
};
using Command = std::variant<TextCommand, SendFrames, BinaryCommand, CloseWith, DropIt, RawBytes>;

// Answers that queue up behind each other leave together, a few TLS records for a burst, as
// the client's own messages do, rather than one record and one system call each.
using Stream = websocket::stream<Platform::CoalescingStream<beast::ssl_stream<beast::tcp_stream>>>;

// Answers gathered into one network write at most.
constexpr size_t BurstAnswers = 64;

}  // namespace

struct TestWebSocketServer::State {
    // One accepted connection, shared by its reader and its writer and touched on the server
    // thread alone. The timer serves as a signal: cancelling it tells the writer to look at the
    // queue again. The open flag tells it whether the reader is still there.
    struct Session {
        explicit Session(asio::ip::tcp::socket socket, ssl::context& tls)
            : ws(std::move(socket), tls), wake(ws.get_executor()) {}
        Stream ws;
        std::deque<Command> commands;
        asio::steady_timer wake;
        bool open = false;
    };

    asio::io_context io;
    ssl::context tls{ssl::context::tls_server};
    asio::ip::tcp::acceptor acceptor{io};
    unsigned short port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    std::vector<Upgrade> upgrades;
    std::vector<Received> received;
    size_t ended = 0;
    std::vector<uint16_t> closeStatuses;
    // Zero means that upgrades are accepted; another value is the HTTP status they are refused
    // with.
    int refuseStatus = 0;
    std::atomic<UpgradeConduct> conduct{UpgradeConduct::Accept};
    Responder responder;
    // Server thread only.
    std::vector<std::shared_ptr<Session>> sessions;

    // Commands for connections whose upgrade the server has not finished yet: the client may
    // see its socket open before the server thread has recorded the session.
    std::map<size_t, std::deque<Command>> early;

    // May be called from any thread. With a single thread running the context, posted commands are
    // carried out in the order they were posted.
    void Post(size_t connection, Command command) {
        asio::post(io, [this, connection, command = std::move(command)]() mutable {
            if (connection >= sessions.size()) {
                early[connection].push_back(std::move(command));
                return;
            }
            sessions[connection]->commands.push_back(std::move(command));
            // Has no effect when the writer is busy, and nothing is lost by that: the writer
            // checks the queue before it waits, and no other handler runs between its check and
            // its wait.
            sessions[connection]->wake.cancel();
        });
    }

    // Until every byte written has gone to TLS: what a dropped connection must not lose.
    asio::awaitable<void> Flushed(Session& session) {
        // The callback may run inside AfterFlush or later. In the first case the cancel finds
        // nobody waiting, and a wait started afterwards would not end; the flag catches that. The
        // callback refers to these locals, which live on in the suspended coroutine's frame.
        bool flushed = false;
        asio::steady_timer done(io, asio::steady_timer::time_point::max());
        session.ws.next_layer().AfterFlush([&] {
            flushed = true;
            done.cancel();
        });
        if (flushed)
            co_return;
        boost::system::error_code ignored;
        co_await done.async_wait(asio::redirect_error(use_awaitable, ignored));
    }

    // Takes the session by shared pointer, so that it lives as long as the writer does. Being the
    // one place that sends messages after the handshake, it keeps writes from overlapping, which
    // the stream does not allow.
    asio::awaitable<void> Write(std::shared_ptr<Session> session) {
        for (;;) {
            while (session->commands.empty()) {
                session->wake.expires_at(asio::steady_timer::time_point::max());
                boost::system::error_code ignored;
                // The wait is ended by a cancel, which reports an error; that is the normal signal
                // here and so is ignored. A wake-up may also mean that the reader has finished, in
                // which case the writer leaves.
                co_await session->wake.async_wait(asio::redirect_error(use_awaitable, ignored));
                if (!session->open)
                    co_return;
            }
            // While the reader still finds messages of a burst waiting, their answers gather
            // behind this one: each turn of the loop lets it read one more.
            for (size_t before = 0;
                 session->commands.size() > before && session->commands.size() < BurstAnswers;) {
                before = session->commands.size();
                co_await asio::post(io, use_awaitable);
            }
            Command command = std::move(session->commands.front());
            session->commands.pop_front();
            Stream& ws = session->ws;
            // Only a text answer followed by another waits for it; anything else leaves at once.
            ws.next_layer().Hold(std::holds_alternative<TextCommand>(command) &&
                                 !session->commands.empty() &&
                                 std::holds_alternative<TextCommand>(session->commands.front()));
            if (auto* t = std::get_if<TextCommand>(&command)) {
                // The message type is a setting of the stream that lasts until changed, so each
                // kind of message sets its own.
                ws.text(true);
                co_await ws.async_write(asio::buffer(t->text), use_awaitable);
            } else if (auto* f = std::get_if<SendFrames>(&command)) {
                ws.text(f->text);
                for (size_t i = 0; i < f->fragments.size(); ++i) {
                    // The first argument marks the final frame: three fragments give false, false,
                    // true.
                    co_await ws.async_write_some(i + 1 == f->fragments.size(),
                                                 asio::buffer(f->fragments[i]), use_awaitable);
                }
            } else if (auto* b = std::get_if<BinaryCommand>(&command)) {
                ws.binary(true);
                co_await ws.async_write(asio::buffer(b->bytes), use_awaitable);
            } else if (auto* c = std::get_if<CloseWith>(&command)) {
                websocket::close_reason reason;
                if (c->status)
                    reason.code = *c->status;
                boost::system::error_code ignored;
                co_await ws.async_close(reason, asio::redirect_error(use_awaitable, ignored));
                // Nothing may follow a close, so the writer ends and commands still queued are not
                // sent.
                co_return;
            } else if (auto* r = std::get_if<RawBytes>(&command)) {
                // The writer carries on after raw bytes, so further commands can follow them.
                co_await asio::async_write(ws.next_layer(), asio::buffer(r->bytes), use_awaitable);
            } else {
                co_await Flushed(*session);
                auto& socket = beast::get_lowest_layer(ws).socket();
                if (std::get<DropIt>(command).reset) {
                    // A zero linger turns the close into a reset.
                    boost::system::error_code ignored;
                    socket.set_option(asio::socket_base::linger(true, 0), ignored);
                }
                // Closing the socket also makes the reader's pending read fail, and that is how
                // the connection comes to be counted as ended.
                beast::get_lowest_layer(ws).close();
                co_return;
            }
        }
    }

    asio::awaitable<void> Hold() {
        asio::steady_timer hold(io, asio::steady_timer::time_point::max());
        boost::system::error_code ignored;
        co_await hold.async_wait(asio::redirect_error(use_awaitable, ignored));
    }

    asio::awaitable<void> Serve(asio::ip::tcp::socket socket) {
        // Read once, so a later SetUpgradeConduct affects new connections and not one already
        // under way.
        const UpgradeConduct meet = conduct;
        if (meet == UpgradeConduct::Silent) {
            asio::ip::tcp::socket held = std::move(socket);
            co_await Hold();
            co_return;
        }
        {
            // Answers go out at once, as a chat server's do, not held back by the kernel until
            // the client acknowledges the previous one.
            boost::system::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        }
        auto session = std::make_shared<Session>(std::move(socket), tls);
        // From here on the name means this connection's TLS stream and hides the context of the
        // same name. It lies two layers down, beneath the coalescing stream, and the HTTP exchange
        // before the upgrade uses it directly.
        auto& tls = session->ws.next_layer().next_layer();
        co_await tls.async_handshake(ssl::stream_base::server, use_awaitable);
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        // The request is read here rather than by async_accept, so that it can be recorded,
        // refused or left unanswered first; the accept below is given the parsed request.
        co_await http::async_read(tls, buffer, request, use_awaitable);
        // Neither a stalled nor a garbled upgrade is recorded among the upgrades.
        if (meet == UpgradeConduct::Stall) {
            co_await Hold();
            co_return;
        }
        if (meet == UpgradeConduct::Garbage) {
            const std::string garbage = "\x00\x81\xff not an upgrade \r\n\r\n";
            co_await asio::async_write(tls, asio::buffer(garbage), use_awaitable);
            beast::get_lowest_layer(session->ws).close();
            co_return;
        }
        Upgrade upgrade;
        upgrade.target = std::string(request.target());
        for (const auto& field : request)
            upgrade.headers.emplace_back(std::string(field.name_string()),
                                         std::string(field.value()));
        int refuse = 0;
        {
            // The block ends the lock before the next co_await; held across one, it could block
            // the server thread on its own mutex.
            std::lock_guard lock(mutex);
            upgrades.push_back(upgrade);
            refuse = refuseStatus;
        }
        if (refuse != 0) {
            http::response<http::string_body> response{static_cast<http::status>(refuse),
                                                       request.version()};
            response.body() = "refused";
            response.prepare_payload();
            co_await http::async_write(tls, response, use_awaitable);
            beast::error_code ignored;
            tls.shutdown(ignored);
            // This path returns without an exception, so the handler in Listen does not count it
            // and it is counted here.
            std::lock_guard lock(mutex);
            ++ended;
            co_return;
        }
        co_await session->ws.async_accept(request, use_awaitable);
        session->open = true;
        // From here to the start of the writer there is no co_await, so no posted command can slip
        // in between: each lands either in early, before the session is listed, or in its queue.
        const size_t index = sessions.size();
        sessions.push_back(session);
        // The upgrade is recorded before the handshake is answered, so a test that waits for the
        // count may already have sent something. Those commands are taken over in order, before
        // the writer starts.
        if (auto waiting = early.find(index); waiting != early.end()) {
            session->commands = std::move(waiting->second);
            early.erase(waiting);
        }
        asio::co_spawn(io, Write(session), asio::detached);

        for (;;) {
            beast::flat_buffer message;
            boost::system::error_code ec;
            co_await session->ws.async_read(message, asio::redirect_error(use_awaitable, ec));
            // Reported when the peer closed with a close frame. A connection that was cut off
            // fails with another error and adds no status.
            if (ec == websocket::error::closed) {
                std::lock_guard lock(mutex);
                closeStatuses.push_back(session->ws.reason().code);
            }
            if (ec)
                break;
            Received r{index, session->ws.got_text(), beast::buffers_to_string(message.data())};
            Responder answer;
            {
                std::lock_guard lock(mutex);
                received.push_back(r);
                // Copied under the lock and called without it, so the responder may itself use the
                // server's methods.
                answer = responder;
            }
            // Binary messages are recorded but not answered. Replies go straight into the queue,
            // since this already is the server thread; one wake-up serves for the whole batch.
            if (answer && r.text) {
                for (std::string& reply : answer(r.data))
                    session->commands.push_back(TextCommand{std::move(reply)});
                session->wake.cancel();
            }
        }
        // The flag goes down before the wake-up, so that a waiting writer sees it and leaves.
        session->open = false;
        session->wake.cancel();
        std::lock_guard lock(mutex);
        ++ended;
    }

    asio::awaitable<void> Listen() {
        for (;;) {
            asio::ip::tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
            // Counts connections that ended by an exception, such as a failed TLS or WebSocket
            // handshake. Serve's own counting comes at its ends without an exception, so no
            // connection counts twice.
            asio::co_spawn(io, Serve(std::move(socket)), [this](std::exception_ptr error) {
                if (error) {
                    std::lock_guard lock(mutex);
                    ++ended;
                }
            });
        }
    }
};

TestWebSocketServer::TestWebSocketServer(const SdkTests::TestCertificate& certificate)
    : state(std::make_unique<State>()) {
    state->tls.use_certificate_chain(asio::buffer(certificate.certPem));
    state->tls.use_private_key(asio::buffer(certificate.keyPem), ssl::context::pem);
    // Port 0 asks the system for a free port. The socket listens before the thread starts, so a
    // client can connect right after construction.
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state->acceptor.open(endpoint.protocol());
    state->acceptor.set_option(asio::socket_base::reuse_address(true));
    state->acceptor.bind(endpoint);
    state->acceptor.listen();
    state->port = state->acceptor.local_endpoint().port();
    // Has to be there before run() begins, which would otherwise find no work and return.
    asio::co_spawn(state->io, state->Listen(), asio::detached);
    state->thread = std::thread([s = state.get()] { s->io.run(); });
}

TestWebSocketServer::~TestWebSocketServer() {
    // Connections still open are abandoned, not closed politely. The thread uses state, so it is
    // joined before state goes.
    state->io.stop();
    state->thread.join();
}

std::string TestWebSocketServer::Url(std::string_view target) const {
    return "wss://" + Host() + std::string(target);
}

std::string TestWebSocketServer::Host() const {
    return "127.0.0.1:" + std::to_string(state->port);
}

// Applies to upgrades not yet decided; open connections stay. A status of 0 accepts again.
void TestWebSocketServer::RefuseUpgrades(int status) {
    std::lock_guard lock(state->mutex);
    state->refuseStatus = status;
}

void TestWebSocketServer::SetUpgradeConduct(UpgradeConduct conduct) {
    state->conduct = conduct;
}

// Takes effect with the next message read; an empty responder stops the replies.
void TestWebSocketServer::SetResponder(Responder responder) {
    std::lock_guard lock(state->mutex);
    state->responder = std::move(responder);
}

// Returns at once: the text is queued for the server thread, and may be given before the
// connection's handshake is complete.
void TestWebSocketServer::SendText(size_t connection, std::string text) {
    state->Post(connection, TextCommand{std::move(text)});
}

void TestWebSocketServer::SendFragments(size_t connection, std::vector<std::string> fragments,
                                        bool text) {
    state->Post(connection, SendFrames{std::move(fragments), text});
}

void TestWebSocketServer::SendBinary(size_t connection, std::string bytes) {
    state->Post(connection, BinaryCommand{std::move(bytes)});
}

void TestWebSocketServer::Close(size_t connection, std::optional<uint16_t> status) {
    state->Post(connection, CloseWith{status});
}

// Commands queued earlier are carried out first, and their bytes are flushed before the socket
// closes.
void TestWebSocketServer::Drop(size_t connection) {
    state->Post(connection, DropIt{});
}

void TestWebSocketServer::Reset(size_t connection) {
    state->Post(connection, DropIt{true});
}

void TestWebSocketServer::SendRaw(size_t connection, std::string bytes) {
    state->Post(connection, RawBytes{std::move(bytes)});
}

// A copy taken under the lock; later upgrades do not show in it.
std::vector<TestWebSocketServer::Upgrade> TestWebSocketServer::Upgrades() const {
    std::lock_guard lock(state->mutex);
    return state->upgrades;
}

std::vector<TestWebSocketServer::Received> TestWebSocketServer::Messages() const {
    std::lock_guard lock(state->mutex);
    return state->received;
}

// The number of recorded upgrade requests, refused ones included. It rises before the handshake is
// answered.
size_t TestWebSocketServer::AcceptedCount() const {
    std::lock_guard lock(state->mutex);
    return state->upgrades.size();
}

size_t TestWebSocketServer::EndedCount() const {
    std::lock_guard lock(state->mutex);
    return state->ended;
}

// One entry for each connection the reader saw closed by a close frame, in the order they ended
// and not by connection number.
std::vector<uint16_t> TestWebSocketServer::CloseStatuses() const {
    std::lock_guard lock(state->mutex);
    return state->closeStatuses;
}

}  // namespace ChatTests
