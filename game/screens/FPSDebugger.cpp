#include "game/screens/FPSDebugger.h"

#include <cmath>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "game/screens/DebugTexts.h"

namespace Rotamint {

void FPSDebugger::OnWake() {
    frameDeltaTimeArray.assign(FrameCount, 0.0f);
}

void FPSDebugger::OnUpdate() {
    UI::DebugTexts* texts = debugText.Get();
    if (!texts)
        return;
    frameDeltaTimeArray[static_cast<size_t>(lastFrameIndex)] = GetTime().DeltaTime();
    lastFrameIndex = (lastFrameIndex + 1) % FrameCount;
    float total = 0;
    for (float delta : frameDeltaTimeArray)
        total += delta;
    // Kept in single precision: a paused game (all times zero) reads as infinity, not as
    // an overflowed integer. nearbyint rounds halves to even in the default rounding mode.
    texts->fps = std::nearbyint(static_cast<float>(FrameCount) / total);
}

void FPSDebugger::Describe(Engine::Fields<FPSDebugger>& f) {
    f("debugText", &FPSDebugger::debugText);
}

ENGINE_REGISTER_COMPONENT(FPSDebugger, "FPSDebugger");

}  // namespace Rotamint
