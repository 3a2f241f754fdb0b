/*
 * Describes the fps field to the engine and registers the overlay's component by name.
 */
#include "game/board/DebugTexts.h"

#include "engine/Registry.h"

namespace Rotamint::UI {

void DebugTexts::Describe(Engine::Fields<DebugTexts>& f) {
    f("fps", &DebugTexts::fps);
}

ENGINE_REGISTER_COMPONENT(DebugTexts, "DebugTexts");

}  // namespace Rotamint::UI
