#pragma once
#include "engine/Math.h"

namespace Engine::UI {

// What a pointer handler is told: which finger, where it is now and where it went down.
struct PointerEvent {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
};

// Interfaces a component adds to hear touches on its object's controls. Down goes to the first
// object, from the touched control upward, that has a down handler; up goes to the object that
// took the down (or, lacking one, the click handler's object); click follows the up when the
// finger is lifted over the same click handler it went down on. Enter and exit follow the
// finger over controls while it is down, on the touched object and each object above it.
// Handlers run in phase 1 of the frame, right after input is sampled, on active and enabled
// components only.
class PointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEvent& event) = 0;

protected:
    virtual ~PointerDownHandler() = default;
};

class PointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEvent& event) = 0;

protected:
    virtual ~PointerUpHandler() = default;
};

class PointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEvent& event) = 0;

protected:
    virtual ~PointerClickHandler() = default;
};

class PointerEnterHandler {
public:
    virtual void OnPointerEnter(const PointerEvent& event) = 0;

protected:
    virtual ~PointerEnterHandler() = default;
};

class PointerExitHandler {
public:
    virtual void OnPointerExit(const PointerEvent& event) = 0;

protected:
    virtual ~PointerExitHandler() = default;
};

}  // namespace Engine::UI
