/*
 * Answers, without sending any event, whether a control can be seen and whether a tap at its
 * centre would reach it. CheckPress tests the control's own state first, then raycasts through the
 * EventSystem and walks up from the graphic hit to the first receiver, which has to be the control
 * itself. Explain puts the verdict into words. PlainText stands apart from that path and strips
 * tags and surplus whitespace from a text.
 */
#include "engine/ui/Reach.h"

#include <cctype>

#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {
namespace {

bool IsHandler(const Component& c) {
    // Enter and exit handlers do not count, since hovering is no press.
    return dynamic_cast<const PointerDownHandler*>(&c) ||
           dynamic_cast<const PointerUpHandler*>(&c) ||
           dynamic_cast<const PointerClickHandler*>(&c);
}

// A text field takes a finger to be typed into; a slider here takes none (its value is set by
// code), so it is no receiver.
bool IsReceiver(const Component& c) {
    return IsHandler(c) || dynamic_cast<const InputField*>(&c);
}

bool Inside(const Object& object, const Object& root) {
    for (const Object* o = &object; o; o = o->Parent()) {
        if (o == &root)
            return true;
    }
    return false;
}

}  // namespace

const Canvas* Reach::CanvasOf(const Object& object) {
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    return canvas && canvas->IsActiveAndEnabled() ? canvas : nullptr;
}

bool Reach::OnScreenCanvas(const Object& object) {
    const Canvas* canvas = CanvasOf(object);
    return canvas && !canvas->worldSpace;
}

bool Reach::IsShown(const Object& object, Vector2 screenSize) {
    if (!object.ActiveInHierarchy() || !OnScreenCanvas(object))
        return false;
    if (CanvasGroup::CombinedAlpha(object) <= 0)
        return false;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect)
        return false;
    // Partly visible is enough: on a screen 1080 wide, x -50 with width 60 passes, while x 1080
    // does not.
    const Rect r = rect->ScreenRect();
    // A rectangle scaled to nothing, or wholly beside the screen, shows nothing.
    return r.width > 0 && r.height > 0 && r.x < screenSize.x && r.x + r.width > 0 &&
           r.y < screenSize.y && r.y + r.height > 0;
}

bool Reach::HasReceiver(const Object& object) {
    for (const auto& c : object.Components()) {
        if (IsReceiver(*c))
            return true;
    }
    return false;
}

bool Reach::Answers(const Object& object) {
    for (const auto& c : object.Components()) {
        if (!IsReceiver(*c))
            continue;
        const auto* selectable = dynamic_cast<const Selectable*>(c.get());
        // A selectable is asked whether it can be operated; another handler need only be active
        // and enabled. One component that answers is enough.
        if (selectable ? selectable->CanOperate() : c->IsActiveAndEnabled())
            return true;
    }
    return false;
}

const Object* Reach::ReceiverAbove(const Object* hit) {
    for (const Object* o = hit; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            // Whether a selectable can be operated is not asked: an active receiver that refuses
            // presses still stops the walk, much as FindHandler in EventSystem.cpp stops at it,
            // instead of passing the press to an object above.
            if (IsReceiver(*c) && c->IsActiveAndEnabled())
                return o;
        }
    }
    return nullptr;
}

Reach::Press Reach::CheckPress(const EventSystem& events, const Object& control,
                               Vector2 screenSize) {
    Press press;
    const RectTransform* rect = control.GetComponent<RectTransform>();
    if (rect)
        press.point = rect->ScreenRect().Center();
    // The order decides which reason is given when several hold: an inactive control lying off the
    // screen is reported as inactive.
    if (!control.ActiveInHierarchy()) {
        press.verdict = Press::Verdict::Inactive;
    } else if (!HasReceiver(control) || !rect) {
        press.verdict = Press::Verdict::NoReceiver;
    } else if (!Answers(control)) {
        press.verdict = Press::Verdict::NotInteractable;
    } else if (press.point.x < 0 || press.point.x > screenSize.x || press.point.y < 0 ||
               press.point.y > screenSize.y) {
        press.verdict = Press::Verdict::OffScreen;
    } else if (const Graphic* hit = events.Raycast(press.point); !hit) {
        // Nothing of the control takes a touch at its centre (no raycast target there).
        press.verdict = Press::Verdict::NoReceiver;
    } else {
        const Object& hitObject = hit->GetObject();
        const Object* receiver = ReceiverAbove(&hitObject);
        if (receiver != &control) {
            // For a popup's image lying over the control, cover is that image. For a close button
            // in the middle of the pressed panel, it is the close button, even when the graphic
            // hit was a label inside that button.
            press.verdict = Press::Verdict::Covered;
            // A control of its own inside this one takes the press before it bubbles up.
            press.cover = Inside(hitObject, control) && receiver ? receiver : &hitObject;
        }
    }
    return press;
}

std::string Reach::Explain(const Press& press) {
    switch (press.verdict) {
        case Press::Verdict::Ok:
            return {};
        case Press::Verdict::Inactive:
            return "is inactive";
        case Press::Verdict::NotInteractable:
            return "is not interactable";
        case Press::Verdict::Covered:
            return "is covered by " + (press.cover ? press.cover->Path() : std::string("?"));
        case Press::Verdict::NoReceiver:
            return "has no pointer receiver";
        case Press::Verdict::OffScreen:
            return "is off the screen";
    }
    return {};
}

std::string Reach::PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto space = [&out] {
        // Runs of whitespace shrink to one space and leading ones vanish, because nothing is added
        // to a text that is empty or already ends in a space.
        if (!out.empty() && out.back() != ' ')
            out += ' ';
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            // A tag opens with a letter or a slash and closes before the next '<'; anything
            // else is a plain '<' ("1 < 2").
            size_t close = text.find('>', i + 1);
            size_t reopen = text.find('<', i + 1);
            // Bytes of UTF-8 text can be negative as char, which isalpha does not accept, hence
            // the cast.
            const bool tagStart =
                i + 1 < text.size() &&
                (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/');
            // With no later '<', reopen is npos, the largest value, so the comparison still holds.
            // A '<' that no '>' follows is kept as text.
            if (tagStart && close != std::string_view::npos && close < reopen) {
                // The loop's own increment then steps past the '>'. A tag leaves no space behind,
                // so words parted by a tag alone are joined.
                i = close;
                continue;
            }
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space();
            continue;
        }
        out += c;
    }
    // At most one space can stand at the end, so a single pop is enough.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}  // namespace Engine::UI
