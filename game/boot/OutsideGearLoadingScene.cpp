/*
 * Plays one short relative turn for each start and uses isRotating to tell callers, such as
 * MainGearLoadingScene, when the gear is free again.
 */
#include "game/boot/OutsideGearLoadingScene.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"

namespace Rotamint {

void OutsideGearLoadingScene::StartRotate() {
    isRotating = true;
    // The turn is relative, so a gear at 30 degrees ends at -15. The link ties the tween to this
    // component, which the completion callback captures.
    Engine::Tweens::LocalRotate(GetObject(), {0, -45, 0}, rotateTime,
                                Engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetLink(*this)
        .OnComplete([this] { isRotating = false; });
}

void OutsideGearLoadingScene::Describe(Engine::Fields<OutsideGearLoadingScene>& f) {
    f("rotateTime", &OutsideGearLoadingScene::rotateTime)("moveTime",
                                                          &OutsideGearLoadingScene::moveTime);
}

ENGINE_REGISTER_COMPONENT(OutsideGearLoadingScene, "OutsideGearLoadingScene");

}  // namespace Rotamint
