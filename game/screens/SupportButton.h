#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// Opens the support link in the system's browser.
// Bound to its control in scene data. Main thread only.
class SupportButton : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<SupportButton>& f) {}
};

}  // namespace Rotamint::UI
