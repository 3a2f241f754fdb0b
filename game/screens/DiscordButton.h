#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// Opens the community invitation link in the system's browser.
// Bound to its control in scene data. Main thread only.
class DiscordButton : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<DiscordButton>& f) {}
};

}  // namespace Rotamint::UI
