#pragma once
#include <cstdint>
#include <string>

#include "sdk/services/BaseData.h"

namespace KestruneSocial::Model {

// The envelope of every social request: the SDK's common request record, filled from the SDK
// core's state with the current session's start as the session id, plus the time it was made
// ("request_id", Unix milliseconds). The server knows the player by it; no other credential
// travels in a body. Main thread only.
class SocialBaseData : public KestruneSDK::BaseData {
public:
    SocialBaseData();

    int64_t requestId = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit.Base(self);
        visit("request_id", self.requestId);
    }
};

// The body of a request that only needs to say who asks.
class PlayerRequest : public SocialBaseData {};

}  // namespace KestruneSocial::Model
