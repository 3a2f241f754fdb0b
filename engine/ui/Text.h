#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine::UI {

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text label, on the interface or in the world: what the screen dump prints for an active
// object. Main thread only.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;

    static void Describe(Fields<Text>& f);
};

}  // namespace Engine::UI
