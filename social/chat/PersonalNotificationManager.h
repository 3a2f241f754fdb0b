#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/Task.h"

namespace KestruneSocial::Chat::Model {
struct MessageCreatedEventArgs;
}

namespace KestruneSocial::Chat::Core {

class ChatClient;

// Listens on the player's own chat channel ("player_" + social id) for being kicked from the
// team or accepted into one, and raises the team service's events for them; keeps the channel
// joined across lost and regained connections. Started by the team chat's entry; one instance
// per run, kept in the run context. Main thread only.
class PersonalNotificationManager final {
public:
    // Makes sure an instance exists for the current player and has tried to join its channel;
    // an instance made for another social id is disposed first.
    static Engine::Async::Task<void> InitializeAsync();
    static void Dispose();

    // The instance's channel, or empty without one; for callers that show the state.
    static std::string PersonalChannelId();
    static bool IsInitialized();

private:
    struct Slot;
    static Slot& Statics();

    explicit PersonalNotificationManager(std::string socialId);
    Engine::Async::Task<void> ConnectToPersonalChannel();
    void HandleConnectionStatusChanged(bool connected);
    void HandlePersonalMessage(const Model::MessageCreatedEventArgs& e);
    void Subscribe(const std::shared_ptr<PersonalNotificationManager>& self);
    void Unsubscribe();

    std::string _personalChannelId;
    std::string _socialId;
    bool _isInitialized = false;
    bool _isConnecting = false;

    std::weak_ptr<ChatClient> client;
    uint64_t messageSubscription = 0;
    uint64_t statusSubscription = 0;
};

}  // namespace KestruneSocial::Chat::Core
