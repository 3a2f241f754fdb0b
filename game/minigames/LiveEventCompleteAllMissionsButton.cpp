/*
 * A tap becomes at most one claim of the set that isEvent selects. DoAction tests the clickable
 * state, the claimed flag and the counts itself, so SetInteractable changes only the control's own
 * state. The claim is made before the pop animation starts and does not depend on it.
 */
#include "game/minigames/LiveEventCompleteAllMissionsButton.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/minigames/AchievementManager.h"

namespace Rotamint {

using Managers::AchievementManager;

void LiveEventCompleteAllMissionsButton::SetInteractable(bool value) {
    if (Engine::UI::Button* control = _button.Get())
        control->interactable = value;
}

void LiveEventCompleteAllMissionsButton::DoAction() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels || !levels->areButtonsClickable)
        return;
    AchievementManager* missions = AchievementManager::Instance();
    if (!missions || missions->IsCompleteAllClaimed(isEvent) ||
        missions->CollectedCount(isEvent) != missions->RowCount(isEvent))
        return;
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    missions->CompleteAllMissionsClaimed(isEvent);
    Engine::Object& self = GetObject();
    // A tween still running on the button is killed and the scale put back, so the pop never
    // starts from a half-grown size. From a startScale of 1 it grows to 1.2 in 0.2 seconds and
    // shrinks back in another 0.2.
    Engine::Tweens::Kill(self);
    self.GetTransform().localScale = startScale;
    Engine::Tweens::NewSequence()
        .Append(Engine::Tweens::Scale(self, startScale * PopScale, PopTime))
        .Append(Engine::Tweens::Scale(self, startScale, PopTime));
}

void LiveEventCompleteAllMissionsButton::Describe(
    Engine::Fields<LiveEventCompleteAllMissionsButton>& f) {
    using B = LiveEventCompleteAllMissionsButton;
    f("isEvent", &B::isEvent)("startScale", &B::startScale);
}

ENGINE_REGISTER_COMPONENT(LiveEventCompleteAllMissionsButton, "LiveEventCompleteAllMissionsButton");

}  // namespace Rotamint
