/*
 * Hands the button's press to the screen manager as a menu toggle; with no UIManager instance it
 * does nothing.
 */
#include "game/minigames/AchievementCloseButton.h"

#include "engine/Registry.h"
#include "game/screens/UIManager.h"

namespace Rotamint {

void AchievementCloseButton::DoAction() {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeUpAchievementMenuActivity();
}

ENGINE_REGISTER_COMPONENT(AchievementCloseButton, "AchievementCloseButton");

}  // namespace Rotamint
