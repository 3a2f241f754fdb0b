/*
 * Turns presses on the store's small controls into calls on the UI, level and purchase managers.
 * Each handler looks up its manager at the moment of the press and leaves out that step when there
 * is none. The handlers share no state; the two buttons that choose a tab read it from their own
 * tabIndex field, which Describe exposes.
 */
#include "game/shop/StoreButtons.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/screens/HomeButton.h"
#include "game/screens/HomeTabUIManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"

namespace Rotamint {

using Managers::HapticManager;
using Managers::HapticType;

void OpenStoreButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityOfStore();
}

// The haptic comes first and does not depend on a UIManager being there.
void StoreTabButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeStoreTab(tabIndex);
}

void StoreTabButton::Describe(Engine::Fields<StoreTabButton>& f) {
    f("tabIndex", &StoreTabButton::tabIndex);
}

void MoneyPlusButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!ui)
        return;
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    // Without an ABManager the press takes the ordinary store path below.
    if (ab && ab->isShopReplacedByHomeButtonOn) {
        if (Engine::Object* home = ui->homeButtonInPlaceOfStore.Get())
            if (UI::HomeButton* button = home->GetComponent<UI::HomeButton>())
                button->ClickEvent();
        // The tab is changed after the home button's click has been run, and also when that button
        // could not be found.
        if (UI::HomeTabUIManager* tabs = UI::HomeTabUIManager::Instance())
            tabs->ChangeTab(2, 1);
        return;
    }
    // The store's activity is changed first and its tab chosen second. The first call takes no
    // target state, so what it does depends on whether the store is already open.
    ui->ChangeActivityOfStore();
    ui->ChangeStoreTab(tabIndex);
}

void MoneyPlusButton::Describe(Engine::Fields<MoneyPlusButton>& f) {
    f("tabIndex", &MoneyPlusButton::tabIndex);
}

// The button switches its own object off at start, so whatever shows it has to do so after this
// has run.
void RestoreButton::OnStart() {
    GetObject().SetActive(false);
}

void RestoreButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    if (IAPManager* manager = IAPManager::Instance()) {
        // Keeps hold of the manager that is asked to restore; the reference is set before the
        // call.
        restoringTransactions = Engine::Ref<IAPManager>(manager);
        manager->Restore();
    }
}

// Starts leaving the menu state first, then switches the completed overlay off. Either step still
// runs if the other's manager is absent.
void PurchaseCompletedOkButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityPurchaseCompletedPopUpOverlay(false);
}

// Takes the same two steps as the completed button, but for the canceled overlay.
void PurchaseCanceledOkButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityPurchaseCanceledPopUpOverlay(false);
}

ENGINE_REGISTER_COMPONENT(OpenStoreButton, "OpenStoreButton");
ENGINE_REGISTER_COMPONENT(StoreTabButton, "StoreTabButton");
ENGINE_REGISTER_COMPONENT(MoneyPlusButton, "MoneyPlusButton");
ENGINE_REGISTER_COMPONENT(RestoreButton, "RestoreButton");
ENGINE_REGISTER_COMPONENT(PurchaseCompletedOkButton, "PurchaseCompletedOkButton");
ENGINE_REGISTER_COMPONENT(PurchaseCanceledOkButton, "PurchaseCanceledOkButton");

}  // namespace Rotamint
