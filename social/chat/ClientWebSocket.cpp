#include "social/chat/ClientWebSocket.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstring>
#include <deque>

#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/Runtime.h"
#include "engine/async/TaskCompletionSource.h"
#include "social/chat/CoalescingStream.h"
#include "social/chat/WebSocketContext.h"
#include "social/chat/WebSocketModule.h"

namespace Platform {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using Engine::Async::CancellationRegistration;
using Engine::Async::CancellationToken;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;

std::string_view ClientWebSocketStateName(ClientWebSocketState state) {
    switch (state) {
        case ClientWebSocketState::None:
            return "None";
        case ClientWebSocketState::Connecting:
            return "Connecting";
        case ClientWebSocketState::Open:
            return "Open";
        case ClientWebSocketState::CloseSent:
            return "CloseSent";
        case ClientWebSocketState::CloseReceived:
            return "CloseReceived";
        case ClientWebSocketState::Closed:
            return "Closed";
        case ClientWebSocketState::Aborted:
            return "Aborted";
    }
    return "Unknown";
}

namespace {

using Stream = websocket::stream<CoalescingStream<beast::ssl_stream<beast::tcp_stream>>>;

constexpr auto ConnectTimeout = std::chrono::seconds(30);

struct Address {
    std::string host;  // without brackets
    std::string port;
    std::string hostHeader;
    std::string target;
};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Throws WebSocketException for an address the socket will not open.
Address ParseAddress(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        throw WebSocketException("The WebSocket address is not absolute: a wss address is needed");
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme != "wss") {
        // Plain "ws" would carry the signed chat token in clear.
        throw WebSocketException("Only secure wss addresses are accepted, not '" + scheme + "'");
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    const size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target =
        authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    if (const size_t fragment = target.find('#'); fragment != std::string_view::npos)
        target = target.substr(0, fragment);
    if (authority.find('@') != std::string_view::npos)
        throw WebSocketException("The WebSocket address must not carry user information");

    Address address;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            throw WebSocketException("The WebSocket address has a malformed host");
        address.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                throw WebSocketException("The WebSocket address has a malformed host");
            port = after.substr(1);
        }
    } else {
        const size_t colon = authority.rfind(':');
        address.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            port = authority.substr(colon + 1);
    }
    if (address.host.empty())
        throw WebSocketException("The WebSocket address has no host");
    if (!port.empty()) {
        if (port.size() > 5 ||
            !std::all_of(port.begin(), port.end(),
                         [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(std::string(port)) == 0 || std::stoi(std::string(port)) > 65535) {
            throw WebSocketException("The WebSocket address has a malformed port");
        }
    }
    address.port = port.empty() ? "443" : std::string(port);
    address.hostHeader = std::string(authority);
    address.target = target.empty() ? "/" : std::string(target);
    if (address.target.front() == '?')
        address.target.insert(address.target.begin(), '/');
    return address;
}

std::string Describe(const boost::system::error_code& ec) {
    if (ec == websocket::error::upgrade_declined)
        return "The server declined the WebSocket upgrade";
    return ec.message();
}

}  // namespace

class ClientWebSocket::Impl final : public WebSocketStreamOwner,
                                    public std::enable_shared_from_this<Impl> {
public:
    explicit Impl(WebSocketModule& module) : context(&module.Context()) {}

    void ReleaseStream() override {
        keepAlive.reset();
        stream.reset();
        context = nullptr;
        if (state != ClientWebSocketState::None && state != ClientWebSocketState::Closed)
            state = ClientWebSocketState::Aborted;
    }

    ClientWebSocketState state = ClientWebSocketState::None;
    size_t receiveBytes = 0;
    size_t sendBytes = 0;
    int keepAliveSeconds = 30;
    std::vector<std::pair<std::string, std::string>> headers;

    Task<void> Connect(std::string url);
    Task<WebSocketReceiveResult> Receive(std::span<uint8_t> into, CancellationToken token);
    Task<void> Send(std::string bytes, bool text, bool endOfMessage);
    Task<void> Close(uint16_t status, std::string description);
    void Dispose();

private:
    struct PendingReceive {
        TaskCompletionSource<WebSocketReceiveResult> source;
        std::span<uint8_t> into;
        CancellationRegistration registration;
    };
    struct PendingWrite {
        std::string bytes;
        bool text = true;
        bool endOfMessage = true;
        TaskCompletionSource<void> source;
    };

    asio::awaitable<void> Open(Address address);
    void StartWrite();
    // A whole message small enough for one frame, framed and masked here and handed to the
    // coalescing layer as the web-socket layer would write it (one final frame, the shortest
    // length form, a fresh random mask), without the layer's composed write for every message.
    // False where the layer must write it: a fragment or what follows one, a larger message, a
    // stream no longer open, no random bytes for the mask.
    template <class Done>
    bool WriteWholeFrame(const PendingWrite& write, Done& done);
    bool NextMask(std::array<uint8_t, 4>& key);
    // The keep-alive: a ping after half the interval without a byte from the peer, and the
    // connection timed out when the half after the ping brings none either. Kept here rather
    // than in the web-socket layer, which would set its timer again for every message read.
    void StartKeepAlive();
    void ArmKeepAlive(std::chrono::steady_clock::time_point at);
    void OnKeepAlive();
    void Heard() {
        lastHeard = std::chrono::steady_clock::now();
        pinged = false;
    }

    WebSocketContext* context;
    std::unique_ptr<Stream> stream;
    std::vector<uint8_t> readBuffer;  // one per connection, reused for every receive
    bool readInFlight = false;
    std::weak_ptr<PendingReceive> receiving;  // the receive in flight, if any
    std::deque<PendingWrite> writes;
    bool writing = false;
    bool midMessage = false;     // a fragment went out and its message is not finished yet
    std::vector<uint8_t> frame;  // reused for every frame framed here
    std::array<uint8_t, 1024> masks{};
    size_t masksUsed = masks.size();
    std::optional<TaskCompletionSource<void>> closing;
    std::optional<asio::steady_timer> keepAlive;
    std::chrono::steady_clock::time_point lastHeard;
    bool pinged = false;
    bool timedOut = false;
};

Task<void> ClientWebSocket::Impl::Connect(std::string url) {
    if (state != ClientWebSocketState::None) {
        return Task<void>::FromException(
            std::make_exception_ptr(WebSocketException("The WebSocket has already been started")));
    }
    if (!context) {
        return Task<void>::FromException(
            std::make_exception_ptr(WebSocketException("The network loop has ended")));
    }
    Address address;
    try {
        address = ParseAddress(url);
        for (const auto& [name, value] : headers) {
            // A line break would let a value (a server-given id) add headers of its own.
            if ((name + value).find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
                throw WebSocketException("The request header '" + name + "' holds a line break");
        }
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
    state = ClientWebSocketState::Connecting;
    stream = std::make_unique<Stream>(context->io, context->tls);
    TaskCompletionSource<void> done;
    asio::co_spawn(context->io, Open(std::move(address)),
                   [self = shared_from_this(), done](std::exception_ptr error) {
                       if (!error) {
                           self->state = ClientWebSocketState::Open;
                           self->StartKeepAlive();
                           done.TrySetResult();
                           return;
                       }
                       if (self->state == ClientWebSocketState::Connecting)
                           self->state = ClientWebSocketState::Closed;
                       try {
                           std::rethrow_exception(error);
                       } catch (const boost::system::system_error& e) {
                           done.TrySetException(WebSocketException(
                               "Unable to connect to the remote server: " + Describe(e.code())));
                       } catch (const std::exception& e) {
                           done.TrySetException(WebSocketException(
                               std::string("Unable to connect to the remote server: ") + e.what()));
                       }
                   });
    return done.Task();
}

asio::awaitable<void> ClientWebSocket::Impl::Open(Address address) {
    auto self = shared_from_this();
    auto executor = co_await asio::this_coro::executor;
    asio::ip::tcp::resolver resolver(executor);
    auto endpoints =
        co_await resolver.async_resolve(address.host, address.port, asio::use_awaitable);
    if (!stream)
        throw WebSocketException("The WebSocket was aborted");

    beast::tcp_stream& tcp = beast::get_lowest_layer(*stream);
    tcp.expires_after(ConnectTimeout);
    co_await tcp.async_connect(endpoints, asio::use_awaitable);
    if (!stream)
        throw WebSocketException("The WebSocket was aborted");
    {
        // Chat frames are small and each is wanted at once: without this the kernel holds a
        // frame back until the peer acknowledges the previous one, which a peer that delays
        // its acknowledgements makes a wait of tens of milliseconds.
        boost::system::error_code ignored;
        tcp.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    }
    if (receiveBytes > 0) {
        boost::system::error_code ignored;
        tcp.socket().set_option(
            asio::socket_base::receive_buffer_size(static_cast<int>(receiveBytes)), ignored);
    }

    auto& tls = stream->next_layer().next_layer();
    boost::system::error_code notAnAddress;
    asio::ip::make_address(address.host, notAnAddress);
    if (notAnAddress) {
        // Server name indication, for hosts that serve several names.
        SSL_set_tlsext_host_name(tls.native_handle(), address.host.c_str());
    }
    tls.set_verify_callback(asio::ssl::host_name_verification(address.host));
    co_await tls.async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
    if (!stream)
        throw WebSocketException("The WebSocket was aborted");

    // From here on the web-socket layer keeps its own time-outs.
    tcp.expires_never();
    stream->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // Pings, pongs and close frames count as hearing from the peer too.
    stream->control_callback([weak = weak_from_this()](websocket::frame_type, beast::string_view) {
        if (auto self = weak.lock())
            self->Heard();
    });
    stream->set_option(
        websocket::stream_base::decorator([headers = headers](websocket::request_type& request) {
            for (const auto& [name, value] : headers)
                request.set(name, value);
        }));
    if (sendBytes > 0)
        stream->write_buffer_bytes(sendBytes);
    websocket::response_type response;
    boost::system::error_code ec;
    co_await stream->async_handshake(response, address.hostHeader, address.target,
                                     asio::redirect_error(asio::use_awaitable, ec));
    if (ec == websocket::error::upgrade_declined) {
        throw WebSocketException("The server returned status code '" +
                                 std::to_string(response.result_int()) +
                                 "' when status code '101' was expected");
    }
    if (ec)
        throw boost::system::system_error(ec);
}

void ClientWebSocket::Impl::StartKeepAlive() {
    if (keepAliveSeconds <= 0 || !context)
        return;
    keepAlive.emplace(context->io);
    Heard();
    ArmKeepAlive(lastHeard + std::chrono::seconds(keepAliveSeconds) / 2);
}

void ClientWebSocket::Impl::ArmKeepAlive(std::chrono::steady_clock::time_point at) {
    keepAlive->expires_at(at);
    keepAlive->async_wait([weak = weak_from_this()](const boost::system::error_code& ec) {
        if (ec)
            return;
        if (auto self = weak.lock())
            self->OnKeepAlive();
    });
}

void ClientWebSocket::Impl::OnKeepAlive() {
    if (!keepAlive || !stream || state != ClientWebSocketState::Open)
        return;
    const auto half = std::chrono::seconds(keepAliveSeconds) / 2;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastHeard < half) {
        ArmKeepAlive(lastHeard + half);
    } else if (!pinged) {
        pinged = true;
        stream->async_ping({}, [](const boost::system::error_code&) {});
        ArmKeepAlive(now + half);
    } else {
        // As the web-socket layer times a silent peer out: the connection is dropped and the
        // pending receive fails with the time-out.
        timedOut = true;
        boost::system::error_code ignored;
        beast::get_lowest_layer(*stream).socket().close(ignored);
    }
}

Task<WebSocketReceiveResult> ClientWebSocket::Impl::Receive(std::span<uint8_t> into,
                                                            CancellationToken token) {
    using Result = Task<WebSocketReceiveResult>;
    if (state != ClientWebSocketState::Open && state != ClientWebSocketState::CloseSent) {
        return Result::FromException(std::make_exception_ptr(WebSocketException(
            "The WebSocket is not open: " + std::string(ClientWebSocketStateName(state)))));
    }
    if (readInFlight) {
        return Result::FromException(
            std::make_exception_ptr(WebSocketException("A receive is already in progress")));
    }
    if (token.IsCancellationRequested())
        return Result::Canceled();

    auto pending = std::make_shared<PendingReceive>();
    pending->into = into;
    receiving = pending;
    if (token.CanBeCanceled()) {
        // Cancellation is reported at the next poll, never inside the call that cancels. The
        // callback holds nothing of its own (no allocation for every receive): the
        // registration goes with this receive, which keeps the socket alive while it waits,
        // and no other receive starts before it has ended.
        pending->registration = token.Register([this] {
            if (!context)
                return;
            asio::post(context->io, [weak = receiving] {
                if (auto p = weak.lock())
                    p->source.TrySetCanceled();
            });
        });
    }
    if (readBuffer.size() < into.size())
        readBuffer.resize(into.size());
    readInFlight = true;
    stream->async_read_some(
        asio::buffer(readBuffer.data(), into.size()),
        [self = shared_from_this(), pending](boost::system::error_code ec, size_t count) {
            self->readInFlight = false;
            pending->registration.Dispose();
            if (ec && self->timedOut)
                ec = beast::error::timeout;
            if (!ec)
                self->Heard();
            if (pending->source.IsCompleted())
                return;  // cancelled: what the read brought is dropped
            if (!ec && self->stream) {
                std::memcpy(pending->into.data(), self->readBuffer.data(), count);
                WebSocketReceiveResult result;
                result.count = count;
                result.messageType = self->stream->got_text() ? WebSocketMessageType::Text
                                                              : WebSocketMessageType::Binary;
                result.endOfMessage = self->stream->is_message_done();
                pending->source.TrySetResult(std::move(result));
            } else if (ec == websocket::error::closed && self->stream) {
                // The peer's close frame: the closing handshake has been answered already.
                self->state = ClientWebSocketState::Closed;
                const websocket::close_reason& reason = self->stream->reason();
                WebSocketReceiveResult result;
                result.messageType = WebSocketMessageType::Close;
                result.endOfMessage = true;
                if (reason.code != websocket::close_code::none)
                    result.closeStatus = static_cast<uint16_t>(reason.code);
                result.closeStatusDescription =
                    std::string(reason.reason.data(), reason.reason.size());
                pending->source.TrySetResult(std::move(result));
            } else {
                if (self->state != ClientWebSocketState::Closed)
                    self->state = ClientWebSocketState::Aborted;
                pending->source.TrySetException(WebSocketException(
                    ec ? Describe(ec) : std::string("The WebSocket was aborted")));
            }
        });
    return pending->source.Task();
}

Task<void> ClientWebSocket::Impl::Send(std::string bytes, bool text, bool endOfMessage) {
    if (state != ClientWebSocketState::Open || !stream) {
        return Task<void>::FromException(std::make_exception_ptr(WebSocketException(
            "The WebSocket is not open: " + std::string(ClientWebSocketStateName(state)))));
    }
    PendingWrite write;
    write.bytes = std::move(bytes);
    write.text = text;
    write.endOfMessage = endOfMessage;
    Task<void> task = write.source.Task();
    writes.push_back(std::move(write));
    if (!writing)
        StartWrite();
    return task;
}

void ClientWebSocket::Impl::StartWrite() {
    if (writes.empty() || !stream)
        return;
    writing = true;
    PendingWrite& next = writes.front();
    // The messages queued behind this one leave with it.
    stream->next_layer().Hold(writes.size() > 1 && state == ClientWebSocketState::Open);
    stream->text(next.text);
    auto done = [self = shared_from_this()](const boost::system::error_code& ec, size_t) {
        PendingWrite finished = std::move(self->writes.front());
        self->writes.pop_front();
        self->writing = false;
        // The next write starts before this one's awaiter resumes, so a send made by that
        // awaiter queues behind it.
        self->StartWrite();
        if (ec) {
            finished.source.TrySetException(WebSocketException(Describe(ec)));
        } else {
            finished.source.TrySetResult();
        }
    };
    if (WriteWholeFrame(next, done))
        return;
    midMessage = !next.endOfMessage;
    if (next.endOfMessage) {
        stream->async_write(asio::buffer(next.bytes), std::move(done));
    } else {
        stream->async_write_some(false, asio::buffer(next.bytes), std::move(done));
    }
}

bool ClientWebSocket::Impl::NextMask(std::array<uint8_t, 4>& key) {
    if (masksUsed + key.size() > masks.size()) {
        if (RAND_bytes(masks.data(), static_cast<int>(masks.size())) != 1)
            return false;
        masksUsed = 0;
    }
    std::memcpy(key.data(), masks.data() + masksUsed, key.size());
    masksUsed += key.size();
    return true;
}

template <class Done>
bool ClientWebSocket::Impl::WriteWholeFrame(const PendingWrite& write, Done& done) {
    // Up to this size the web-socket layer, which splits a message at its write buffer's size,
    // sends it as one frame too.
    constexpr size_t MostBytes = 4096;
    const size_t size = write.bytes.size();
    if (!write.endOfMessage || midMessage || size > MostBytes ||
        (sendBytes > 0 && size > sendBytes) || !stream->is_open())
        return false;
    std::array<uint8_t, 4> key{};
    if (!NextMask(key))
        return false;
    frame.clear();
    frame.push_back(static_cast<uint8_t>(0x80 | (write.text ? 0x1 : 0x2)));  // final frame
    if (size <= 125) {
        frame.push_back(static_cast<uint8_t>(0x80 | size));  // masked, length in the byte
    } else {
        frame.push_back(0x80 | 126);  // masked, 16-bit length (the size is below 64 KiB)
        frame.push_back(static_cast<uint8_t>(size >> 8));
        frame.push_back(static_cast<uint8_t>(size & 0xFF));
    }
    frame.insert(frame.end(), key.begin(), key.end());
    const size_t start = frame.size();
    frame.resize(start + size);
    const auto* in = reinterpret_cast<const uint8_t*>(write.bytes.data());
    uint8_t* out = frame.data() + start;
    // Eight bytes at a time: the key repeats every four, so a word of it twice masks eight.
    uint64_t key8 = 0;
    for (size_t i = 0; i < 8; ++i)
        reinterpret_cast<uint8_t*>(&key8)[i] = key[i & 3];
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, in + i, 8);
        word ^= key8;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < size; ++i)
        out[i] = static_cast<uint8_t>(in[i] ^ key[i & 3]);
    // The layer keeps a copy and reports the write done at a later poll.
    stream->next_layer().async_write_some(asio::buffer(frame), std::move(done));
    return true;
}

Task<void> ClientWebSocket::Impl::Close(uint16_t status, std::string description) {
    if (state == ClientWebSocketState::CloseSent && closing)
        return closing->Task();  // one closing handshake; a second close waits for it
    if (!stream ||
        (state != ClientWebSocketState::Open && state != ClientWebSocketState::CloseReceived)) {
        return Task<void>::FromException(std::make_exception_ptr(
            WebSocketException("The WebSocket cannot close in state " +
                               std::string(ClientWebSocketStateName(state)))));
    }
    state = ClientWebSocketState::CloseSent;
    stream->next_layer().Hold(false);  // the close frame leaves at once
    TaskCompletionSource<void> done;
    closing = done;
    websocket::close_reason reason;
    reason.code = status;
    // The frame leaves room for 123 bytes of description.
    reason.reason.assign(description.data(), std::min<size_t>(description.size(), 123));
    stream->async_close(reason,
                        [self = shared_from_this(), done](const boost::system::error_code& ec) {
                            if (ec && ec != websocket::error::closed) {
                                self->state = ClientWebSocketState::Aborted;
                                done.TrySetException(WebSocketException(Describe(ec)));
                            } else {
                                self->state = ClientWebSocketState::Closed;
                                done.TrySetResult();
                            }
                        });
    return done.Task();
}

void ClientWebSocket::Impl::Dispose() {
    if (keepAlive)
        keepAlive->cancel();
    if (stream) {
        boost::system::error_code ignored;
        beast::get_lowest_layer(*stream).socket().close(ignored);
        beast::get_lowest_layer(*stream).cancel();
    }
    if (state != ClientWebSocketState::None)
        state = ClientWebSocketState::Closed;
}

ClientWebSocket::ClientWebSocket(Engine::Runtime& runtime)
    : impl(std::make_shared<Impl>(WebSocketModule::Of(runtime))) {
    WebSocketModule::Of(runtime).Track(impl);
}

ClientWebSocket::~ClientWebSocket() {
    // Pending completions keep the session alive; they fail at the next poll.
    impl->Dispose();
}

ClientWebSocketState ClientWebSocket::State() const {
    return impl->state;
}

void ClientWebSocket::SetBufferSizes(size_t receiveBytes, size_t sendBytes) {
    impl->receiveBytes = receiveBytes;
    impl->sendBytes = sendBytes;
}

void ClientWebSocket::SetRequestHeader(std::string name, std::string value) {
    impl->headers.emplace_back(std::move(name), std::move(value));
}

void ClientWebSocket::SetKeepAliveInterval(int seconds) {
    impl->keepAliveSeconds = std::max(0, seconds);
}

Task<void> ClientWebSocket::ConnectAsync(std::string url) {
    return impl->Connect(std::move(url));
}

Task<WebSocketReceiveResult> ClientWebSocket::ReceiveAsync(std::span<uint8_t> into,
                                                           CancellationToken token) {
    return impl->Receive(into, std::move(token));
}

Task<void> ClientWebSocket::SendAsync(std::string bytes, WebSocketMessageType type,
                                      bool endOfMessage) {
    return impl->Send(std::move(bytes), type == WebSocketMessageType::Text, endOfMessage);
}

Task<void> ClientWebSocket::CloseAsync(uint16_t status, std::string description) {
    return impl->Close(status, std::move(description));
}

void ClientWebSocket::Dispose() {
    impl->Dispose();
}

}  // namespace Platform
