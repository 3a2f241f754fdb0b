#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// The debug overlay's figures. The frame-rate meter writes `fps`; the overlay shows it as
// "fps " with one decimal. Main thread only.
class DebugTexts final : public Engine::Component {
public:
    float fps = 0;

    static void Describe(Engine::Fields<DebugTexts>& f);
};

}  // namespace Rotamint::UI
