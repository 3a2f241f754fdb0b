#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// The debug overlay's root: it hides itself unless the remote debug switch is on. Main thread.
class DebugUI : public Engine::Component {
public:
    static void Describe(Engine::Fields<DebugUI>& f) {}

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
