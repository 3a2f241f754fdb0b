#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Event.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "social/chat/ChatPayloads.h"

namespace KestruneSocial::Chat::Model {
class ChatMessage;
struct MessageContentPayload;
struct ConnectionStatusEventArgs;
struct ErrorEventArgs;
struct RequestDeniedEventArgs;
struct MessageCreatedEventArgs;
struct MessageUpdatedEventArgs;
struct MessageDeletedEventArgs;
}  // namespace KestruneSocial::Chat::Model

namespace KestruneSocial::Team {
class Team;
}

namespace KestruneSocial::Chat::Core {
class ChatClient;
}

namespace KestruneSocial::Chat::TeamChat {

// The client side of one team's chat channel ("team_" + team id): turns the chat protocol's
// events into a list of typed messages and raises them for a chat view, raises the team
// service's member events, merges pending join requests in for leaders and co-leaders, pages
// history and sends text, help requests, helps, reward grants and claims. At most one is current
// per run (GetCurrentTeamChatAsync); the team service's dispose event ends it. Main thread only.
class TeamChatManager final : public std::enable_shared_from_this<TeamChatManager> {
public:
    using MessagePtr = std::shared_ptr<Model::ChatMessage>;

    static constexpr double HistoryTimeoutSeconds = 10;

    // The manager for the player's team, connecting the chat and the personal channel first;
    // none when the player has no team or anything failed (logged). Calls made while one runs
    // wait for it, a frame at a time.
    static Engine::Async::Task<std::shared_ptr<TeamChatManager>> GetCurrentTeamChatAsync();

    // The channel's messages from the server (join requests left out) followed by the pending
    // join requests for a leader or co-leader. Empty while not connected or while another load
    // runs; cancelled when no answer comes within HistoryTimeoutSeconds of game time.
    Engine::Async::Task<std::vector<MessagePtr>> GetHistoryAsync(
        int32_t limit = 100, std::string fromMessageId = "",
        Engine::Async::CancellationToken cancellationToken = {});
    Engine::Async::Task<void> SendTextMessageAsync(
        std::optional<std::string> text, Engine::Async::CancellationToken cancellationToken = {});
    Engine::Async::Task<void> RequestHelpAsync(
        int32_t requested, Engine::Async::CancellationToken cancellationToken = {});
    Engine::Async::Task<void> GrantRewardAsync(
        int32_t maxReceiver, std::string rewardId,
        Engine::Async::CancellationToken cancellationToken = {});
    Engine::Async::Task<void> SendHelpAsync(
        std::optional<std::string> targetMessageId,
        Engine::Async::CancellationToken cancellationToken = {});
    Engine::Async::Task<void> ClaimRewardAsync(
        std::optional<std::string> targetMessageId,
        Engine::Async::CancellationToken cancellationToken = {});

    Engine::Event<const MessagePtr&> OnNewMessage;
    Engine::Event<const MessagePtr&> OnMessageUpdate;
    Engine::Event<const MessagePtr&> OnMessageDelete;
    Engine::Event<bool> OnChatAvailableStatusChanged;
    Engine::Event<const std::string&, const std::string&> OnChatError;  // title, message

    const std::string& TeamId() const { return _teamId; }
    const std::string& ChannelId() const { return _channelId; }
    bool IsInitialized() const { return _isInitialized; }

    TeamChatManager(const TeamChatManager&) = delete;
    TeamChatManager& operator=(const TeamChatManager&) = delete;

private:
    struct Statics;
    struct Subscriptions {
        uint64_t status = 0, error = 0, denied = 0, created = 0, updated = 0, deleted = 0;
        uint64_t chatStatus = 0, teamDispose = 0;
    };
    struct SendTexts {
        const char* input;
        const char* missingAck;
        const char* cancel;
        const char* failure;
    };

    explicit TeamChatManager(std::string teamId);
    static Statics& State();
    static Engine::Async::Task<std::shared_ptr<TeamChatManager>> GetTeamChatAsync(
        std::string teamId);
    void Subscribe();
    void Unsubscribe();
    void Dispose();

    Engine::Async::Task<void> InitializeChannelAsync();
    void HandleKestruneChatConnectionStatus(bool connected);
    void HandleConnectionStatusChanged(const Model::ConnectionStatusEventArgs& e);
    void HandleChatClientError(const Model::ErrorEventArgs& e);
    void HandleRequestDenied(const Model::RequestDeniedEventArgs& e);
    void HandleMessageCreated(const Model::MessageCreatedEventArgs& e);
    void HandleMessageUpdated(const Model::MessageUpdatedEventArgs& e);
    void HandleMessageDeleted(const Model::MessageDeletedEventArgs& e);

    MessagePtr ConvertPayloadToChatMessage(const Model::MessageContentPayload* payload) const;
    MessagePtr Find(const std::string& id) const;
    void SortJoinRequests();
    bool IsLeaderOrCoLeader(const Team::Team& team) const;
    Engine::Async::Task<std::vector<MessagePtr>> GetJoinRequestsInParallel();
    void RefreshJoinRequests();
    Engine::Async::Task<void> RefreshJoinRequestsAsync();
    bool CanSend();
    enum class AckEffect { None, Helped, Claimed };
    // One acknowledged send of the five operations, with its texts and its local effect.
    Engine::Async::Task<void> SendAcknowledgedAsync(std::string type,
                                                    Model::OutgoingPayload payload,
                                                    Engine::Async::CancellationToken token,
                                                    SendTexts texts, AckEffect effect,
                                                    std::string target);
    void RaiseError(const std::string& title, const std::string& message);

    std::string _teamId;
    std::string _socialId;
    std::string _channelId;
    std::string _chatContextKey;
    std::vector<MessagePtr> _messages;
    std::unordered_set<std::string> _helpedMessageIds;
    std::unordered_set<std::string> _claimedMessageIds;
    bool _isInitialized = false;
    bool _isLoadingHistory = false;
    bool _isInitializingChannel = false;

    std::shared_ptr<Core::ChatClient> client;
    Subscriptions subscriptions;
};

}  // namespace KestruneSocial::Chat::TeamChat
