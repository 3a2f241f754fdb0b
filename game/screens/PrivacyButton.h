#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// Opens the publisher SDK's privacy and settings view.
// Bound to its control in scene data. Main thread only.
class PrivacyButton : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<PrivacyButton>& f) {}
};

}  // namespace Rotamint::UI
