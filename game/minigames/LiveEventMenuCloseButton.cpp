/*
 * Both close buttons pass the tap to the screen manager without saying whether to open or shut,
 * and without a manager no screen changes.
 */
#include "game/minigames/LiveEventMenuCloseButton.h"

#include "engine/Registry.h"
#include "game/board/HapticManager.h"
#include "game/minigames/LiveEventAlmostFinishingPopUpCloseButton.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

void LiveEventMenuCloseButton::DoAction() {
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeActivityOfLiveEventMenu();
}

void LiveEventAlmostFinishingPopUpCloseButton::DoAction() {
    // The haptic plays even when there is no screen manager; the menu's button above plays none of
    // its own.
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeActivitiyOfLiveEventAlmostFinishingPopUp();
}

ENGINE_REGISTER_COMPONENT(LiveEventMenuCloseButton, "LiveEventMenuCloseButton");
ENGINE_REGISTER_COMPONENT(LiveEventAlmostFinishingPopUpCloseButton,
                          "LiveEventAlmostFinishingPopUpCloseButton");

}  // namespace Rotamint::UI
