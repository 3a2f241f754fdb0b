/*
 * Fills the splash bar with one tween started at scene start, or does nothing without a bar or an
 * ABManager.
 */
#include "game/boot/LoadingSlider.h"

#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "game/boot/ABManager.h"

namespace Rotamint {

void LoadingSlider::OnStart() {
    Engine::UI::Slider* bar = slider.Get();
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    if (!bar || !ab)
        return;
    // A splashWaitTime of 3 seconds gives a 2.5 second fill.
    Engine::Tweens::Value(*bar, 1.0f, ab->splashWaitTime - 0.5f);
}

void LoadingSlider::Describe(Engine::Fields<LoadingSlider>& f) {
    f("slider", &LoadingSlider::slider);
}

ENGINE_REGISTER_COMPONENT(LoadingSlider, "LoadingSlider");

}  // namespace Rotamint
