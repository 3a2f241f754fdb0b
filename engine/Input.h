#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/Runtime.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Touch and pointer input, fed by a script (or a test) and sampled at the start of each frame.
// A finger put down shows as Began for one frame, then Stationary until it moves (Moved) or is
// lifted (Ended, for one frame). The primary pointer follows finger 0, as a mouse would.
// Screen coordinates are pixels from the bottom-left corner.
class Input final : public FrameModule {
public:
    // ---- Feeding (harness side): events take effect at the next frame's sampling ----------
    void Press(Vector2 position, int fingerId = 0);
    void Move(Vector2 position, int fingerId = 0);
    void Release(Vector2 position, int fingerId = 0);
    void Cancel(int fingerId = 0);
    void SetScreenSize(int width, int height) {
        screenWidth = width;
        screenHeight = height;
    }

    // ---- Reading (game side) --------------------------------------------------------------
    int TouchCount() const { return static_cast<int>(touches.size()); }
    const Touch& GetTouch(int index) const { return touches[static_cast<size_t>(index)]; }
    bool GetMouseButtonDown(int button) const { return button == 0 && pointerDown; }
    bool GetMouseButtonUp(int button) const { return button == 0 && pointerUp; }
    bool GetMouseButton(int button) const { return button == 0 && pointerHeld; }
    Vector2 MousePosition() const { return pointerPosition; }
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    // When off (the game's single-touch setting), only the first finger down is seen.
    bool multiTouchEnabled = true;

    void SampleInput(Runtime&) override;

    // The run context's input module (made on first use).
    static Input& Of(Runtime& runtime);

private:
    struct Event {
        enum Kind { Down, MoveTo, Up, CancelTouch } kind;
        int fingerId;
        Vector2 position;
    };
    struct Finger {
        int id;
        Vector2 position;
        Vector2 lastPosition;
        TouchPhase phase;
        bool moved;
    };
    std::vector<Event> queued;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    bool pointerDown = false, pointerUp = false, pointerHeld = false;
    Vector2 pointerPosition;
    int screenWidth = 1080, screenHeight = 1920;
};

}  // namespace Engine
