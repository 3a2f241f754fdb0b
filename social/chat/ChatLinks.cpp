// Links the chat into the social client, which starts it once it has its player.
#include "social/chat/KestruneChat.h"
#include "social/client/SocialLinks.h"

namespace KestruneSocial::Chat {
namespace {

void ConnectChat() {
    static_cast<void>(Core::KestruneChat::ConnectAsync());
}

[[maybe_unused]] const bool Linked = SocialLinks::LinkConnectChat(&ConnectChat);

}  // namespace
}  // namespace KestruneSocial::Chat
