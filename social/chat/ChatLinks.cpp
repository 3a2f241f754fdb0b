// Links the chat into the social client, which starts it once it has its player.
#include "social/chat/KestruneChat.h"
#include "social/chat/TeamChatManager.h"
#include "social/client/SocialLinks.h"

namespace KestruneSocial::Chat {
namespace {

void ConnectChat() {
    static_cast<void>(Core::KestruneChat::ConnectAsync());
}

void StartTeamChat() {
    static_cast<void>(TeamChat::TeamChatManager::GetCurrentTeamChatAsync());
}

[[maybe_unused]] const bool Linked = SocialLinks::LinkConnectChat(&ConnectChat);
[[maybe_unused]] const bool LinkedTeamChat = SocialLinks::LinkStartTeamChat(&StartTeamChat);

}  // namespace
}  // namespace KestruneSocial::Chat
