#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine::UI {

// An axis-aligned rectangle in screen pixels (from the bottom-left corner).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    // Edges included; an empty rectangle contains nothing.
    bool Contains(Vector2 p) const {
        return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y &&
               p.y <= y + height;
    }
};

// The rectangle of an interface object, laid out in its parent's rectangle by anchors, pivot and
// size delta. The object's transform stays the truth for position: under a screen canvas a
// world position is a screen point, and the anchored position is the local position measured
// from the anchor reference point instead of the parent's pivot. Rotation is not part of the
// rectangle. Main thread only.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // Own size: the anchors' span of the parent rectangle plus the size delta.
    Vector2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    // Sets the size keeping the anchors (the size delta absorbs the difference).
    void SetSize(Vector2 size);
    void SetWidth(float width) { SetSize({width, Height()}); }
    void SetHeight(float height) { SetSize({Width(), height}); }

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // Where the rectangle lies on the screen, the object's world scale applied.
    Rect ScreenRect() const;

    static void Describe(Fields<RectTransform>& f);

private:
    // The parent's rectangle size and pivot; a parent without one has neither (zero size).
    const RectTransform* ParentRect() const;
    Vector2 AnchorOffset() const;
};

}  // namespace Engine::UI
