#pragma once
#include "engine/Component.h"

namespace Engine::UI {

class EventSystem;

// The root of an interface tree. A screen canvas covers the screen: it keeps its object at the
// screen's centre with scale one and, when it has one, its rectangle at the screen's size, so
// world positions below it are screen points. Canvases of a higher sorting order lie on top.
// A world canvas is drawn in the scene and takes no touches. Main thread only.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool worldSpace = false;

    // Places the canvas over a screen of this size (the interface layer calls it each frame).
    void FitScreen(int width, int height);

    static void Describe(Fields<Canvas>& f);

    ~Canvas() override;

protected:
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    EventSystem* listedIn = nullptr;
};

}  // namespace Engine::UI
