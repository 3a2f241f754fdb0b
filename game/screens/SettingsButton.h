#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The settings panel's HUD button: a press toggles the panel.
// Bound to its control in scene data. Main thread only.
class SettingsButton : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<SettingsButton>& f) {}
};

}  // namespace Rotamint::UI
