#pragma once
#include <memory>

namespace Platform {

// The device's haptic feedback as the game uses it: one light impact. The run context holds
// one facility (the headless one unless a test installs another). Main thread only.
class HapticFeedback {
public:
    virtual ~HapticFeedback() = default;
    virtual void TriggerLightImpact() = 0;

    // The current run context's facility, made on first use.
    static HapticFeedback& Instance();
    static void Install(std::unique_ptr<HapticFeedback> facility);
};

}  // namespace Platform
