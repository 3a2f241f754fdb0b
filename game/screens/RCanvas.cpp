/*
 * Publishes the size of the waking canvas through the runtime's statics, for other screens to read
 * without a reference to it.
 */
#include "game/screens/RCanvas.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/RUIWaiting.h"

namespace Rotamint::UI {
namespace {
struct CanvasSize {
    Engine::Vector2 size;
};
}  // namespace

Engine::Vector2& RCanvas::canvasSize() {
    return Engine::Runtime::Get().Statics<CanvasSize>().size;
}

void RCanvas::OnWake() {
    myCanvas = GetComponent<Engine::UI::Canvas>();
    // A canvas without a rectangle leaves the earlier size in place.
    if (const auto* rect = GetComponent<Engine::UI::RectTransform>())
        canvasSize() = rect->Size();
}

void RCanvas::Describe(Engine::Fields<RCanvas>& f) {
    f("isEditMode", &RCanvas::isEditMode);
}

ENGINE_REGISTER_COMPONENT(RCanvas, "RCanvas");
// The waiting components are registered here too, which is what their header is included for.
ENGINE_REGISTER_COMPONENT(RUIWaiting, "RUIWaiting");
ENGINE_REGISTER_COMPONENT(RUIWaitingChild, "RUIWaitingChild");

}  // namespace Rotamint::UI
