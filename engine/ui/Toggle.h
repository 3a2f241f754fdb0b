#pragma once
#include "engine/Event.h"
#include "engine/Operations.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

// An on/off switch (the settings' sound and vibration). A press flips it when it could be
// operated; a change of value tells the listeners. Main thread only.
class Toggle : public Selectable, public PointerClickHandler {
public:
    bool isOn = false;
    Event<bool> onValueChanged;
    // Calls bound in scene data ("onValueChanged"), run before the code listeners.
    BoundEvent onValueChangedCalls;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn = value; }
    // Flips the switch as a press would; false when the toggle refuses.
    bool Click();

    void OnPointerClick(const PointerEvent&) override { Click(); }

    static void Describe(Fields<Toggle>& f);
};

}  // namespace Engine::UI
