/*
 * Adapts the store's tab row once at start, and opens the remove-ads popup from its button. The
 * row changes only when an ABManager exists and reports mini-games off; otherwise the tabs stay as
 * they were set up. Tabs, positions and scales are matched by index.
 */
#include "game/shop/StoreParent.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "game/boot/ABManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"

void StoreParent::OnStart() {
    const Rotamint::Managers::ABManager* ab = Rotamint::Managers::ABManager::Instance();
    if (!ab || ab->isMiniGameOn)
        return;
    if (tabs.size() > 3)
        if (Engine::Object* tokens = tabs[3].Get())
            tokens->SetActive(false);
    // Either list may be shorter than the row, and a tab beyond its end keeps its own value. With
    // two positions and three scales, tab 2 is resized but not moved.
    for (size_t i = 0; i < 3 && i < tabs.size(); ++i) {
        Engine::Object* tab = tabs[i].Get();
        if (!tab)
            continue;
        if (i < tabWithoutMiniGamePositions.size())
            tab->GetTransform().localPosition = tabWithoutMiniGamePositions[i];
        if (i < tabWithoutMiniGameScales.size())
            tab->GetTransform().localScale = tabWithoutMiniGameScales[i];
    }
}

void StoreParent::Describe(Engine::Fields<StoreParent>& f) {
    f("tabs", &StoreParent::tabs)("tabWithoutMiniGamePositions",
                                  &StoreParent::tabWithoutMiniGamePositions)(
        "tabWithoutMiniGameScales", &StoreParent::tabWithoutMiniGameScales);
}

ENGINE_REGISTER_COMPONENT(StoreParent, "StoreParent");

namespace Rotamint {

void RemoveAdsButton::OnStart() {
    if (IAPManager* manager = IAPManager::Instance())
        iapManager = Engine::Ref<IAPManager>(manager);
}

// Without a UIManager the click does nothing.
void RemoveAdsButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->OpenRemoveAds();
}

ENGINE_REGISTER_COMPONENT(RemoveAdsButton, "RemoveAdsButton");

}  // namespace Rotamint
