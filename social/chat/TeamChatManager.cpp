/*
 * Runs the chat of one team: it joins the channel, keeps a list of messages in step with the
 * server's events, and sends messages that wait for an acknowledgment. GetCurrentTeamChatAsync
 * finds the player's team and makes or reuses the manager held in the runtime's static slot; from
 * then on the manager is driven by events. Incoming payloads are converted, merged into _messages
 * and passed on to chat listeners or the team service. Join requests take another path: they are
 * fetched from the team and compared with the list. Sends and history loads are refused unless
 * _isInitialized is set and the socket is open.
 */
#include "social/chat/TeamChatManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "engine/Runtime.h"
#include "engine/async/AsyncModule.h"
#include "engine/async/Awaitables.h"
#include "engine/async/TaskCompletionSource.h"
#include "sdk/services/KestruneLog.h"
#include "social/chat/ChatClient.h"
#include "social/chat/ChatErrors.h"
#include "social/chat/ChatEventArgs.h"
#include "social/chat/ChatMessage.h"
#include "social/chat/ChatMessageConverter.h"
#include "social/chat/KestruneChat.h"
#include "social/chat/PersonalNotificationManager.h"
#include "social/chat/UuidSource.h"
#include "social/client/Social.h"
#include "social/team/Team.h"
#include "social/team/TeamManager.h"
#include "social/team/TeamMember.h"
#include "social/team/TeamService.h"

namespace KestruneSocial::Chat::TeamChat {
using Core::KestruneChat;
using Engine::Async::CancellationToken;
using Engine::Async::CancellationTokenSource;
using Engine::Async::OperationCanceledException;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;
using Interface::WebSocketState;
using KestruneSDK::KestruneLog;
using Model::ChatMessage;
using Model::ChatMessageType;

namespace {

constexpr std::string_view Tag = "TeamChatManager";

// Rethrowing is the way to look inside an exception_ptr. The pointer must not be null, so callers
// check their failure variable first.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Separates a cancelled wait from a real failure. The send and history routines pass a
// cancellation on to their caller but turn other failures into an error event.
bool IsCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool IsOpen() {
    return KestruneChat::ConnectionState() == WebSocketState::Open;
}

// Completes at the frame step of the next frame, whatever the time scale.
Task<void> NextFrame() {
    // The lambda gets its own copy of the source, since the timer fires after this function has
    // returned; both copies must refer to the same task.
    TaskCompletionSource<void> source;
    Engine::Async::AsyncModule::Of(Engine::Runtime::Get()).AddTimer(0, [source] {
        source.TrySetResult();
    });
    return source.Task();
}

bool IsJoinRequest(const TeamChatManager::MessagePtr& m) {
    return m->Type == ChatMessageType::JOIN_REQUEST;
}

}  // namespace

// Lives in the runtime's static storage, so the manager and the busy flag belong to one run of the
// engine. _isInitializing guards GetCurrentTeamChatAsync as a whole, not a single manager.
struct TeamChatManager::Statics {
    std::shared_ptr<TeamChatManager> _instance;
    bool _isInitializing = false;
};

TeamChatManager::Statics& TeamChatManager::State() {
    return Engine::Runtime::Get().Statics<Statics>();
}

// Each id is built from the member before it, so the declaration order must be _teamId,
// _channelId, _chatContextKey. Team "42" gives the channel "team_42", and the same text tags this
// manager's log lines. Without a social id _socialId stays empty, and join requests are then not
// refreshed.
TeamChatManager::TeamChatManager(std::string teamId)
    : _teamId(std::move(teamId)), _channelId("team_" + _teamId), _chatContextKey(_channelId) {
    const KestruneSocial::Model::Player player = Social::Instance().GetPlayer();
    _socialId = player.HasSocialId() ? *player.socialId : std::string();
    KestruneLog::Log(Tag, "Initializing team chat for team " + _teamId);
}

// ---- Obtaining ---------------------------------------------------------------------------------

Task<std::shared_ptr<TeamChatManager>> TeamChatManager::GetCurrentTeamChatAsync() {
    // Callers are let through one at a time, so two simultaneous calls do not make two managers.
    // The check is a loop because another waiter may have taken the flag in the same frame;
    // nothing suspends between leaving the loop and setting the flag.
    Statics& s = State();
    while (s._isInitializing)
        co_await NextFrame();
    s._isInitializing = true;
    std::shared_ptr<TeamChatManager> result;
    std::exception_ptr failure;
    try {
        if (!KestruneChat::IsInitialized())
            co_await KestruneChat::ConnectAsync();
        co_await Core::PersonalNotificationManager::InitializeAsync();
        const std::string teamId = co_await Team::TeamManager::GetMyTeamId();
        // The stored manager is reused only when it belongs to the same team and its channel is
        // joined. One whose connect failed, or that lost its connection, is replaced by a new
        // manager here.
        if (s._instance && s._instance->_teamId == teamId && s._instance->_isInitialized) {
            result = s._instance;
        } else if (teamId.empty()) {
            KestruneLog::Log(Tag, "Player is not in a team");
        } else {
            // A manager comes back even if its connect message failed, because
            // InitializeChannelAsync handles that itself. It is stored all the same and tries
            // again when the connection status event reports a connection.
            std::shared_ptr<TeamChatManager> made = co_await GetTeamChatAsync(teamId);
            // An older manager would keep handling its channel beside the new one.
            if (s._instance && s._instance != made)
                s._instance->Dispose();
            s._instance = made;
            result = made;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Errors end in a log line and a null result, the same result as for a player without a team.
    // The flag below is cleared on this path as well; otherwise later callers would wait forever.
    if (failure) {
        KestruneLog::LogError(Tag, "Error in GetCurrentTeamChatAsync: " + MessageOf(failure),
                              false);
        result.reset();
    }
    s._isInitializing = false;
    co_return result;
}

Task<std::shared_ptr<TeamChatManager>> TeamChatManager::GetTeamChatAsync(std::string teamId) {
    std::shared_ptr<TeamChatManager> manager;
    std::exception_ptr failure;
    try {
        // The manager must be owned by a shared_ptr before Subscribe runs, as that takes a
        // weak_ptr from it. Events are subscribed before the channel is joined, so messages
        // arriving during the connect are not missed.
        manager.reset(new TeamChatManager(std::move(teamId)));
        manager->Subscribe();
        co_await manager->InitializeChannelAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    // A half-made manager is taken off the events before the error goes on to the caller. A failed
    // connect does not lead here; a missing client, for which Subscribe throws, does.
    if (failure) {
        KestruneLog::LogError(Tag, "Error creating team chat manager: " + MessageOf(failure),
                              false);
        if (manager)
            manager->Unsubscribe();
        std::rethrow_exception(failure);
    }
    co_return manager;
}

// Starts by dropping earlier subscriptions, so calling it again does not deliver an event twice.
// The old ones must go before client is replaced, because their ids belong to the old client.
void TeamChatManager::Subscribe() {
    Unsubscribe();
    client = KestruneChat::Client();
    if (!client)
        throw InvalidOperationException("The chat client has not been made");
    std::weak_ptr<TeamChatManager> weak = weak_from_this();
    // Wraps a member function as an event handler. The weak pointer avoids a cycle, since the
    // manager owns the client and the client's events hold the handlers. The locked pointer keeps
    // the manager alive until the handler returns, even if a listener disposes it meanwhile.
    auto bind = [weak](auto handler) {
        return [weak, handler](const auto& e) {
            if (auto self = weak.lock())
                (self.get()->*handler)(e);
        };
    };
    subscriptions.status = client->ConnectionStatusChanged.Subscribe(
        bind(&TeamChatManager::HandleConnectionStatusChanged));
    subscriptions.error =
        client->ErrorOccurred.Subscribe(bind(&TeamChatManager::HandleChatClientError));
    subscriptions.denied =
        client->RequestDenied.Subscribe(bind(&TeamChatManager::HandleRequestDenied));
    subscriptions.created =
        client->MessageCreated.Subscribe(bind(&TeamChatManager::HandleMessageCreated));
    subscriptions.updated =
        client->MessageUpdated.Subscribe(bind(&TeamChatManager::HandleMessageUpdated));
    subscriptions.deleted =
        client->MessageDeleted.Subscribe(bind(&TeamChatManager::HandleMessageDeleted));
    subscriptions.chatStatus =
        KestruneChat::OnConnectionStatusChanged().Subscribe([weak](bool connected) {
            if (auto self = weak.lock())
                self->HandleKestruneChatConnectionStatus(connected);
        });
    // This is how a kick reaches the team chat: the personal channel's handler triggers the team
    // service's dispose event, and the manager shuts itself down before the kick is announced.
    subscriptions.teamDispose = Team::TeamService::OnDispose().Subscribe([weak] {
        if (auto self = weak.lock())
            self->Dispose();
    });
}

// The client pointer is kept, so a history load still waiting after Dispose can remove its own
// handler from it. Clearing the ids at the end makes a later call harmless to the two service
// events, which are skipped for an id of zero.
void TeamChatManager::Unsubscribe() {
    if (client) {
        client->ConnectionStatusChanged.Unsubscribe(subscriptions.status);
        client->ErrorOccurred.Unsubscribe(subscriptions.error);
        client->RequestDenied.Unsubscribe(subscriptions.denied);
        client->MessageCreated.Unsubscribe(subscriptions.created);
        client->MessageUpdated.Unsubscribe(subscriptions.updated);
        client->MessageDeleted.Unsubscribe(subscriptions.deleted);
    }
    if (subscriptions.chatStatus)
        KestruneChat::OnConnectionStatusChanged().Unsubscribe(subscriptions.chatStatus);
    if (subscriptions.teamDispose)
        Team::TeamService::OnDispose().Unsubscribe(subscriptions.teamDispose);
    subscriptions = {};
}

// The slot is cleared only if it still holds this manager, so disposing an older one does not
// remove its successor. With _isInitialized down, later sends and history loads through a kept
// pointer are refused with a connection error.
void TeamChatManager::Dispose() {
    Statics& s = State();
    if (s._instance.get() == this)
        s._instance.reset();
    Unsubscribe();
    _messages.clear();
    _helpedMessageIds.clear();
    _claimedMessageIds.clear();
    _isInitialized = false;
}

void TeamChatManager::RaiseError(const std::string& title, const std::string& message) {
    OnChatError.Invoke(title, message);
}

// ---- Channel and connection
// ----------------------------------------------------------------------

Task<void> TeamChatManager::InitializeChannelAsync() {
    // Holds the manager across the await, which also keeps C valid, as it refers to a member. The
    // outcome is reported through OnChatAvailableStatusChanged and OnChatError; a failed send is
    // not thrown to the caller.
    auto self = shared_from_this();
    const std::string& C = _channelId;
    if (_isInitializingChannel) {
        KestruneLog::Log(_chatContextKey,
                         "Channel initialization for " + C + " already in progress.");
        co_return;
    }
    // Nothing is sent when the channel is already joined, but availability is announced again for
    // listeners that missed the first event.
    if (_isInitialized && IsOpen()) {
        KestruneLog::Log(_chatContextKey,
                         "Channel " + C + " already initialized and KestruneChat is open.");
        OnChatAvailableStatusChanged.Invoke(true);
        co_return;
    }
    _isInitializingChannel = true;
    std::exception_ptr failure;
    try {
        if (IsOpen()) {
            KestruneLog::Log(_chatContextKey,
                             "Attempting to send 'connect' for channel: " + C + ".");
            std::string channel = C;
            std::string type = "connect";
            std::optional<Model::OutgoingPayload> payload = Model::ConnectPayload{};
            co_await client->SendMessageAsync(std::move(channel), std::move(type),
                                              std::move(payload), false);
            // Set before the event, so a listener that sends a message straight from it passes the
            // check in CanSend.
            _isInitialized = true;
            OnChatAvailableStatusChanged.Invoke(true);
            KestruneLog::Log(_chatContextKey, "Channel 'connect' sent successfully for " + C +
                                                  ". Marked as initialized.");
        } else {
            // A closed connection is not an exception here. The flag stays down, and the next
            // connected status makes HandleKestruneChatConnectionStatus call this routine again.
            _isInitialized = false;
            OnChatAvailableStatusChanged.Invoke(false);
            RaiseError("Connection Error",
                       "Chat service not connected for channel initialization.");
            KestruneLog::Log(
                _chatContextKey,
                fmt::format("Cannot initialize channel {0}, KestruneChat is not open. "
                            "State: {1}",
                            C, Interface::WebSocketStateName(KestruneChat::ConnectionState())));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the failure events are raised, so a new attempt started from one of them is
    // not turned away as already in progress.
    _isInitializingChannel = false;
    if (failure) {
        const std::string message = MessageOf(failure);
        _isInitialized = false;
        OnChatAvailableStatusChanged.Invoke(false);
        RaiseError("Initialization Error",
                   "Failed to connect to chat channel " + C + ". Reason: " + message);
        KestruneLog::LogError(_chatContextKey,
                              "Failed to send 'connect' for channel " + C + ": " + message, false);
    }
}

// Four cases: connected and not joined starts a join, connected and joined reports available, and
// disconnected reports unavailable whether or not the channel was joined. A disconnect clears
// _isInitialized, which is what makes the next connect rejoin the channel.
void TeamChatManager::HandleKestruneChatConnectionStatus(bool connected) {
    const std::string& C = _channelId;
    if (connected) {
        if (!_isInitialized) {
            KestruneLog::Log(_chatContextKey,
                             "KestruneChat connected. TeamChatManager (channel: " + C +
                                 ") is not initialized. Attempting to initialize channel.");
            // Not awaited: the join reports its own result through the events. Availability is not
            // announced here, because the connection alone does not mean that the channel can be
            // used.
            static_cast<void>(InitializeChannelAsync());
        } else {
            OnChatAvailableStatusChanged.Invoke(true);
            KestruneLog::Log(_chatContextKey, "KestruneChat connected. TeamChatManager (channel: " +
                                                  C + ") was already initialized.");
        }
    } else if (_isInitialized) {
        _isInitialized = false;
        OnChatAvailableStatusChanged.Invoke(false);
        KestruneLog::Log(_chatContextKey, "KestruneChat disconnected. TeamChatManager (channel: " +
                                              C + ") marked as not initialized.");
    } else {
        OnChatAvailableStatusChanged.Invoke(false);
        KestruneLog::Log(_chatContextKey, "KestruneChat disconnected. TeamChatManager (channel: " +
                                              C + ") was already not initialized.");
    }
}

// Being connected is not enough to be available: until the channel has been joined this reports
// false, and the true follows from InitializeChannelAsync. A lost connection clears the flag
// first, so a later reconnect has to join again.
void TeamChatManager::HandleConnectionStatusChanged(const Model::ConnectionStatusEventArgs& e) {
    if (!e.IsConnected)
        _isInitialized = false;
    OnChatAvailableStatusChanged.Invoke(e.IsConnected && _isInitialized);
}

void TeamChatManager::HandleChatClientError(const Model::ErrorEventArgs& e) {
    RaiseError(e.Title, e.Message);
}

// The client serves other channels too, such as the personal one, so denials for those are
// ignored.
void TeamChatManager::HandleRequestDenied(const Model::RequestDeniedEventArgs& e) {
    if (e.ChannelId == _channelId)
        RaiseError("Request Denied", e.DenialInfo.Reason);
}

// ---- Messages ----------------------------------------------------------------------------------

TeamChatManager::MessagePtr TeamChatManager::ConvertPayloadToChatMessage(
    const Model::MessageContentPayload* payload) const {
    // The result may be null for a payload that gives no message, so callers check it before use.
    return Model::ChatMessageConverter::Convert(payload, _channelId, _helpedMessageIds,
                                                _claimedMessageIds);
}

// Searches from the front and returns null when no message has the id. The list is short-lived
// state, so a pointer found before an await may no longer be listed after it.
TeamChatManager::MessagePtr TeamChatManager::Find(const std::string& id) const {
    for (const MessagePtr& m : _messages) {
        if (m->ID == id)
            return m;
    }
    return nullptr;
}

// Puts join requests after the other messages and orders both groups by id. With text "b", request
// "a" and text "c" the result is b, c, a. Ids compare as text, so "10" comes before "9".
void TeamChatManager::SortJoinRequests() {
    std::sort(_messages.begin(), _messages.end(), [](const MessagePtr& a, const MessagePtr& b) {
        const bool ra = IsJoinRequest(a), rb = IsJoinRequest(b);
        if (ra != rb)
            return rb;
        return a->ID < b->ID;
    });
}

void TeamChatManager::HandleMessageCreated(const Model::MessageCreatedEventArgs& e) {
    if (e.ChannelId != _channelId)
        return;
    // A listener may dispose the manager while it handles the event; this reference keeps the
    // members valid until the handler ends.
    auto self = shared_from_this();
    try {
        MessagePtr message = ConvertPayloadToChatMessage(&e.Message);
        // A message already in the list, for example from a history load, is dropped here, so its
        // events are not raised twice.
        if (!message || Find(message->ID))
            return;
        // The payload itself is not listed. The refresh asks the team for its open requests and
        // adds what is missing, and it does so only for leaders and co-leaders.
        if (message->Type == ChatMessageType::JOIN_REQUEST) {
            RefreshJoinRequests();
        } else {
            // Listed before the event, so a listener that looks at the list finds the new message.
            // It is still at the end then; sorting follows after the listeners have run.
            _messages.push_back(message);
            OnNewMessage.Invoke(message);
            switch (message->Type) {
                case ChatMessageType::JOIN_ACCEPT: {
                    // An accepted request is no longer open, so the refresh takes it off the list.
                    // A rejection below is handled the same way.
                    RefreshJoinRequests();
                    auto accept = std::static_pointer_cast<Model::JoinAcceptMessage>(message);
                    // The player's own acceptance is not reported as another member joining. That
                    // case is announced through the personal channel, whose join_accept message
                    // triggers the team joined event.
                    if (accept->TargetSocialId != _socialId)
                        Team::TeamService::TriggerMemberJoined(accept);
                    break;
                }
                case ChatMessageType::JOIN_REJECT:
                    RefreshJoinRequests();
                    break;
                case ChatMessageType::MEMBER_LEFT:
                    Team::TeamService::TriggerMemberLeft(
                        std::static_pointer_cast<Model::MemberLeftMessage>(message));
                    break;
                case ChatMessageType::MEMBER_ROLE_UPDATED:
                    Team::TeamService::TriggerMemberRoleUpdated(
                        std::static_pointer_cast<Model::MemberRoleUpdatedMessage>(message));
                    break;
                default:
                    break;
            }
        }
        SortJoinRequests();
    } catch (const std::exception& error) {
        KestruneLog::LogError(
            _chatContextKey, std::string("Error handling message created: ") + error.what(), false);
    }
}

void TeamChatManager::HandleMessageUpdated(const Model::MessageUpdatedEventArgs& e) {
    if (e.ChannelId != _channelId)
        return;
    auto self = shared_from_this();
    try {
        KestruneLog::Log(_chatContextKey, "Message updated: " + e.Message.Id);
        MessagePtr message = ConvertPayloadToChatMessage(&e.Message);
        if (!message)
            return;
        // The entry is replaced by a new object, not changed in place, so a pointer kept by a
        // listener still shows the old content until it takes the one from the update event. An
        // update for an unlisted message adds it.
        auto listed = std::find_if(_messages.begin(), _messages.end(),
                                   [&](const MessagePtr& m) { return m->ID == message->ID; });
        if (listed != _messages.end()) {
            *listed = message;
        } else {
            _messages.push_back(message);
            std::sort(_messages.begin(), _messages.end(),
                      [](const MessagePtr& a, const MessagePtr& b) { return a->ID < b->ID; });
        }
        // The first five types are announced with the new object. A changed join request is
        // checked against the team's list instead, and the remaining types are replaced in the
        // list without an event.
        switch (message->Type) {
            case ChatMessageType::TEXT:
            case ChatMessageType::HELP:
            case ChatMessageType::REWARD:
            case ChatMessageType::JOIN_ACCEPT:
            case ChatMessageType::JOIN_REJECT:
                OnMessageUpdate.Invoke(message);
                break;
            case ChatMessageType::JOIN_REQUEST:
                RefreshJoinRequests();
                break;
            default:
                break;
        }
    } catch (const std::exception& error) {
        KestruneLog::LogError(
            _chatContextKey, std::string("Error handling message updated: ") + error.what(), false);
    }
}

void TeamChatManager::HandleMessageDeleted(const Model::MessageDeletedEventArgs& e) {
    if (e.ChannelId != _channelId)
        return;
    auto self = shared_from_this();
    try {
        KestruneLog::Log(_chatContextKey, "Message deleted: " + e.DeletionInfo.Id);
        auto listed = std::find_if(_messages.begin(), _messages.end(),
                                   [&](const MessagePtr& m) { return m->ID == e.DeletionInfo.Id; });
        if (listed == _messages.end())
            return;
        // The copy must be taken before the erase, which invalidates the iterator and drops the
        // list's own reference. Listeners get the message after it has left the list. An id that
        // is not listed raises no event.
        MessagePtr removed = *listed;
        _messages.erase(listed);
        OnMessageDelete.Invoke(removed);
    } catch (const std::exception& error) {
        KestruneLog::LogError(
            _chatContextKey, std::string("Error handling message deleted: ") + error.what(), false);
    }
}

// ---- Join requests -----------------------------------------------------------------------------

bool TeamChatManager::IsLeaderOrCoLeader(const Team::Team& team) const {
    using Team::Model::Enum::TeamMemberRole;
    // The first member with the player's id decides. Members without an id are passed over, and a
    // player who is not in the team gets false.
    for (const Team::TeamMember& member : team.GetTeamMembers()) {
        if (member.id && *member.id == _socialId)
            return member.role == TeamMemberRole::COLEADER || member.role == TeamMemberRole::LEADER;
    }
    return false;
}

// Gives the open join requests for a history load without touching _messages. Other members get an
// empty list, and their requests are not fetched. An error is logged and also gives an empty list,
// so the history still loads when this part fails.
Task<std::vector<TeamChatManager::MessagePtr>> TeamChatManager::GetJoinRequestsInParallel() {
    auto self = shared_from_this();
    std::vector<MessagePtr> messages;
    try {
        std::optional<std::string> teamId = _teamId;
        std::shared_ptr<Team::Team> team = co_await Team::TeamManager::GetTeam(std::move(teamId));
        if (team && team->id && IsLeaderOrCoLeader(*team)) {
            const std::vector<Team::TeamMember> requesters = co_await team->GetJoinRequestsAsync();
            for (const Team::TeamMember& r : requesters)
                messages.push_back(Model::ChatMessageConverter::FromJoinRequest(r, false));
        }
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("Error fetching join requests: ") + e.what(), false);
        messages.clear();
    }
    co_return messages;
}

void TeamChatManager::RefreshJoinRequests() {
    // For the event handlers, which cannot await. The task is dropped, and the routine logs its
    // own errors.
    static_cast<void>(RefreshJoinRequestsAsync());
}

Task<void> TeamChatManager::RefreshJoinRequestsAsync() {
    auto self = shared_from_this();
    try {
        // Nothing to ask the server for without a team or a player.
        if (_teamId.empty() || _socialId.empty())
            co_return;
        // Both server calls come before the list is read. The comparison below then runs without
        // suspending, so of two overlapping refreshes the later one sees what the earlier one
        // changed and does not add the same request again.
        std::optional<std::string> teamId = _teamId;
        std::shared_ptr<Team::Team> team = co_await Team::TeamManager::GetTeam(std::move(teamId));
        if (!team || !IsLeaderOrCoLeader(*team))
            co_return;
        const std::vector<Team::TeamMember> requesters = co_await team->GetJoinRequestsAsync();

        // A separate copy of the listed requests, since the loop below erases from _messages and
        // listeners may change it too; iterating over _messages itself would break.
        std::vector<std::shared_ptr<Model::JoinRequestMessage>> collected;
        for (const MessagePtr& m : _messages) {
            if (IsJoinRequest(m))
                collected.push_back(std::static_pointer_cast<Model::JoinRequestMessage>(m));
        }
        std::unordered_set<std::string> requesterIds, listedIds;
        for (const Team::TeamMember& r : requesters)
            requesterIds.insert(r.id.value_or(""));
        for (const auto& m : collected)
            listedIds.insert(m->RequestingSocialId);

        // Compares by social id, not message id. With A and B listed and B and C returned, A is
        // removed with a delete event, C is added with a new message event, and B keeps its
        // object.
        bool changed = false;
        for (const auto& m : collected) {
            if (requesterIds.count(m->RequestingSocialId))
                continue;
            // Searched for again on each round, because a listener called for an earlier removal
            // may have changed the list and any stored position would be stale.
            auto listed = std::find(_messages.begin(), _messages.end(), m);
            if (listed != _messages.end())
                _messages.erase(listed);
            changed = true;
            MessagePtr removed = m;
            OnMessageDelete.Invoke(removed);
        }
        for (const Team::TeamMember& r : requesters) {
            if (listedIds.count(r.id.value_or("")))
                continue;
            MessagePtr added = Model::ChatMessageConverter::FromJoinRequest(r, true);
            _messages.push_back(added);
            changed = true;
            OnNewMessage.Invoke(added);
        }
        // The order needs restoring only after a change; new requests were appended at the end, in
        // the order the server gave them.
        if (changed)
            SortJoinRequests();
    } catch (const std::exception& e) {
        KestruneLog::LogError(_chatContextKey,
                              std::string("Error refreshing join requests: ") + e.what(), false);
    }
}

// ---- History -----------------------------------------------------------------------------------

Task<std::vector<TeamChatManager::MessagePtr>> TeamChatManager::GetHistoryAsync(
    int32_t limit, std::string fromMessageId, CancellationToken cancellationToken) {
    auto self = shared_from_this();
    if (!_isInitialized || !IsOpen()) {
        RaiseError("Connection Error", "Not connected to chat");
        co_return std::vector<MessagePtr>{};
    }
    // A second call during a load gets an empty list at once and no error event, so an empty
    // result does not prove that there is no history.
    if (_isLoadingHistory)
        co_return std::vector<MessagePtr>{};
    _isLoadingHistory = true;

    // Joins the event to this coroutine: the handler completes the source, and the wait below
    // takes the result. The handler is subscribed before the request is sent, so a quick answer is
    // not missed.
    TaskCompletionSource<std::vector<MessagePtr>> completion;
    const std::string requestId = Platform::UuidSource::Next();
    std::weak_ptr<TeamChatManager> weak = self;
    const uint64_t handler = client->HistoryReceived.Subscribe(
        [weak, completion](const Model::HistoryReceivedEventArgs& e) {
            auto me = weak.lock();
            if (!me || e.ChannelId != me->_channelId)
                return;
            try {
                std::vector<MessagePtr> collecting;
                for (const Model::MessageContentPayload& p : e.History.Messages) {
                    std::string type = p.PayloadType;
                    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) {
                        return static_cast<char>(std::tolower(c));
                    });
                    // Join requests in the history may have been answered long ago. The open ones
                    // come from GetJoinRequestsInParallel instead, so the stored ones are left out
                    // here.
                    if (type == "join_request")
                        continue;
                    if (MessagePtr m = me->ConvertPayloadToChatMessage(&p))
                        collecting.push_back(std::move(m));
                }
                completion.TrySetResult(std::move(collecting));
            } catch (...) {
                // An error while converting is handed to the waiting coroutine, which reports it,
                // instead of going up into the client's event.
                completion.TrySetException(std::current_exception());
            }
        });

    std::vector<MessagePtr> result;
    std::exception_ptr failure;
    try {
        std::string channel = _channelId;
        std::string type = "history_requested";
        std::optional<Model::OutgoingPayload> payload =
            Model::HistoryRequestPayload{fromMessageId, limit, requestId};
        Task<std::optional<Model::AckPayloadWrapper>> send = client->SendMessageAsync(
            std::move(channel), std::move(type), std::move(payload), false);
        // Started before the send is awaited, so the two requests overlap and the load takes about
        // as long as the slower one, not the sum of both.
        Task<std::vector<MessagePtr>> joinRequests = GetJoinRequestsInParallel();
        co_await send;

        // The wait ends on whichever comes first, the caller's token or the timeout. The clock
        // starts after the send has completed, so a slow send does not use up the time for the
        // answer. The join requests awaited below are not under this limit.
        CancellationTokenSource timeout =
            CancellationTokenSource::CreateLinkedTokenSource({cancellationToken});
        timeout.CancelAfter(HistoryTimeoutSeconds);
        Task<std::vector<MessagePtr>> answer = completion.Task();
        CancellationToken wait = timeout.Token();
        result = co_await Engine::Async::WithCancellation(std::move(answer), std::move(wait));

        std::vector<MessagePtr> requests = co_await joinRequests;
        result.insert(result.end(), requests.begin(), requests.end());
        // Only messages not yet listed are added, so loading an overlapping page makes no
        // duplicates. The returned list still holds the whole page, with the join requests at its
        // end.
        for (const MessagePtr& m : result) {
            if (Find(m->ID))
                continue;
            _messages.push_back(m);
            // An id may have been recorded when its message was not listed, or while this load was
            // waiting. Setting the mark here shows the message as already helped; the reward check
            // below does the same for claims.
            if (m->Type == ChatMessageType::HELP && _helpedMessageIds.count(m->ID))
                std::static_pointer_cast<Model::HelpMessage>(m)->IsHelpedByMe = true;
            if (m->Type == ChatMessageType::REWARD && _claimedMessageIds.count(m->ID))
                std::static_pointer_cast<Model::RewardMessage>(m)->IsClaimedByMe = true;
        }
        SortJoinRequests();
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached on success and failure alike, as the exception was stored above. Without it the
    // handler would stay on the client's event and later loads would be refused as still running.
    client->HistoryReceived.Unsubscribe(handler);
    _isLoadingHistory = false;
    if (failure) {
        // A timeout and a cancel by the caller both come out here and are thrown on, without a
        // chat error event. Other failures raise the event and give an empty list.
        if (IsCancellation(failure)) {
            KestruneLog::Log(Tag, "History request timed out");
            KestruneLog::Log(Tag, "History request canceled: " + MessageOf(failure));
            std::rethrow_exception(failure);
        }
        RaiseError("History Error", "Failed to get message history: " + MessageOf(failure));
        co_return std::vector<MessagePtr>{};
    }
    co_return result;
}

// ---- Sends -------------------------------------------------------------------------------------

bool TeamChatManager::CanSend() {
    // Raises the error event itself, so a caller that gets false has nothing more to report.
    if (_isInitialized && IsOpen())
        return true;
    RaiseError("Connection Error", "Not connected to chat");
    return false;
}

Task<void> TeamChatManager::SendAcknowledgedAsync(std::string type, Model::OutgoingPayload payload,
                                                  CancellationToken token, SendTexts texts,
                                                  AckEffect effect, std::string target) {
    // The common path of the five public sends: check the connection, send, wait for the
    // acknowledgment, then record its effect. Arguments are taken by value because the coroutine
    // outlives the caller's temporaries. Callers learn of a failure through OnChatError; only a
    // cancellation is thrown.
    auto self = shared_from_this();
    if (!CanSend())
        co_return;
    std::optional<Model::AckPayloadWrapper> ack;
    std::exception_ptr failure;
    try {
        std::string channel = _channelId;
        std::optional<Model::OutgoingPayload> body = std::move(payload);
        ack = co_await client->SendMessageAsync(std::move(channel), std::move(type),
                                                std::move(body), true, std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (IsCancellation(failure)) {
            KestruneLog::Log(Tag, texts.cancel + MessageOf(failure));
            std::rethrow_exception(failure);
        }
        RaiseError("Send Error", texts.failure + MessageOf(failure));
        co_return;
    }
    // Completing without an acknowledgment counts as a failure, so the effect is not recorded and
    // the message keeps its state.
    if (!ack) {
        RaiseError("Send Error", texts.missingAck);
        co_return;
    }
    // For a help or a claim the id is recorded even when the message is not in the list, so that a
    // later history load can still mark it. The list is searched after the send, as it may have
    // changed during the wait.
    if (effect == AckEffect::None)
        co_return;
    (effect == AckEffect::Helped ? _helpedMessageIds : _claimedMessageIds).insert(target);
    MessagePtr listed = Find(target);
    if (!listed)
        co_return;
    // The type is checked before the cast, because static_pointer_cast does not check it and a
    // target id could name another kind of message. On a mismatch the id stays recorded, but no
    // update is raised.
    if (effect == AckEffect::Helped && listed->Type == ChatMessageType::HELP) {
        std::static_pointer_cast<Model::HelpMessage>(listed)->Help();
        OnMessageUpdate.Invoke(listed);
    } else if (effect == AckEffect::Claimed && listed->Type == ChatMessageType::REWARD) {
        std::static_pointer_cast<Model::RewardMessage>(listed)->Claim();
        OnMessageUpdate.Invoke(listed);
    }
}

namespace {
// True for no text, for an empty one, since all_of holds on an empty range, and for spaces, tabs
// and line breaks. So " \t" is blank and " a" is not.
bool IsBlank(const std::optional<std::string>& text) {
    return !text || std::all_of(text->begin(), text->end(),
                                [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

Task<void> TeamChatManager::SendTextMessageAsync(std::optional<std::string> text,
                                                 CancellationToken cancellationToken) {
    auto self = shared_from_this();
    // The texts are, in order, for bad input, a missing acknowledgment, a cancellation and a
    // failure. The last two end in a space because the error's own message is appended.
    const SendTexts texts{"Message cannot be empty", "Failed to receive acknowledgment from server",
                          "SendTextMessageAsync canceled: ", "Failed to send message. Reason: "};
    if (IsBlank(text)) {
        RaiseError("Input Error", texts.input);
        co_return;
    }
    std::string type = "new_message";
    // The text goes out as given; the blank test does not trim it, so leading and trailing spaces
    // are kept.
    Model::OutgoingPayload payload = Model::NewMessagePayload{std::move(text)};
    co_await SendAcknowledgedAsync(std::move(type), std::move(payload),
                                   std::move(cancellationToken), texts, AckEffect::None,
                                   std::string());
}

Task<void> TeamChatManager::RequestHelpAsync(int32_t requested,
                                             CancellationToken cancellationToken) {
    auto self = shared_from_this();
    const SendTexts texts{"Help request amount must be positive",
                          "Failed to receive acknowledgment for help request",
                          "RequestHelpAsync canceled: ", "Failed to send help request. Reason: "};
    // Zero and negative amounts stop here with an input error. The connection is checked later, so
    // bad input on a closed connection raises this one error, not two.
    if (requested <= 0) {
        RaiseError("Input Error", texts.input);
        co_return;
    }
    std::string type = "request_help";
    Model::OutgoingPayload payload = Model::RequestHelpPayload{requested};
    co_await SendAcknowledgedAsync(std::move(type), std::move(payload),
                                   std::move(cancellationToken), texts, AckEffect::None,
                                   std::string());
}

Task<void> TeamChatManager::GrantRewardAsync(int32_t maxReceiver, std::string rewardId,
                                             CancellationToken cancellationToken) {
    auto self = shared_from_this();
    const SendTexts texts{
        "Reward max receiver amount must be positive",
        "Failed to receive acknowledgment for send reward",
        "GrantRewardAsync canceled: ", "Failed to grant reward request. Reason: "};
    // At least one receiver is needed, so 1 is the smallest count that gets sent.
    if (maxReceiver <= 0) {
        RaiseError("Input Error", texts.input);
        co_return;
    }
    std::string type = "grant_reward";
    Model::OutgoingPayload payload = Model::GrantRewardPayload{maxReceiver, std::move(rewardId)};
    co_await SendAcknowledgedAsync(std::move(type), std::move(payload),
                                   std::move(cancellationToken), texts, AckEffect::None,
                                   std::string());
}

Task<void> TeamChatManager::SendHelpAsync(std::optional<std::string> targetMessageId,
                                          CancellationToken cancellationToken) {
    auto self = shared_from_this();
    const SendTexts texts{"Target message ID is required",
                          "Failed to receive acknowledgment for help",
                          "SendHelpAsync canceled: ", "Failed to send help. Reason: "};
    if (!targetMessageId || targetMessageId->empty()) {
        RaiseError("Input Error", texts.input);
        co_return;
    }
    std::string type = "send_help";
    // Copied before the next line moves the optional into the payload. The id is needed twice: in
    // the message to the server, and afterwards to record the help and update the listed message.
    std::string target = *targetMessageId;
    Model::OutgoingPayload payload = Model::TargetMessagePayload{std::move(targetMessageId)};
    co_await SendAcknowledgedAsync(std::move(type), std::move(payload),
                                   std::move(cancellationToken), texts, AckEffect::Helped,
                                   std::move(target));
}

Task<void> TeamChatManager::ClaimRewardAsync(std::optional<std::string> targetMessageId,
                                             CancellationToken cancellationToken) {
    auto self = shared_from_this();
    const SendTexts texts{"Target message ID is required",
                          "Failed to receive acknowledgment for reward claim",
                          "ClaimRewardAsync canceled: ", "Failed to claim reward. Reason: "};
    if (!targetMessageId || targetMessageId->empty()) {
        RaiseError("Input Error", texts.input);
        co_return;
    }
    std::string type = "claim_reward";
    std::string target = *targetMessageId;
    Model::OutgoingPayload payload = Model::TargetMessagePayload{std::move(targetMessageId)};
    // The Claimed effect puts the id into _claimedMessageIds once the server has acknowledged, so
    // a refused or cancelled claim leaves the reward unmarked and can be tried again.
    co_await SendAcknowledgedAsync(std::move(type), std::move(payload),
                                   std::move(cancellationToken), texts, AckEffect::Claimed,
                                   std::move(target));
}

}  // namespace KestruneSocial::Chat::TeamChat
