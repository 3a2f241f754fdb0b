#pragma once
#include "engine/Operations.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

// A pressable control. Click listeners run in the order they were added, after the calls bound
// in data; a press is refused while the button is not interactable (itself or through a canvas
// group above it) or not active and enabled. A touch lifted over the button presses it.
class Button : public Selectable, public PointerClickHandler {
public:
    BoundEvent onClick;

    // Presses the button; false (and no listener runs) when it refuses.
    bool Click();
    bool CanClick() const { return CanOperate(); }

    void OnPointerClick(const PointerEvent&) override { Click(); }

    static void Describe(Fields<Button>& f);
};

}  // namespace Engine::UI
