#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/fx/Animator.h"
#include "game/board/HapticManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

using Managers::HapticManager;
using Managers::HapticType;

void UIManager::ChangeUpMenuActivity() {
    HapticManager::PlayHapticUI(HapticType::Soft);
    if (ActiveSelf(upMenu)) {
        SetActive(upMenuCloseGO, false);
        StartRoutine(CloseUpgradeMenuInTime());
        return;
    }
    RaiseMenuFlag();
    SetActive(upMenuCloseGO, true);
    SetActive(upMenu, true);
    ChangeMenuLevels();
    UpdateIncrementals();
    UpdateMoneyText();
}

Engine::Routine UIManager::CloseUpgradeMenuInTime() {
    if (Engine::Animator* animator = upMenuAnimator.Get())
        animator->Play("MenuOut", 0, 0);
    co_await Engine::WaitSeconds(menuCloseTime);
    SetActive(upMenu, false);
    ReleaseMenuFlag();
}

}  // namespace Rotamint::UI
