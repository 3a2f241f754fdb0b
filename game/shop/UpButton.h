#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint {
namespace Managers {
class ScoreManager;
}

// The HUD button that opens and closes the upgrade menu. It shakes every 180 s to be noticed;
// a click starts the count again. Main thread only.
class UpButton final : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    static constexpr float WaitSeconds = 180;
    static constexpr float ShakeSeconds = 1;

    Engine::RoutineHandle shakeRoutine;
    int32_t strength = 0, vibrato = 0, randomness = 0;
    Engine::Ref<Managers::ScoreManager> scoreManager;

    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<UpButton>& f);

protected:
    void OnStart() override;

private:
    Engine::Routine Shake();
};

}  // namespace Rotamint
