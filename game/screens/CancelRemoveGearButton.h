#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The trash confirmation's cancel: the dragged gear goes back.
// Bound to its control in scene data. Main thread only.
class CancelRemoveGearButton : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<CancelRemoveGearButton>& f) {}
};

}  // namespace Rotamint::UI
