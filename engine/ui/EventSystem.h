#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {
class Input;
class Object;
}  // namespace Engine

namespace Engine::UI {

class Canvas;
class Graphic;

// The interface layer's part of the frame: it keeps every live control and canvas, answers
// which control a screen point hits, and, right after input is sampled (phase 1), fits screen
// canvases to the screen and turns each finger's phases into pointer events (see
// PointerHandlers.h). The topmost control wins: higher canvas sorting order first, then the one
// later in the hierarchy. Made on first use, after the input module. Main thread only.
class EventSystem final : public FrameModule {
public:
    static EventSystem& Of(Runtime& runtime);

    // The topmost control taking a touch at the point, or null.
    Graphic* Raycast(Vector2 screenPoint) const;
    bool IsPointerOverUI(Vector2 screenPoint) const { return Raycast(screenPoint) != nullptr; }

    void SampleInput(Runtime& runtime) override;

    // How many presses a down or click handler has heard so far: the run script compares it
    // around a tap to tell a press some control took from one that fell through.
    uint64_t HeardPresses() const { return heardPresses; }

    // Used by the controls themselves.
    void Add(Graphic& graphic) { graphics.push_back(&graphic); }
    void Remove(Graphic& graphic);
    void Add(Canvas& canvas) { canvases.push_back(&canvas); }
    void Remove(Canvas& canvas);

private:
    struct PointerState {
        Ref<Object> press;  // took the down, hears the up
        Ref<Object> click;  // the click handler the finger went down on
        Vector2 pressPosition;
        std::vector<Ref<Object>> hovered;  // touched object first, then its parents
    };

    void Dispatch(int fingerId, int phase, Vector2 position);
    void Hover(PointerState& state, Object* target, const PointerEvent& event);

    Input* input = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> fitting;  // the snapshot of `canvases` being fitted, kept for its room
    std::unordered_map<int, PointerState> pointers;
    uint64_t heardPresses = 0;
};

}  // namespace Engine::UI
