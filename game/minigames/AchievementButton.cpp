/*
 * Shakes its object at intervals to draw attention, and on a click calls the interface and
 * achievement managers, then starts the wait afresh. The handle in shaking ties the start, the
 * click and the loop together.
 */
#include "game/minigames/AchievementButton.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

void AchievementButton::OnStart() {
    shaking = StartRoutine(ShakeButton());
}

void AchievementButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeUpAchievementMenuActivity();
    if (Managers::AchievementManager* missions = Managers::AchievementManager::Instance())
        missions->SortFirstTime();
    // The old loop must stop before the handle is replaced; otherwise both would run and the first
    // could no longer be stopped through it.
    StopRoutine(shaking);
    shaking = StartRoutine(ShakeButton());
}

Engine::Routine AchievementButton::ShakeButton() {
    // Waits before it shakes, so neither the start nor a click causes an immediate shake.
    while (true) {
        co_await Engine::WaitSeconds(waitSeconds);
        Engine::Tweens::ShakePosition(GetObject(), ShakeTime, static_cast<float>(strength), vibrato,
                                      static_cast<float>(randomness), false, true);
    }
}

void AchievementButton::Describe(Engine::Fields<AchievementButton>& f) {
    f("strength", &AchievementButton::strength)("vibrato", &AchievementButton::vibrato)(
        "randomness", &AchievementButton::randomness);
}

ENGINE_REGISTER_COMPONENT(AchievementButton, "AchievementButton");

}  // namespace Rotamint::UI
