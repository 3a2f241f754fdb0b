#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The trash confirmation's yes: the dragged gear is thrown away.
// Bound to its control in scene data. Main thread only.
class RemoveGearButton : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<RemoveGearButton>& f) {}
};

}  // namespace Rotamint::UI
