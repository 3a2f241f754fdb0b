/*
 * Runs the chat connection as cooperating routines that share one State: a public connect, an
 * inner wait for the client's next status report, and a reconnection loop. A connect initialises
 * on demand, builds a signed URL, runs the inner routine under a time limit and then sends
 * "connect" to the player's channel. Status changes come back from the ChatClient through a
 * handler, which relays them to listeners and starts the loop when the connection drops outside an
 * attempt. The loop calls the same public connect, so the connecting and reconnecting flags decide
 * who resets the attempt count and which failures start a loop.
 */
#include "social/chat/KestruneChat.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

#include "engine/Runtime.h"
#include "engine/async/Awaitables.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/TaskCompletionSource.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "social/chat/ChatClient.h"
#include "social/chat/ChatErrors.h"
#include "social/chat/ChatUrl.h"
#include "social/chat/EngineWebSocketClient.h"
#include "social/client/JwtHelper.h"
#include "social/client/KestruneSocialException.h"
#include "social/client/Social.h"
#include "social/client/SocialConst.h"
#include "social/client/UrlText.h"

namespace KestruneSocial::Chat::Core {
using Engine::Async::CancellationToken;
using Engine::Async::CancellationTokenSource;
using Engine::Async::OperationCanceledException;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;
using Interface::WebSocketState;
using KestruneSDK::KestruneLog;

namespace {

constexpr std::string_view Tag = "KestruneChat";

const char* TrueFalse(bool flag) {
    return flag ? "True" : "False";
}

// Rethrows the stored exception to get at its type, as an exception_ptr cannot be inspected
// directly. Anything not derived from std::exception has no text to read and gets the fixed
// wording.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// C++ keeps no stack trace with an exception; its type is the best hint at where it came from.
std::string TraceOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        // The demangled name is allocated with malloc, so it is copied into the string and then
        // released with free. When demangling fails the pointer is null: the raw type name is used
        // and free does nothing.
        char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        std::string text = status == 0 && name ? name : typeid(e).name();
        std::free(name);
        return "(" + text + ", no stack trace)";
    } catch (...) {
        return "(no stack trace)";
    }
}

// Lets ConnectAsync tell an attempt that was cut short, by time-out or by cancellation, from one
// that failed by itself.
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

// Everything the static class remembers between calls. The two subscription ids belong to the
// current _chatClientInstance and mean nothing without it.
struct KestruneChat::State {
    std::shared_ptr<ChatClient> _chatClientInstance;
    std::shared_ptr<Interface::IWebSocketClient> _nativeClientInstance;
    bool _isInitialized = false;
    bool _isConnecting = false;
    std::optional<CancellationTokenSource> _connectionCts;
    Engine::Event<bool> OnConnectionStatusChanged;
    // Set by the status handler before the loop starts and cleared when the loop ends or a
    // connection is reported. ConnectAsync reads it to decide whether the attempt count and the
    // loop's token must be left alone.
    bool _isAttemptingReconnection = false;
    int32_t _reconnectionAttempts = 0;
    std::optional<CancellationTokenSource> _reconnectionCts;
    bool _explicitDisconnect = false;

    uint64_t statusSubscription = 0;
    uint64_t errorSubscription = 0;
    TransportFactory transportFactory;
};

KestruneChat::State& KestruneChat::Statics() {
    return Engine::Runtime::Get().Statics<State>();
}

std::shared_ptr<ChatClient> KestruneChat::Client() {
    return Statics()._chatClientInstance;
}

WebSocketState KestruneChat::ConnectionState() {
    const auto& client = Statics()._chatClientInstance;
    return client ? client->ConnectionState() : WebSocketState::Closed;
}

bool KestruneChat::IsInitialized() {
    return Statics()._isInitialized;
}

bool KestruneChat::IsAttemptingReconnection() {
    return Statics()._isAttemptingReconnection;
}

Engine::Event<bool>& KestruneChat::OnConnectionStatusChanged() {
    return Statics().OnConnectionStatusChanged;
}

void KestruneChat::SetTransportFactory(TransportFactory factory) {
    Statics().transportFactory = std::move(factory);
}

// Builds the transport first, then the ChatClient on top of it, then the subscriptions. It reports
// failure by leaving _isInitialized false, not by an exception, so ConnectAsync checks the flag
// after the call.
void KestruneChat::InitializeWebSocket() {
    State& s = Statics();
    KestruneLog::Log(Tag, "Initialize called");
    if (s._isInitialized) {
        KestruneLog::Log(Tag, "Already initialized");
        return;
    }
    // Replacing the client here would pull it from under a routine that is still waiting on it.
    if (s._isConnecting || s._isAttemptingReconnection) {
        KestruneLog::Log(Tag, "Initialization, connection, or reconnection already in progress");
        return;
    }
    s._explicitDisconnect = false;
    try {
        KestruneLog::Log(Tag, "Creating WebSocket client instance...");
        s._nativeClientInstance =
            s.transportFactory ? s.transportFactory() : std::make_shared<EngineWebSocketClient>();
        if (!s._nativeClientInstance)
            throw InvalidOperationException("No WebSocket client was made");
        s._nativeClientInstance->OnError.Subscribe([](const std::string& message) {
            KestruneLog::LogError(Tag, "Native WebSocket error: " + message, false);
        });
        KestruneLog::Log(Tag, "Creating ChatClient instance...");
        s._chatClientInstance = std::make_shared<ChatClient>(s._nativeClientInstance);
        s.statusSubscription = s._chatClientInstance->ConnectionStatusChanged.Subscribe(
            &KestruneChat::HandleChatClientConnectionStatusChanged);
        s.errorSubscription =
            s._chatClientInstance->ErrorOccurred.Subscribe(&KestruneChat::HandleChatClientError);
        // Set last, so a step that throws leaves the flag false and the handler below drops
        // whatever was already made.
        s._isInitialized = true;
        KestruneLog::Log(Tag, "Initialized successfully");
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("Initialization failed: ") + e.what(), false);
        CleanupResources();
    }
}

// Also copes with a half-finished initialisation: without a ChatClient, just the transport is
// released.
void KestruneChat::CleanupResources() {
    State& s = Statics();
    KestruneLog::Log(Tag, "Cleaning up resources");
    if (s._chatClientInstance) {
        // Unsubscribing comes before Dispose, so a status change raised during disposal cannot
        // reach the handler and start a reconnection.
        s._chatClientInstance->ConnectionStatusChanged.Unsubscribe(s.statusSubscription);
        s._chatClientInstance->ErrorOccurred.Unsubscribe(s.errorSubscription);
        s._chatClientInstance->Dispose();
        s._chatClientInstance.reset();
    }
    s._nativeClientInstance.reset();
    s._isInitialized = false;
}

// Picks the endpoint set by environment, then signs a token for the current user and game. It
// throws if the core or the secret is missing, so ConnectAsync calls it inside its pre-connection
// try block.
std::string KestruneChat::GetChatUrl(const std::string& socialId) {
    const bool production = Social::Instance().GetSocialConfig().kestruneEnvironment ==
                            KestruneSDK::KestruneEnvironment::Production;
    const SocialEndpoints& endpoints = production ? SocialConst::Get() : SocialConstDev::Get();
    const KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    if (!core)
        throw InvalidOperationException(
            "The SDK core has not started: no chat token can be signed");
    // A token signed with an empty key would be a token anyone can make.
    if (core->gameSecret.empty())
        throw InvalidOperationException("The game secret is not set: no chat token can be signed");
    const std::string token =
        Util::JwtHelper::GenerateJwtToken(core->userId, core->gameID, core->gameSecret, {});
    // The id is escaped because a character such as "&" in "a&b" would otherwise end the parameter
    // early.
    return endpoints.ChatEp + "/ws/es?social_id=" + UrlText::EscapeQueryValue(socialId) +
           "&token=" + token;
}

// A false result does not have to mean failure: it is also returned while another attempt is still
// running. Errors inside the attempt are logged and turned into the result.
Task<bool> KestruneChat::ConnectAsync() {
    State& s = Statics();
    KestruneLog::Log(Tag, "ConnectAsync called");
    if (!s._isInitialized) {
        KestruneLog::Log(Tag, "ConnectAsync: Not initialized, initializing now");
        InitializeWebSocket();
        if (!s._isInitialized) {
            KestruneLog::LogError(Tag, "ConnectAsync: Initialization failed", false);
            co_return false;
        }
    }
    s._explicitDisconnect = false;
    // A connect outside a reconnection makes any earlier loop obsolete and starts the count
    // afresh. During a reconnection both must stay: the loop's own call would otherwise cancel its
    // token and set its count back to 0 each round, and the limit would not be reached.
    if (!s._isAttemptingReconnection) {
        if (s._reconnectionCts)
            s._reconnectionCts->Cancel();
        s._reconnectionAttempts = 0;
    }
    if (s._isConnecting) {
        KestruneLog::Log(Tag, "ConnectAsync: Connection already in progress.");
        co_return false;
    }
    if (ConnectionState() == WebSocketState::Open) {
        KestruneLog::Log(Tag, "ConnectAsync: Already connected.");
        co_return true;
    }

    // Set before the first wait, so a second call made while this one is suspended turns back
    // above. It also keeps the status handler from starting a reconnection loop for a failure of
    // this attempt.
    s._isConnecting = true;
    if (s._connectionCts)
        s._connectionCts->Cancel();
    s._connectionCts.emplace();
    const CancellationTokenSource connection = *s._connectionCts;
    bool result = false;

    std::string socialId;
    std::string url;
    // Declared outside the try block because the second stage needs the linked token, and the
    // error handling asks the time-out source whether it fired.
    std::optional<CancellationTokenSource> timeout;
    std::optional<CancellationTokenSource> linked;
    try {
        const KestruneSocial::Model::Player player = Social::Instance().GetPlayer();
        // The id is optional, so this check must come before it is dereferenced below.
        if (!player.HasSocialId()) {
            KestruneLog::LogError(Tag, "ConnectAsync: Player social ID is empty.", false);
            throw InvalidOperationException("Player social ID is empty for ConnectAsync.");
        }
        socialId = *player.socialId;
        url = GetChatUrl(socialId);
        // The URL carries the signed token, so the log gets the masked form.
        KestruneLog::Log(Tag, "Connecting to WebSocket: " + ChatUrl::MaskToken(url));
        // Game time, counted at the frame step: a paused game holds the attempt.
        timeout.emplace();
        timeout->CancelAfter(ConnectTimeoutSeconds);
        // Cancelled as soon as either source is, so a single token covers both the time limit and
        // a cancelled connection.
        linked.emplace(CancellationTokenSource::CreateLinkedTokenSource(
            {timeout->Token(), connection.Token()}));
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("ConnectAsync: Pre-connection error: ") + e.what(),
                              false);
        // This early return skips the reset at the end; with the flag left set, later connects
        // would be refused as already in progress.
        s._isConnecting = false;
        co_return false;
    }

    std::exception_ptr failure;
    try {
        Task<void> inner = ConnectInternalAsync(url, socialId);
        CancellationToken attempt = linked->Token();
        // Stops waiting when the token fires, although the inner routine may still be suspended.
        // That is why it takes its strings by value and looks after its own subscription.
        co_await Engine::Async::WithCancellation(std::move(inner), attempt);
        if (ConnectionState() == WebSocketState::Open) {
            KestruneLog::Log(Tag, "ConnectAsync: Connection successful.");
            // Set before the "connect" message is sent: if that send fails or runs out of time,
            // the error is logged but the call still returns true, because the socket did open.
            result = true;
            // An id of "42" gives the channel "player_42".
            std::string channel = "player_" + socialId;
            std::string type = "connect";
            std::optional<Model::OutgoingPayload> payload = Model::ConnectPayload{};
            // The local pointer keeps the client alive across the wait, even if the shared state
            // lets go of it.
            const std::shared_ptr<ChatClient> client = s._chatClientInstance;
            co_await client->SendMessageAsync(std::move(channel), std::move(type),
                                              std::move(payload), false, attempt);
        } else {
            KestruneLog::LogError(
                Tag,
                fmt::format("ConnectAsync: ConnectInternalAsync completed but state is {0}.",
                            Interface::WebSocketStateName(ConnectionState())),
                false);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (IsCancellation(failure)) {
            // The time-out is asked first, so when both sources have fired the attempt is logged
            // as timed out. The source exists here, since a failure before its creation has
            // already returned.
            if (timeout->IsCancellationRequested()) {
                KestruneLog::LogError(Tag, "ConnectAsync: Connection attempt timed out.", false);
            } else if (connection.IsCancellationRequested()) {
                KestruneLog::Log(Tag,
                                 "ConnectAsync: Connection attempt cancelled by system/caller.");
            } else {
                KestruneLog::LogError(
                    Tag, "ConnectAsync: Connection attempt cancelled: " + MessageOf(failure),
                    false);
            }
        } else {
            KestruneLog::LogError(Tag,
                                  "ConnectAsync: Error during connection attempt: " +
                                      MessageOf(failure) + " - " + TraceOf(failure),
                                  false);
        }
    }
    s._isConnecting = false;
    co_return result;
}

// Turns the client's status event into something that can be awaited: a connected status completes
// the routine, a disconnected one makes it throw with the client's reason. ConnectAsync passes the
// social id as authToken; the signed token travels inside url.
Task<void> KestruneChat::ConnectInternalAsync(std::string url, std::string authToken) {
    const std::shared_ptr<ChatClient> client = Statics()._chatClientInstance;
    TaskCompletionSource<bool> connected;
    auto reason = std::make_shared<std::string>();
    // The handler needs its own subscription id, which is known only once Subscribe returns, so
    // both share this slot. An empty slot means already unsubscribed.
    auto handler = std::make_shared<std::optional<uint64_t>>();
    // Weak, because the client's event holds the handler; a strong pointer there would make a
    // cycle and keep the client alive.
    std::weak_ptr<ChatClient> weakClient = client;
    // One-shot: a routine abandoned by the time-out stays subscribed until the next change.
    *handler = client->ConnectionStatusChanged.Subscribe(
        [connected, reason, handler, weakClient](const Model::ConnectionStatusEventArgs& e) {
            if (auto c = weakClient.lock(); c && *handler) {
                c->ConnectionStatusChanged.Unsubscribe(**handler);
                handler->reset();
            }
            *reason = e.Reason;
            // The reason is stored first, because the waiting routine reads it once this result
            // arrives.
            connected.TrySetResult(e.IsConnected);
        });

    std::exception_ptr failure;
    try {
        co_await client->ConnectAsync(url, authToken);
        const bool isConnected = co_await connected.Task();
        if (!isConnected) {
            throw KestruneSocial::Core::ConnectionException(fmt::format(
                "ConnectInternalAsync: WebSocket connection failed. Reason from ChatClient: {0}",
                *reason));
        }
        KestruneLog::Log(Tag,
                         "ConnectInternalAsync: Connection reported as successful by ChatClient.");
    } catch (...) {
        failure = std::current_exception();
    }
    // Still filled when no status change came, for instance because the client's connect threw. If
    // the handler has run, the slot is empty and there is nothing to undo.
    if (*handler) {
        client->ConnectionStatusChanged.Unsubscribe(**handler);
        handler->reset();
    }
    if (failure) {
        KestruneLog::LogError(Tag, "ConnectInternalAsync: Exception: " + MessageOf(failure), false);
        // Passed on so that ConnectAsync can sort time-outs and cancellations from real errors.
        std::rethrow_exception(failure);
    }
}

// Logs and does nothing else: reconnection is driven by status changes, so an error without a
// disconnect does not start it.
void KestruneChat::HandleChatClientError(const Model::ErrorEventArgs& e) {
    KestruneLog::LogError(Tag,
                          fmt::format("ChatClient Error: {0} - {1}. Current State: {2}", e.Title,
                                      e.Message, Interface::WebSocketStateName(ConnectionState())),
                          false);
}

void KestruneChat::HandleChatClientConnectionStatusChanged(
    const Model::ConnectionStatusEventArgs& e) {
    State& s = Statics();
    KestruneLog::Log(
        Tag, fmt::format("HandleChatClientConnectionStatusChanged: IsConnected={0}, Reason='{1}'. "
                         "Current State: {2}, ExplicitDisconnect: {3}",
                         TrueFalse(e.IsConnected), e.Reason,
                         Interface::WebSocketStateName(ConnectionState()),
                         TrueFalse(s._explicitDisconnect)));
    // Listeners run before the flags are examined, so a listener that begins a connect of its own
    // on a lost connection keeps the loop from starting as well.
    s.OnConnectionStatusChanged.Invoke(e.IsConnected);
    if (e.IsConnected) {
        s._isAttemptingReconnection = false;
        s._reconnectionAttempts = 0;
        // Wakes a loop that is still in its wait, for instance when a caller's own connect
        // succeeded in the meantime.
        if (s._reconnectionCts)
            s._reconnectionCts->Cancel();
        KestruneLog::Log(Tag, "Connection established. Reconnection process reset.");
    } else if (s._isInitialized && !s._isConnecting && !s._isAttemptingReconnection &&
               !s._explicitDisconnect) {
        KestruneLog::Log(
            Tag,
            "Connection lost. Initiating reconnection process due to ChatClient status "
            "change.");
        s._reconnectionAttempts = 0;
        // Set before the loop starts, so a further disconnect status cannot start a second one and
        // the loop's calls to ConnectAsync keep its count.
        s._isAttemptingReconnection = true;
        StartReconnectionLoop();
    } else {
        KestruneLog::Log(Tag, fmt::format("Skipping reconnection. Initialized={0}, Connecting={1}, "
                                          "AttemptingRec={2}, ExplicitDisc={3}",
                                          TrueFalse(s._isInitialized), TrueFalse(s._isConnecting),
                                          TrueFalse(s._isAttemptingReconnection),
                                          TrueFalse(s._explicitDisconnect)));
    }
}

// Nothing awaits the task: the loop runs on by itself and reports its outcome through the log and
// the shared flags.
void KestruneChat::StartReconnectionLoop() {
    static_cast<void>(StartReconnectionLoopAsync());
}

Task<void> KestruneChat::StartReconnectionLoopAsync() {
    State& s = Statics();
    if (s._reconnectionCts)
        s._reconnectionCts->Cancel();
    s._reconnectionCts.emplace();
    // The loop keeps its own token, because a later loop puts a new source in the state after
    // cancelling this one.
    const CancellationToken token = s._reconnectionCts->Token();
    KestruneLog::Log(Tag, "Starting Reconnection Loop.");

    while (s._reconnectionAttempts < MaxReconnectionAttempts && !token.IsCancellationRequested()) {
        if (ConnectionState() == WebSocketState::Open || s._explicitDisconnect || s._isConnecting) {
            KestruneLog::Log(
                Tag, fmt::format("Reconnection loop stopping: Open={0}, ExplicitDisconnect={1}, "
                                 "IsConnecting={2}",
                                 TrueFalse(ConnectionState() == WebSocketState::Open),
                                 TrueFalse(s._explicitDisconnect), TrueFalse(s._isConnecting)));
            break;
        }
        const int attempt = ++s._reconnectionAttempts;
        // The wait doubles each time up to the ceiling: 2000, 4000, 8000, 16000, then 32000 cut to
        // 30000 ms, 60 s in all over five attempts. Limiting the shift to 16 keeps the product, at
        // most 131072000, within an int should the attempt limit be raised.
        const int waitMs = std::min(ReconnectionBaseDelayMs * (1 << std::min(attempt - 1, 16)),
                                    ReconnectionMaxDelayMs);
        KestruneLog::Log(Tag, fmt::format("Reconnection attempt {0}/{1}. Waiting {2}ms.", attempt,
                                          MaxReconnectionAttempts, waitMs));
        bool cancelled = false;
        try {
            // Delay takes seconds, so 2000 ms becomes 2.0; dividing by 1000.0 keeps fractions.
            // Cancellation arrives as an exception and ends the loop without another attempt.
            co_await Engine::Async::Delay(waitMs / 1000.0, token);
        } catch (const OperationCanceledException&) {
            cancelled = true;
        }
        if (cancelled)
            break;
        // Checked again because up to 30 s have passed: a caller may have connected, or be
        // connecting, in the meantime.
        const bool open = ConnectionState() == WebSocketState::Open;
        if (token.IsCancellationRequested() || open || s._explicitDisconnect || s._isConnecting) {
            KestruneLog::Log(
                Tag, fmt::format("Reconnection loop stopping after delay: Cancelled={0}, Open={1}, "
                                 "ExplicitDisconnect={2}, IsConnecting={3}",
                                 TrueFalse(token.IsCancellationRequested()), TrueFalse(open),
                                 TrueFalse(s._explicitDisconnect), TrueFalse(s._isConnecting)));
            break;
        }
        KestruneLog::Log(
            Tag, fmt::format("Reconnection Loop: Attempting ConnectAsync (attempt {0}).", attempt));
        // Runs with the reconnecting flag set, so it leaves the count and this loop's token alone.
        // A false result goes round again with a longer wait until the limit is reached.
        if (co_await ConnectAsync()) {
            KestruneLog::Log(Tag, "Reconnection Loop: ConnectAsync reported success.");
            break;
        }
        KestruneLog::Log(Tag, fmt::format("Reconnection Loop: ConnectAsync attempt {0} failed.",
                                          s._reconnectionAttempts));
    }
    // Cleared on every way out of the loop above, so the next lost connection can start a new one.
    s._isAttemptingReconnection = false;
    // A fifth attempt that succeeds is not reported here, since the connected status has already
    // set the count back to 0.
    if (s._reconnectionAttempts >= MaxReconnectionAttempts) {
        KestruneLog::LogError(
            Tag, "Max reconnection attempts reached. Stopping reconnection process.", false);
    }
}

}  // namespace KestruneSocial::Chat::Core
