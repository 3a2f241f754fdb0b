#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

class EventSystem;

// Base of the visible interface controls (text, image): a colour and whether the control takes
// touches. A control takes a touch when it is active and enabled, a raycast target, under a
// screen canvas, not under a group that lets touches through, and its object's rectangle holds
// the point. Main thread only.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // Whether a touch at this screen point stops here.
    bool HitTest(Vector2 screenPoint) const;
    // The rectangle of the object's RectTransform; empty when it has none.
    Rect ScreenRect() const;

    static void Describe(Fields<Graphic>& f);

    ~Graphic() override;

protected:
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    EventSystem* listedIn = nullptr;
};

}  // namespace Engine::UI
