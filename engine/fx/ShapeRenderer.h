#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

enum class ShapeKind { Rectangle, Ellipse };

// A flat two-dimensional shape drawn in the world (an area's frame), coloured; shown while
// enabled. Main thread only.
class ShapeRenderer : public Component {
public:
    ShapeKind shape = ShapeKind::Rectangle;
    Vector2 size{1, 1};
    Color color = Color::White();

    static void Describe(Fields<ShapeRenderer>& f);
};

}  // namespace Engine
