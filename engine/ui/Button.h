#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {

// A pressable control. Click listeners run in the order they were added; a press is refused
// while the button is not interactable or not active and enabled.
class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;

    // Presses the button; false (and no listener runs) when it refuses.
    bool Click();
    bool CanClick() const { return interactable && IsActiveAndEnabled(); }

    static void Describe(Fields<Button>& f);
};

}  // namespace Engine::UI
