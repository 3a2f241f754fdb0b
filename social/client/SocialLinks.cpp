#include "social/client/SocialLinks.h"

namespace KestruneSocial {
namespace {

// Function-local so that a link made from another translation unit's static initialiser never
// runs before the table exists.
struct Table {
    SocialLinks::UpdatePlayerStatFn updatePlayerStat = nullptr;
    SocialLinks::StartFn startTeamChat = nullptr;
    SocialLinks::StartFn connectChat = nullptr;
};

Table& Links() {
    static Table table;
    return table;
}

}  // namespace

bool SocialLinks::LinkUpdatePlayerStat(UpdatePlayerStatFn fn) {
    Links().updatePlayerStat = fn;
    return true;
}

bool SocialLinks::LinkStartTeamChat(StartFn fn) {
    Links().startTeamChat = fn;
    return true;
}

bool SocialLinks::LinkConnectChat(StartFn fn) {
    Links().connectChat = fn;
    return true;
}

SocialLinks::UpdatePlayerStatFn SocialLinks::UpdatePlayerStat() {
    return Links().updatePlayerStat;
}
SocialLinks::StartFn SocialLinks::StartTeamChat() {
    return Links().startTeamChat;
}
SocialLinks::StartFn SocialLinks::ConnectChat() {
    return Links().connectChat;
}

}  // namespace KestruneSocial
