#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The HUD button that opens the home popup; while its exclamation mark shows it shakes once a
// minute. The money plus button clicks it too when the store is replaced by home. Main thread.
class HomeButton : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    int32_t strength = 10, vibrato = 10, randomness = 90;
    float waitSeconds = 60;
    Engine::Ref<Engine::Object> exclamationMark;

    void ClickEvent();
    void AssignCameraScript(bool isActivated);
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<HomeButton>& f);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Engine::Routine Shake();
    void RestartShake();
    Engine::RoutineHandle shake;
};

}  // namespace Rotamint::UI
