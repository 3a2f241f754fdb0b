/*
 * Toggles the upgrade menu on a click and shakes the button after each idle period. Shake waits,
 * shakes once and starts itself again while the button is active, and shakeRoutine holds the
 * newest run so that a click can cancel it.
 */
#include "game/shop/UpButton.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint {

using Managers::ScoreManager;

void UpButton::OnStart() {
    if (ScoreManager* score = ScoreManager::Instance())
        scoreManager = Engine::Ref<ScoreManager>(score);
    if (GetObject().ActiveInHierarchy())
        shakeRoutine = StartRoutine(Shake());
}

Engine::Routine UpButton::Shake() {
    co_await Engine::WaitSeconds(WaitSeconds);
    Engine::Tweens::ShakePosition(GetObject(), ShakeSeconds, static_cast<float>(strength), vibrato,
                                  static_cast<float>(randomness), false, true);
    if (GetObject().ActiveInHierarchy())
        shakeRoutine = StartRoutine(Shake());
}

void UpButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    // The manager only gates the menu; the shake timer restarts either way.
    if (scoreManager.Get()) {
        if (UI::UIManager* ui = UI::UIManager::Instance())
            ui->ChangeUpMenuActivity();
    }
    // The pending run must stop before a new one starts, or two chains would shake the button
    // independently. A click at 100 s moves the next shake from 180 s to 280 s.
    StopRoutine(shakeRoutine);
    if (GetObject().ActiveInHierarchy())
        shakeRoutine = StartRoutine(Shake());
}

void UpButton::Describe(Engine::Fields<UpButton>& f) {
    f("strength", &UpButton::strength)("vibrato", &UpButton::vibrato)(
        "randomness", &UpButton::randomness)("scoreManager", &UpButton::scoreManager)
        .Optional("found when it starts");
}

ENGINE_REGISTER_COMPONENT(UpButton, "UpButton");

}  // namespace Rotamint
