/*
 * Runs one chat web-socket connection at a time over the platform socket and reports what happens
 * through OnOpen, OnMessage, OnClose and OnError. ConnectAsync replaces the socket, gives the
 * connection a new number and starts ReceiveLoopAsync, which gathers reads into whole messages
 * until the peer closes, a read fails or the token is cancelled. The client's own state, kept
 * under a lock, is separate from the socket's and decides which of several competing closes does
 * the work. Coroutines hold a shared pointer to the client while they wait and must check the
 * connection number after waiting, because the socket may be gone or replaced by then.
 */
#include "social/chat/EngineWebSocketClient.h"

#include <exception>
#include <span>
#include <utility>

#include "engine/Runtime.h"
#include "engine/async/Task.h"
#include "sdk/services/KestruneLog.h"
#include "social/chat/ChatErrors.h"
#include "social/chat/ChatUrl.h"
#include "social/chat/ClientWebSocket.h"

namespace KestruneSocial::Chat::Core {
using Engine::Async::CancellationToken;
using Engine::Async::CancellationTokenSource;
using Engine::Async::OperationCanceledException;
using Engine::Async::Task;
using Interface::WebSocketState;
using KestruneSDK::KestruneLog;
using Platform::ClientWebSocketState;
using Platform::WebSocketMessageType;

namespace {

constexpr std::string_view Tag = "EngineWebSocketClient";
constexpr std::string_view ClientClosed = "Client closed connection";

// Rethrowing is how the text is read out of an exception_ptr. The pointer must not be null, since
// rethrowing a null one is undefined.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

bool IsWebSocketError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Platform::WebSocketException&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool IsCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

EngineWebSocketClient::EngineWebSocketClient()
    // Gives a send or close before the first connect a socket to look at; it never connects.
    : _webSocket(std::make_unique<Platform::ClientWebSocket>(Engine::Runtime::Get())) {
    // Applies to this placeholder only; the sockets made in ConnectAsync keep the default interval
    // of 30 seconds.
    _webSocket->SetKeepAliveInterval(0);
}

// Silent: at the end of a run the logger may already be gone. The socket drops its
// connection as it goes.
EngineWebSocketClient::~EngineWebSocketClient() = default;

// The result becomes the reason text given to OnClose, so changing a name changes what handlers
// receive. A code without a name comes out as its digits, for example 4001 as "4001".
std::string EngineWebSocketClient::CloseStatusName(uint16_t status) {
    switch (status) {
        case 1000:
            return "NormalClosure";
        case 1001:
            return "EndpointUnavailable";
        case 1002:
            return "ProtocolError";
        case 1003:
            return "InvalidMessageType";
        case 1005:
            return "Empty";
        case 1007:
            return "InvalidPayloadData";
        case 1008:
            return "PolicyViolation";
        case 1009:
            return "MessageTooBig";
        case 1010:
            return "MandatoryExtension";
        case 1011:
            return "InternalServerError";
        default:
            return std::to_string(status);
    }
}

// The client's own view of the connection, which can differ from the socket's State() for a while:
// HandleCloseAsync sets Closed here before the closing handshake has run.
WebSocketState EngineWebSocketClient::State() const {
    std::lock_guard lock(_stateLock);
    return _state;
}

void EngineWebSocketClient::SetState(WebSocketState state) {
    std::lock_guard lock(_stateLock);
    _state = state;
}

// Tells a resumed coroutine whether its connection is still the one in use. After a reconnect from
// number 1 to 2, the loop started with 1 gets false and leaves the new socket alone; a released
// socket also gives false.
bool EngineWebSocketClient::IsCurrent(uint64_t connection) const {
    return _webSocket && connectionNumber == connection;
}

// A failed connect does not fail the task: it ends in state Closed with an OnError call, so a
// caller that awaits this must look at State() to learn the outcome. A call made while Open or
// Connecting returns without doing anything.
Task<void> EngineWebSocketClient::ConnectAsync(std::string url, Headers headers) {
    auto self = shared_from_this();
    KestruneLog::Log(Tag, "ConnectAsync called with URL: " + ChatUrl::MaskToken(url));
    {
        // Test and change share one lock, so two overlapping calls cannot both start connecting.
        // The scope ends before the first co_await because a mutex must not stay locked across a
        // suspension.
        std::lock_guard lock(_stateLock);
        if (_state == WebSocketState::Open || _state == WebSocketState::Connecting)
            co_return;
        _state = WebSocketState::Connecting;
    }

    std::exception_ptr failure;
    try {
        // A socket serves one connection, so one that has been used is dropped here; one still in
        // state None has nothing to drop and is simply replaced below.
        if (_webSocket && _webSocket->State() != ClientWebSocketState::None) {
            try {
                _webSocket->Dispose();
            } catch (const std::exception& e) {
                KestruneLog::Log(
                    Tag, std::string("Non-critical error disposing old WebSocket: ") + e.what());
            }
            _webSocket.reset();
        }
        _webSocket = std::make_unique<Platform::ClientWebSocket>(Engine::Runtime::Get());
        // Taken before the wait so that the check after it can notice a close, a dispose or a
        // newer connect that happened meanwhile.
        const uint64_t connection = ++connectionNumber;
        // Buffer sizes and headers are read when connecting, so they must be set before the call
        // below.
        _webSocket->SetBufferSizes(SocketBufferSize, SocketBufferSize);
        for (auto& [name, value] : headers)
            _webSocket->SetRequestHeader(name, value);

        Platform::ClientWebSocket* socket = _webSocket.get();
        co_await socket->ConnectAsync(url);
        // Thrown into this method's own catch, so a socket released during the wait is reported
        // like any other failed connect.
        if (!IsCurrent(connection))
            throw Platform::WebSocketException("The WebSocket was disposed while connecting");

        SetState(WebSocketState::Open);
        OnOpen.Invoke();
        // Each connection needs a new source: CloseAsync leaves the old one cancelled, and its
        // token would end the loop before the first read.
        _receiveCts.emplace();
        // Runs on by itself; it keeps this client alive while it waits.
        static_cast<void>(ReceiveLoopAsync(_receiveCts->Token(), connection));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string message = MessageOf(failure);
        KestruneLog::LogError(Tag, "Connection failed: " + message, false);
        SetState(WebSocketState::Closed);
        OnError.Invoke("Connection Failed: " + message);
    }
}

// Reads until the connection ends, then makes sure the close is reported. Failures are handled
// here rather than thrown, because nobody awaits this task.
Task<void> EngineWebSocketClient::ReceiveLoopAsync(CancellationToken token, uint64_t connection) {
    auto self = shared_from_this();
    // Lives in the coroutine's frame, so it outlasts each pending read as ReceiveAsync requires.
    std::vector<uint8_t> buffer(ReceiveBufferSize);
    // The whole message handed to OnMessage; it and _messageBuffer trade places for every
    // message, so a stream of messages reuses their two allocations.
    std::vector<uint8_t> message;
    // The buffer is a member, so an unfinished message from an earlier connection could otherwise
    // become the start of the first new one.
    _messageBuffer.clear();

    std::exception_ptr escaped;
    try {
        // IsCurrent must come before the socket's state is read, since it is also the null check
        // for _webSocket.
        while (!token.IsCancellationRequested() && IsCurrent(connection) &&
               _webSocket->State() == ClientWebSocketState::Open) {
            Platform::WebSocketReceiveResult result;
            std::exception_ptr receiveError;
            try {
                result = co_await _webSocket->ReceiveAsync(std::span<uint8_t>(buffer), token);
            } catch (...) {
                // co_await is not allowed inside a catch handler, so the error is carried out and
                // handled below, where HandleCloseAsync can be awaited.
                receiveError = std::current_exception();
            }
            if (receiveError) {
                // After cancellation a failed read is the expected end, so it is not reported as
                // an error.
                if (token.IsCancellationRequested())
                    break;
                const std::string message = MessageOf(receiveError);
                if (IsWebSocketError(receiveError)) {
                    KestruneLog::Log(Tag, "WebSocket error: " + message);
                    std::string reason = "WebSocket error: " + message;
                    co_await HandleCloseAsync(std::move(reason));
                } else {
                    KestruneLog::LogError(Tag, "Error during receive: " + message, false);
                    std::string reason = "Error: " + message;
                    co_await HandleCloseAsync(std::move(reason));
                }
                break;
            }

            // The count is tested before the first byte because an empty read leaves the previous
            // read's bytes in the buffer.
            if (result.messageType == WebSocketMessageType::Binary && result.count > 0 &&
                buffer[0] == 0x89) {
                KestruneLog::Log(Tag, "Received ping frame (unexpected)");
                continue;
            }
            if (result.messageType == WebSocketMessageType::Close) {
                const std::string status =
                    result.closeStatus ? CloseStatusName(*result.closeStatus) : std::string();
                KestruneLog::Log(Tag, "Received close frame: " + status);
                // Named, not a temporary of the awaited call: the compiler destroys
                // temporaries of a conditional inside co_await twice.
                std::string reason = result.closeStatus ? status : "Connection closed by server";
                co_await HandleCloseAsync(std::move(reason));
                break;
            }
            // Checked before appending, so the gathered bytes never exceed the limit. With 10
            // bytes of room left, a read of 10 is accepted and a read of 11 closes the connection.
            if (_messageBuffer.size() + result.count > MaxMessageSize) {
                KestruneLog::LogError(Tag,
                                      "Message larger than " + std::to_string(MaxMessageSize) +
                                          " bytes: closing the connection",
                                      false);
                _messageBuffer = {};
                std::string reason = CloseStatusName(MessageTooBig);
                std::string description = reason;
                co_await HandleCloseAsync(std::move(reason), MessageTooBig, std::move(description));
                break;
            }
            // Reads of 4096, 4096 and 1808 bytes, with only the last flagged as the end, reach
            // OnMessage as one message of 10000 bytes.
            _messageBuffer.insert(_messageBuffer.end(), buffer.begin(),
                                  buffer.begin() + static_cast<std::ptrdiff_t>(result.count));
            if (result.endOfMessage) {
                // Cleared before the swap so that _messageBuffer comes back empty for the next
                // message.
                message.clear();
                message.swap(_messageBuffer);
                // A handler that throws a standard exception costs only its own message, and the
                // loop reads on. Anything else thrown reaches the outer catch and ends the loop.
                try {
                    OnMessage.Invoke(message);
                } catch (const std::exception& e) {
                    KestruneLog::LogError(
                        Tag, std::string("Error in OnMessage handler: ") + e.what(), false);
                }
            }
        }
    } catch (...) {
        escaped = std::current_exception();
    }
    if (escaped) {
        if (IsCancellation(escaped)) {
            KestruneLog::Log(Tag, "Receive operation cancelled");
        } else {
            const std::string message = MessageOf(escaped);
            KestruneLog::LogError(Tag, "Error in receive loop: " + message, false);
            OnError.Invoke("Receive Error: " + message);
        }
    }
    // Covers exits that have not reported a close, such as cancellation. If one was already
    // handled, HandleCloseAsync finds the state Closed and returns, and a loop whose socket was
    // released or replaced skips this.
    if (IsCurrent(connection) && _webSocket->State() != ClientWebSocketState::Closed) {
        std::string reason = "Receive loop ended";
        co_await HandleCloseAsync(std::move(reason));
    }
}

// The first caller to find the state not yet Closed does the work and later ones return, so
// OnClose is not raised twice for one close. Closing does not turn a caller away. The state
// changes before OnClose, so a handler that reads State() sees Closed.
Task<void> EngineWebSocketClient::HandleCloseAsync(std::string reason, uint16_t status,
                                                   std::string description) {
    auto self = shared_from_this();
    {
        std::lock_guard lock(_stateLock);
        if (_state == WebSocketState::Closed)
            co_return;
        _state = WebSocketState::Closed;
    }
    KestruneLog::Log(Tag, "Handling connection close: " + reason);
    try {
        OnClose.Invoke(reason);
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("Error in OnClose handler: ") + e.what(), false);
    }
    // The socket stays owned afterwards; ConnectAsync, CloseAsync, Dispose or the destructor
    // releases it. A failed handshake is only logged, as the close has already been reported.
    if (_webSocket && _webSocket->State() != ClientWebSocketState::Closed) {
        std::exception_ptr failure;
        try {
            if (description.empty())
                description = ClientClosed;
            co_await _webSocket->CloseAsync(status, std::move(description));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            KestruneLog::Log(Tag, "Non-critical error closing WebSocket: " + MessageOf(failure));
    }
}

// Not a coroutine of its own: the send is the socket's task itself, and a failure is reported
// by the first thing to run when it fails, before whoever awaits the send resumes.
Task<void> EngineWebSocketClient::SendTextAsync(std::string data) {
    // Looks at the socket's state, not the client's. The refusal comes back as a failed task
    // without an OnError call; after CloseAsync has released the socket its text ends in "State:
    // null".
    if (!_webSocket || _webSocket->State() != ClientWebSocketState::Open) {
        return Task<void>::FromException(std::make_exception_ptr(InvalidOperationException(
            "WebSocket is not open. State: " +
            (_webSocket ? std::string(Platform::ClientWebSocketStateName(_webSocket->State()))
                        : std::string("null")))));
    }
    Task<void> sent;
    try {
        sent = _webSocket->SendAsync(std::move(data), WebSocketMessageType::Text, true);
    } catch (...) {
        // Turns an immediate throw into a failed task, so both kinds of failure reach the
        // continuation below.
        sent = Task<void>::FromException(std::current_exception());
    }
    // The captured pointer keeps the client alive until the send finishes, so OnError can still be
    // raised.
    sent.ContinueWith([self = shared_from_this()](const Task<void>& done) {
        if (!done.IsFaulted() && !done.IsCanceled())
            return;
        const std::string message = MessageOf(done.PeekException());
        KestruneLog::LogError(Tag, "Send error: " + message, false);
        self->OnError.Invoke("Send Error: " + message);
    });
    return sent;
}

// Closes from this side, with a handshake if the socket is open. A second call during the first
// returns at once and does not wait for it to finish. This method raises no OnClose itself.
Task<void> EngineWebSocketClient::CloseAsync() {
    auto self = shared_from_this();
    if (!_webSocket || _webSocket->State() == ClientWebSocketState::Closed) {
        SetState(WebSocketState::Closed);
        co_return;
    }
    {
        std::lock_guard lock(_stateLock);
        if (_state == WebSocketState::Closed || _state == WebSocketState::Closing)
            co_return;
        _state = WebSocketState::Closing;
    }

    std::exception_ptr failure;
    try {
        KestruneLog::Log(Tag, "Closing WebSocket...");
        // Cancelled before the handshake so that the receive loop takes the end of its read as
        // intended rather than as an error.
        if (_receiveCts && !_receiveCts->IsCancellationRequested())
            _receiveCts->Cancel();
        if (_webSocket && _webSocket->State() == ClientWebSocketState::Open) {
            std::string description(ClientClosed);
            co_await _webSocket->CloseAsync(NormalClosure, std::move(description));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string message = MessageOf(failure);
        KestruneLog::LogError(Tag, "Close error: " + message, false);
        OnError.Invoke("Close Error: " + message);
    }
    // Reached after a failed handshake too, so the client always ends up Closed with its socket
    // released.
    SetState(WebSocketState::Closed);
    // Tested again because Dispose may have released the socket during the wait. Releasing it also
    // makes IsCurrent false for a loop that wakes later.
    if (_webSocket) {
        _webSocket->Dispose();
        _webSocket.reset();
    }
    KestruneLog::Log(Tag, "CloseAsync finished");
}

// Drops the connection without a closing handshake. Cancelling first lets the receive loop leave
// quietly, and with the socket gone it skips HandleCloseAsync, so no OnClose follows from it. A
// repeated call finds both members empty and only logs.
void EngineWebSocketClient::Dispose() {
    KestruneLog::Log(Tag, "Dispose called");
    try {
        if (_receiveCts) {
            _receiveCts->Cancel();
            _receiveCts.reset();
        }
        if (_webSocket) {
            _webSocket->Dispose();
            _webSocket.reset();
        }
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("Error in Dispose: ") + e.what(), false);
    }
}

}  // namespace KestruneSocial::Chat::Core
