#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

namespace UI {
class DebugTexts;
}

// The debug overlay's frame-rate meter: the mean rate over the last 50 frame times, rounded to
// a whole number (halves to even). Slots not yet filled count as zero, so it reads high for
// the first 50 frames. Main thread only.
class FPSDebugger final : public Engine::Component {
public:
    static constexpr int32_t FrameCount = 50;

    std::vector<float> frameDeltaTimeArray;  // made at wake
    int32_t lastFrameIndex = 0;
    Engine::Ref<UI::DebugTexts> debugText;

    static void Describe(Engine::Fields<FPSDebugger>& f);

protected:
    void OnWake() override;
    void OnUpdate() override;
};

}  // namespace Rotamint
