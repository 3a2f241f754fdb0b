/*
 * Two registries that index the panels and popups below their own objects by id, so that other
 * code can open, close or fetch one by name. OnWake makes the panel registry reachable through its
 * instance slot, and OnStart fills the maps; until then a lookup finds nothing. The popup list
 * lives in the runtime's statics, so popup lookups need no RUIPopup object. Opening a panel closes
 * the active one first.
 */
#include "game/screens/RUIPanel.h"

#include <vector>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/screens/RUIPanelChild.h"
#include "game/screens/RUIPopup.h"
#include "game/screens/RUIPopupChild.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint::UI {
namespace {
constexpr std::string_view Tag = "RUIPanel";
}

// ---- RUIPanel --------------------------------------------------------------------------------

RUIPanel* RUIPanel::instance() {
    return Engine::InstanceOf<RUIPanel>().Get();
}

void RUIPanel::OnWake() {
    Engine::InstanceOf<RUIPanel>() = this;
}

void RUIPanel::OnStart() {
    const std::vector<RUIPanelChild*> panels = GetObject().GetComponentsInChildren<RUIPanelChild>();
    panelList.clear();
    // Registration is finished before the loop below opens the start panel, so that panel can
    // already look up the others by id.
    for (RUIPanelChild* panel : panels) {
        // Two panels under one id is a mistake of the scene: the first one keeps it.
        if (!panelList.emplace(panel->Id, panel).second)
            KestruneSDK::KestruneLog::LogError(Tag, "a second panel has the id " + panel->Id);
    }
    // Walks the vector, not the map, so a panel kept out of the map by a duplicate id is still
    // opened or hidden.
    for (RUIPanelChild* panel : panels) {
        if (panel->Id == startPanel)
            panel->Open(0);
        else
            panel->ShotDown();
    }
}

RUIPanelChild* RUIPanel::Get(std::string_view panelId) {
    const RUIPanel* registry = instance();
    if (!registry)
        return nullptr;
    auto it = registry->panelList.find(panelId);
    // A registered id can still give null: the map holds handles, and the panel behind one may be
    // gone.
    return it == registry->panelList.end() ? nullptr : it->second.Get();
}

RUIPanelChild* RUIPanel::Open(std::string_view panelId) {
    RUIPanel* registry = instance();
    if (!registry)
        return nullptr;
    RUIPanelChild* active = registry->activePanel.Get();
    // With "a" active, Open("b") closes "a" first, while Open("a") skips the close and just runs
    // its open again.
    if (active && active->Id != panelId)
        active->Close();
    RUIPanelChild* panel = Get(panelId);
    if (panel)
        panel->Open(0);
    return panel;
}

RUIPanelChild* RUIPanel::Close(std::string_view panelId) {
    RUIPanel* registry = instance();
    RUIPanelChild* active = registry ? registry->activePanel.Get() : nullptr;
    if (!active) {
        KestruneSDK::KestruneLog::LogError(Tag, "Active Panel Not found");
        return nullptr;
    }
    // Asking for a panel that is not the active one is a quiet no-op; only the lack of an active
    // panel is logged.
    if (active->Id != panelId)
        return nullptr;
    active->Close();
    return active;
}

void RUIPanel::Describe(Engine::Fields<RUIPanel>& f) {
    f("startPanel", &RUIPanel::startPanel)("isLoading", &RUIPanel::isLoading);
}

// ---- RUIPopup --------------------------------------------------------------------------------

RUIPopup::List& RUIPopup::popupList() {
    return Engine::Runtime::Get().Statics<List>();
}

void RUIPopup::OnWake() {
    m = this;
}

void RUIPopup::OnStart() {
    List& list = popupList();
    // The list outlives this object, so entries left by an earlier popup registry are dropped
    // before the new ones go in.
    list.clear();
    for (RUIPopupChild* popup : GetObject().GetComponentsInChildren<RUIPopupChild>()) {
        // Hidden before the insert, so a popup refused for a duplicate id is hidden as well.
        popup->ShotDown();
        if (!list.emplace(popup->Id, popup).second)
            KestruneSDK::KestruneLog::LogError(Tag, "a second popup has the id " + popup->Id);
    }
}

RUIPopupChild* RUIPopup::Get(std::string_view panelId) {
    const List& list = popupList();
    auto it = list.find(panelId);
    return it == list.end() ? nullptr : it->second.Get();
}

void RUIPopup::Describe(Engine::Fields<RUIPopup>& f) {}

ENGINE_REGISTER_COMPONENT(RUIPanel, "RUIPanel");
ENGINE_REGISTER_COMPONENT(RUIPopup, "RUIPopup");

}  // namespace Rotamint::UI
