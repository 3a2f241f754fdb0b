#pragma once
#include "platform/HapticFeedback.h"

namespace Platform {

// The shipped stand-in: vibrates nothing and counts what it was asked for.
class HeadlessHapticFeedback final : public HapticFeedback {
public:
    void TriggerLightImpact() override { ++lightImpacts; }

    int lightImpacts = 0;
};

}  // namespace Platform
