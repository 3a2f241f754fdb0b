#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint {

// The upgrade menu's close control: a press toggles the menu shut. Main thread only.
class UpgradeMenuCloseButton final : public Engine::Component,
                                     public Engine::UI::PointerDownHandler {
public:
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<UpgradeMenuCloseButton>& f) { (void)f; }
};

}  // namespace Rotamint
