#pragma once
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Engine {
class Object;
}

namespace Rotamint::UI {

// The notices that float up from a HUD button and vanish ("not enough money", the luck hint):
// shown again at their resting place, moved up in local y, hidden when the move ends. Main
// thread only.
void RiseAndHide(const Engine::Ref<Engine::Object>& label, Engine::Vector3 rest, float rise,
                 float duration);

}  // namespace Rotamint::UI
