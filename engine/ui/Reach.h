#pragma once
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace Engine {
class Object;
}  // namespace Engine

namespace Engine::UI {

class Canvas;
class EventSystem;

// What a player's eye and finger reach on the interface: whether a control is shown, whether a
// press on it would be heard and what takes the touch in its place. The run script's `click`,
// `buttons` and `screen` ask these so that they see what a player sees; the game never does.
// Main thread only.
class Reach final {
public:
    // The nearest active, enabled canvas at or above the object; null when there is none.
    static const Canvas* CanvasOf(const Object& object);
    // Under a screen canvas (one that takes touches), not a world canvas.
    static bool OnScreenCanvas(const Object& object);

    // Seen by a player: active in the hierarchy, on an active screen canvas, every canvas
    // group above it above alpha 0, not scaled to nothing, and its rectangle overlapping the
    // screen of that size.
    static bool IsShown(const Object& object, Vector2 screenSize);

    // A component on the object hears pointer down, up or click, or is a text field.
    static bool HasReceiver(const Object& object);
    // Whether a receiver on it would answer a finger now: an active, enabled handler, or, for
    // a selectable control (button, toggle, text field), one that can be operated.
    static bool Answers(const Object& object);
    // The object that hears a touch landing on `hit`: the first one from it upward that has a
    // receiver, as the event system bubbles a press; null when none does.
    static const Object* ReceiverAbove(const Object* hit);

    struct Press {
        enum class Verdict { Ok, Inactive, NotInteractable, Covered, NoReceiver, OffScreen };
        Verdict verdict = Verdict::Ok;
        Vector2 point;                  // the centre of the control's rectangle
        const Object* cover = nullptr;  // Covered: what takes the touch there
    };
    // What a finger put down on the centre of the control's rectangle would reach. The
    // control must be on a screen canvas.
    static Press CheckPress(const EventSystem& events, const Object& control, Vector2 screenSize);
    // "is inactive", "is covered by HUD/Panel" and so on; empty for Ok.
    static std::string Explain(const Press& press);

    // A text as a player reads it: rich-text tags ("<rotate=60>", "<sprite=0>", "</b>") left
    // out, line breaks and the runs of spaces they leave made one space, no space at either end.
    static std::string PlainText(std::string_view text);
};

}  // namespace Engine::UI
