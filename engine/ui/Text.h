#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine::UI {

// A text label: what the screen dump prints for an active object.
class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 36;

    static void Describe(Fields<Text>& f);
};

}  // namespace Engine::UI
