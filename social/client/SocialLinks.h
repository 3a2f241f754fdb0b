#pragma once
#include <cstdint>
#include <string>

#include "engine/async/Task.h"
#include "social/client/StatOp.h"

namespace KestruneSocial {

// Calls from the social client into the layers built on top of it (the team service, the
// chat). Each layer links itself here when its translation unit is loaded; an unlinked call
// reports that the layer is missing. Wiring, not state: nothing per run is kept here.
// Main thread only.
class SocialLinks final {
public:
    using UpdatePlayerStatFn = Engine::Async::Task<void> (*)(std::string statMetaId,
                                                             Team::Model::Enum::StatOp op,
                                                             int64_t val);
    using StartFn = void (*)();

    static bool LinkUpdatePlayerStat(UpdatePlayerStatFn fn);
    // The team chat, started once the social client has its player.
    static bool LinkStartTeamChat(StartFn fn);
    // The bare chat connection, started instead when only the chat is switched on.
    static bool LinkConnectChat(StartFn fn);

    static UpdatePlayerStatFn UpdatePlayerStat();
    static StartFn StartTeamChat();
    static StartFn ConnectChat();
};

}  // namespace KestruneSocial
