#pragma once
#include "engine/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

// A value between a minimum and a maximum, shown as a bar (the loading bar, the speed bar, the
// missions' totals). Values are clamped to the range, and rounded when the slider takes whole
// numbers only; a change tells the listeners. Main thread only.
class Slider : public Selectable, public PointerDownHandler, public PointerUpHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    Event<float> onValueChanged;

    float Value() const { return value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value = Constrain(v); }
    // Where the value lies in the range, 0 to 1 (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    // The finger sets the value where it goes down and where it is lifted, along the
    // slider's width from its left edge; a slider that cannot be operated ignores it.
    void OnPointerDown(const PointerEvent& event) override { Follow(event.position); }
    void OnPointerUp(const PointerEvent& event) override { Follow(event.position); }

    static void Describe(Fields<Slider>& f);

private:
    float Constrain(float v) const;
    void Follow(Vector2 screenPoint);
};

}  // namespace Engine::UI
