#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

// Touch, pointer and key input, fed by a script (or a test) and sampled at the start of each
// frame. A finger put down shows as Began for one frame, then Stationary until it moves (Moved)
// or is lifted (Ended, for one frame). The primary pointer follows finger 0, as a mouse would.
// With the engine's multi-touch setting off (the game's single touch), a finger put down while
// another is down is not seen at all. Screen coordinates are pixels from the bottom-left corner.
// Main thread only.
class Input final : public FrameModule {
public:
    // ---- Feeding (harness side): events take effect at the next frame's sampling ----------
    void Press(Vector2 position, int fingerId = 0);
    void Move(Vector2 position, int fingerId = 0);
    void Release(Vector2 position, int fingerId = 0);
    void Cancel(int fingerId = 0);
    // Keys by name ("a", "space"); same one-change-per-frame rule as fingers.
    void PressKey(std::string key);
    void ReleaseKey(std::string key);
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
    bool GetKeyDown(std::string_view key) const { return Contains(keysDown, key); }
    bool GetKeyUp(std::string_view key) const { return Contains(keysUp, key); }
    bool GetKey(std::string_view key) const { return Contains(keysHeld, key); }

    // Whether the finger (or, for -1, the primary pointer) is over an active user-interface
    // control that takes touches; false for a finger that is not touching (the frame it is
    // lifted still counts) and when no interface layer answers. Asked at call time, so it sees
    // controls shown or hidden this frame.
    bool IsPointerOverUI(int fingerId = -1) const;
    // Installed by the interface layer: whether a screen point hits one of its controls.
    void SetUiHitTest(std::function<bool(Vector2)> test) { uiHitTest = std::move(test); }

    // ---- Why a press did nothing (game side) ---------------------------------------------
    // The game names why it lets the press under way go where it drops it: as a tap ("a menu
    // is open") or as the drag of a piece ("no gear there", "locked slot"), so that the run
    // script can tell a player why a tap or a drag changed nothing. The latest reason of each
    // stands until it is taken; nothing in the game reads them.
    enum class Gesture { Tap, Drag };
    void NoteIgnored(Gesture gesture, std::string reason) {
        ignored[static_cast<size_t>(gesture)] = std::move(reason);
    }
    std::string TakeIgnored(Gesture gesture) {
        return std::exchange(ignored[static_cast<size_t>(gesture)], {});
    }

    void SampleInput(Runtime&) override;

    // The run context's input module (made on first use).
    static Input& Of(Runtime& runtime);

private:
    struct Event {
        enum Kind { Down, MoveTo, Up, CancelTouch } kind;
        int fingerId;
        Vector2 position;
    };
    struct KeyEvent {
        std::string key;
        bool down;
    };
    static bool Contains(const std::vector<std::string>& keys, std::string_view key);
    void SampleKeys();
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
    std::vector<KeyEvent> queuedKeys;
    std::vector<std::string> keysDown, keysUp, keysHeld;
    std::function<bool(Vector2)> uiHitTest;
    std::string ignored[2];  // by Gesture
};

}  // namespace Engine
