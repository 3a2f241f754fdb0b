#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"

class IAPManager;

// The store panel's tab row: without mini-games the token tab goes and the other three take
// their alternative places and sizes. Main thread only.
class StoreParent final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Object>> tabs;  // tab 3: the tokens
    std::vector<Engine::Vector3> tabWithoutMiniGamePositions, tabWithoutMiniGameScales;

    static void Describe(Engine::Fields<StoreParent>& f);

protected:
    void OnStart() override;
};

namespace Rotamint {

// The HUD's no-ads button: opens the remove-ads popup. Main thread only.
class RemoveAdsButton final : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    Engine::Ref<IAPManager> iapManager;
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<RemoveAdsButton>& f) { (void)f; }

protected:
    void OnStart() override;
};

}  // namespace Rotamint
