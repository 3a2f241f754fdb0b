#pragma once
#include "sdk/services/KestruneEnvironment.h"

namespace KestruneSocial {

// The configuration an embedding application hands to Social::Init: which environment's
// endpoints the client uses. Plain value.
struct SocialConfig {
    explicit SocialConfig(KestruneSDK::KestruneEnvironment environment)
        : kestruneEnvironment(environment) {}

    KestruneSDK::KestruneEnvironment kestruneEnvironment;
};

}  // namespace KestruneSocial
