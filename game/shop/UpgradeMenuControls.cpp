/*
 * Turns presses on two shop menu controls into calls on the UI and level managers. The managers
 * are looked up at each press, and a manager that is absent is skipped.
 */
#include "engine/Object.h"
#include "engine/Registry.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/ClaimButton.h"
#include "game/shop/UpgradeMenuCloseButton.h"

namespace Rotamint {

void UpgradeMenuCloseButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeUpMenuActivity();
}

void ClaimButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    if (UI::UIManager* ui = UI::UIManager::Instance())
        if (Engine::Object* menu = ui->upMenu.Get())
            menu->SetActive(false);
    // The level step sits outside the UI check, so it still runs when no UI manager or menu object
    // exists.
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
}

ENGINE_REGISTER_COMPONENT(UpgradeMenuCloseButton, "UpgradeMenuCloseButton");
ENGINE_REGISTER_COMPONENT(ClaimButton, "ClaimButton");

}  // namespace Rotamint
