#pragma once
#include "platform/Adapter.h"

namespace Platform {

// The push-notification SDK as the publisher SDK core holds it: asked once for the player's
// permission to show notifications, before the game's first scene opens. Main thread only.
class PushNotificationAdapter : public Adapter {
public:
    virtual void RequestNotificationPermission() = 0;
};

}  // namespace Platform
