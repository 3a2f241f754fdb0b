#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Canvas;
}

namespace Rotamint::UI {

// The framework's canvas: it keeps the size of its rectangle, which the sliding animations
// move by. Main thread only.
class RCanvas final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Canvas> myCanvas;
    bool isEditMode = false;  // scene data, not read

    // Width and height of the last canvas that woke, for the run.
    static Engine::Vector2& canvasSize();

    static void Describe(Engine::Fields<RCanvas>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
