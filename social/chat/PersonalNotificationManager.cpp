/*
 * Keeps the current player joined to a personal chat channel and turns two message types arriving
 * there into team service events. InitializeAsync makes the instance, subscribes it, stores it in
 * the runtime's static slot and then sends the connect message. The slot must be filled before
 * connecting, since the connect routine gives up on an instance that is not the stored one. After
 * that the status event drives it: a lost connection clears _isInitialized, and a regained one
 * sends connect again while that flag is down.
 */
#include "social/chat/PersonalNotificationManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <utility>

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"
#include "social/chat/ChatClient.h"
#include "social/chat/ChatEventArgs.h"
#include "social/chat/KestruneChat.h"
#include "social/client/Social.h"
#include "social/team/TeamService.h"

namespace KestruneSocial::Chat::Core {
using Engine::Async::Task;
using KestruneSDK::KestruneLog;

namespace {
constexpr std::string_view Tag = "PersonalNotificationManager";
}

struct PersonalNotificationManager::Slot {
    std::shared_ptr<PersonalNotificationManager> _instance;
};

PersonalNotificationManager::Slot& PersonalNotificationManager::Statics() {
    return Engine::Runtime::Get().Statics<Slot>();
}

std::string PersonalNotificationManager::PersonalChannelId() {
    const auto& instance = Statics()._instance;
    return instance ? instance->_personalChannelId : std::string();
}

bool PersonalNotificationManager::IsInitialized() {
    const auto& instance = Statics()._instance;
    return instance && instance->_isInitialized;
}

// The channel id is built from socialId before the move empties it. This relies on
// _personalChannelId being declared before _socialId, as members are initialised in declaration
// order. For the social id "77" the channel is "player_77".
PersonalNotificationManager::PersonalNotificationManager(std::string socialId)
    : _personalChannelId("player_" + socialId), _socialId(std::move(socialId)) {}

// The handlers hold weak references, so a subscription does not keep the instance alive, and an
// event arriving after its end does nothing. The lock also holds the instance for the length of
// the call.
void PersonalNotificationManager::Subscribe(
    const std::shared_ptr<PersonalNotificationManager>& self) {
    std::weak_ptr<PersonalNotificationManager> weak = self;
    if (std::shared_ptr<ChatClient> chat = KestruneChat::Client()) {
        client = chat;
        messageSubscription =
            chat->MessageCreated.Subscribe([weak](const Model::MessageCreatedEventArgs& e) {
                if (auto instance = weak.lock())
                    instance->HandlePersonalMessage(e);
            });
    }
    statusSubscription =
        KestruneChat::OnConnectionStatusChanged().Subscribe([weak](bool connected) {
            if (auto instance = weak.lock())
                instance->HandleConnectionStatusChanged(connected);
        });
}

// Zero stands for no subscription, so calling this twice does nothing the second time.
void PersonalNotificationManager::Unsubscribe() {
    if (std::shared_ptr<ChatClient> chat = client.lock(); chat && messageSubscription)
        chat->MessageCreated.Unsubscribe(messageSubscription);
    messageSubscription = 0;
    if (statusSubscription)
        KestruneChat::OnConnectionStatusChanged().Unsubscribe(statusSubscription);
    statusSubscription = 0;
}

Task<void> PersonalNotificationManager::InitializeAsync() {
    const KestruneSocial::Model::Player player = Social::Instance().GetPlayer();
    if (!player.HasSocialId()) {
        KestruneLog::Log(Tag, "No social ID available");
        co_return;
    }
    const std::string socialId = *player.socialId;
    Slot& slot = Statics();
    // A change of player replaces the instance. For the same social id the existing one is kept,
    // and no new connect is sent from here.
    if (slot._instance && slot._instance->_socialId != socialId)
        Dispose();
    if (slot._instance)
        co_return;
    std::shared_ptr<PersonalNotificationManager> instance(
        new PersonalNotificationManager(socialId));
    instance->Subscribe(instance);
    KestruneLog::Log(Tag, "Created for user: " + socialId);
    slot._instance = instance;
    co_await instance->ConnectToPersonalChannel();
}

Task<void> PersonalNotificationManager::ConnectToPersonalChannel() {
    if (_isConnecting)
        co_return;
    // The instance may be disposed while the send waits: keep it alive until the routine ends.
    std::shared_ptr<PersonalNotificationManager> self = Statics()._instance;
    if (self.get() != this)
        co_return;
    // Set until the routine ends, so a reconnect event during the wait does not send a second
    // connect. An exception is carried out of the try in failure, so the flag is cleared on that
    // path too.
    _isConnecting = true;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ChatClient> chat = KestruneChat::Client();
        if (!chat || KestruneChat::ConnectionState() != Interface::WebSocketState::Open) {
            KestruneLog::Log(Tag, "KestruneChat not connected, will retry on connection");
            _isInitialized = false;
        } else {
            std::string channel = _personalChannelId;
            std::string type = "connect";
            std::optional<Model::OutgoingPayload> payload = Model::ConnectPayload{};
            co_await chat->SendMessageAsync(std::move(channel), std::move(type), std::move(payload),
                                            false);
            _isInitialized = true;
            KestruneLog::Log(Tag, "Connected to personal channel: " + _personalChannelId);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _isInitialized = false;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            KestruneLog::LogError(Tag, std::string("Failed to connect: ") + e.what(), false);
        } catch (...) {
            KestruneLog::LogError(Tag, "Failed to connect: unknown error", false);
        }
    }
    _isConnecting = false;
}

void PersonalNotificationManager::HandleConnectionStatusChanged(bool connected) {
    if (!connected) {
        _isInitialized = false;
        KestruneLog::Log(Tag, "KestruneChat disconnected");
        return;
    }
    if (_isInitialized)
        return;
    KestruneLog::Log(Tag, "KestruneChat reconnected, reconnecting personal channel");
    // The task is not awaited: the routine catches and logs a failed send itself, so there is no
    // result for this handler to deal with.
    static_cast<void>(ConnectToPersonalChannel());
}

void PersonalNotificationManager::HandlePersonalMessage(const Model::MessageCreatedEventArgs& e) {
    if (e.ChannelId != _personalChannelId)
        return;
    // Lowercased so that "KICK" and "kick" both match. The unsigned char parameter keeps bytes
    // above 127 from reaching tolower as negative values, which would be undefined.
    std::string type = e.Message.PayloadType;
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (type == "kick") {
        KestruneLog::Log(Tag, "Received kick notification");
        // The team chat disposes itself on this before anyone hears of the kick.
        Team::TeamService::TriggerDispose();
        Team::TeamService::TriggerPlayerKicked();
    } else if (type == "join_accept") {
        KestruneLog::Log(Tag, "Received join_accept notification");
        Team::TeamService::TriggerTeamJoined();
    }
}

void PersonalNotificationManager::Dispose() {
    Slot& slot = Statics();
    if (!slot._instance)
        return;
    // The slot is emptied before unsubscribing, so the static getters already report no instance,
    // while old keeps the object alive for the remaining steps.
    std::shared_ptr<PersonalNotificationManager> old = std::move(slot._instance);
    slot._instance.reset();
    old->Unsubscribe();
    old->_isInitialized = false;
    KestruneLog::Log(Tag, "Disposed");
}

}  // namespace KestruneSocial::Chat::Core
