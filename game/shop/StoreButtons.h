#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"

class IAPManager;

namespace Rotamint {

// The small controls of the store: the HUD button that opens and closes it, the tab buttons,
// the restore button (hidden unless the scene shows it), and the OK buttons of the two
// purchase result popups. Main thread only.
class OpenStoreButton final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<OpenStoreButton>& f) { (void)f; }
};

class StoreTabButton final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    int32_t tabIndex = 0;
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<StoreTabButton>& f);
};

// The plus beside the money counter: opens the store on its tab, or the home pop-up's store
// tab where the home button has taken the store's place.
class MoneyPlusButton final : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    int32_t tabIndex = 0;
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<MoneyPlusButton>& f);
};

class RestoreButton final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<IAPManager> restoringTransactions;
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<RestoreButton>& f) { (void)f; }

protected:
    void OnStart() override;
};

class PurchaseCompletedOkButton final : public Engine::Component,
                                        public Engine::UI::PointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<PurchaseCompletedOkButton>& f) { (void)f; }
};

class PurchaseCanceledOkButton final : public Engine::Component,
                                       public Engine::UI::PointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<PurchaseCanceledOkButton>& f) { (void)f; }
};

}  // namespace Rotamint
