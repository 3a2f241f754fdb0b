/*
 * Shows a label at its resting place, tweens it upward and hides it when the move completes; a
 * label that is not set is skipped.
 */
#include "game/screens/RisingLabel.h"

#include "engine/Object.h"
#include "engine/tween/Tweens.h"

namespace Rotamint::UI {

void RiseAndHide(const Engine::Ref<Engine::Object>& label, Engine::Vector3 rest, float rise,
                 float duration) {
    Engine::Object* o = label.Get();
    if (!o)
        return;
    o->SetActive(true);
    // An earlier rise must stop before the position is reset, or it would go on moving the label
    // and could hide it halfway through the new rise.
    Engine::Tweens::Kill(*o, false);
    o->GetTransform().localPosition = rest;
    Engine::Ref<Engine::Object> ref = label;
    Engine::Tweens::LocalMoveY(*o, rest.y + rise, duration).OnComplete([ref] {
        if (Engine::Object* shown = ref.Get())
            shown->SetActive(false);
    });
}

}  // namespace Rotamint::UI
