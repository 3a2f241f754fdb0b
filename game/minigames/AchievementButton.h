#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The HUD's missions button: a click toggles the missions menu and lets the missions sort
// once; every 180 s it shakes to draw the eye, for as long as it lives. Main thread only.
class AchievementButton final : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    static constexpr float ShakeTime = 1;

    int32_t strength = 0, vibrato = 0, randomness = 0;
    float waitSeconds = 180;

    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<AchievementButton>& f);

protected:
    void OnStart() override;

private:
    Engine::Routine ShakeButton();
    Engine::RoutineHandle shaking;
};

}  // namespace Rotamint::UI
