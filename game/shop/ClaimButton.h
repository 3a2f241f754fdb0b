#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint {

// The upgrade menu's claim control: a press hides the menu at once and lets the board take
// touches again. Main thread only.
class ClaimButton final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<ClaimButton>& f) { (void)f; }
};

}  // namespace Rotamint
