#pragma once
#include <memory>
#include <string>
#include <unordered_set>

namespace KestruneSocial::Team {
class TeamMember;
}

namespace KestruneSocial::Chat::Model {

class ChatMessage;
class JoinRequestMessage;
struct MessageContentPayload;

// Turns the server's content payloads into the typed messages of a team channel, and pending
// join requests into synthetic join-request messages. Used by the team chat manager for its
// created, updated and history handlers and its join-request loaders. Stateless; main thread
// (it reads the run's wall clock).
class ChatMessageConverter final {
public:
    // None for a missing payload, an unknown "payload_type" (compared without regard to case),
    // or a missing member of "payload". A failure is logged under `channelId` and gives none.
    static std::shared_ptr<ChatMessage> Convert(const MessageContentPayload* payload,
                                                const std::string& channelId,
                                                const std::unordered_set<std::string>& helped,
                                                const std::unordered_set<std::string>& claimed);

    // A pending requester as a join-request message, id "join_request_<id>_<UTC ticks>".
    // `withPicture` also gives the sender record the requester's picture.
    static std::shared_ptr<JoinRequestMessage> FromJoinRequest(const Team::TeamMember& requester,
                                                               bool withPicture);
};

}  // namespace KestruneSocial::Chat::Model
