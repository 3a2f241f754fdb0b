/*
 * Settles once, at start, whether the icon stays active, so a switch changed later goes unnoticed;
 * a missing ABManager counts as off, and a press without a UIManager does nothing.
 */
#include "game/ads/BannerCloseIcon.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "game/boot/ABManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint {

void BannerCloseIcon::OnStart() {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    if (!ab || !ab->isBannerCloseIconOn)
        GetObject().SetActive(false);
}

void BannerCloseIcon::OnPointerDown(const Engine::UI::PointerEvent&) {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->OpenRemoveAds();
}

ENGINE_REGISTER_COMPONENT(BannerCloseIcon, "BannerCloseIcon");

}  // namespace Rotamint
