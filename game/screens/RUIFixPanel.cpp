/*
 * Shows and hides the fixed bars as panels open. RUIFixPanel lists the bars by id when it starts;
 * FixOpen then passes the opened panel's id to each, and every bar decides by its own list.
 */
#include "game/screens/RUIFixPanel.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/RUIFix.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint::UI {

// ---- RUIFix ----------------------------------------------------------------------------------

void RUIFix::OnWake() {
    myCanvasGroup = GetComponent<Engine::UI::CanvasGroup>();
}

bool RUIFix::ShotDown(std::string_view panelID) {
    // The match is exact, and an element with an empty list is hidden for every panel.
    const bool shown = std::find(panelIDs.begin(), panelIDs.end(), panelID) != panelIDs.end();
    if (Engine::UI::CanvasGroup* group = myCanvasGroup.Get()) {
        group->SetAlpha(shown ? 1 : 0);
        group->interactable = shown;
        // A hidden element stays active with alpha 0, so it must also stop catching touches meant
        // for what lies beneath.
        group->blocksRaycasts = shown;
    }
    return shown;
}

void RUIFix::Describe(Engine::Fields<RUIFix>& f) {
    f("fixPanelId", &RUIFix::fixPanelId)("panelIDs", &RUIFix::panelIDs);
}

// ---- RUIFixPanel -----------------------------------------------------------------------------

RUIFixPanel::List& RUIFixPanel::fixPanels() {
    return Engine::Runtime::Get().Statics<List>();
}

void RUIFixPanel::OnStart() {
    List& list = fixPanels();
    // Drops entries of an earlier registry, so the list holds this one's children alone.
    list.clear();
    for (RUIFix* fix : GetObject().GetComponentsInChildren<RUIFix>()) {
        // The first element with an id is kept; a duplicate is logged and stays unlisted, so
        // FixOpen does not reach it.
        if (!list.emplace(fix->fixPanelId, fix).second)
            KestruneSDK::KestruneLog::LogError(
                "RUIFixPanel", "a second fixed element has the id " + fix->fixPanelId);
    }
    // Drawn behind the panels beside it.
    GetObject().SetSiblingIndex(0);
}

void RUIFixPanel::FixOpen(std::string_view activePanelId) {
    for (auto& [id, ref] : fixPanels()) {
        if (RUIFix* fix = ref.Get())
            fix->ShotDown(activePanelId);
    }
}

RUIFix* RUIFixPanel::Get(std::string_view id) {
    const List& list = fixPanels();
    auto it = list.find(id);
    // Null means either an unknown id or a listed element that is gone.
    return it == list.end() ? nullptr : it->second.Get();
}

void RUIFixPanel::Describe(Engine::Fields<RUIFixPanel>& f) {}

ENGINE_REGISTER_COMPONENT(RUIFix, "RUIFix");
ENGINE_REGISTER_COMPONENT(RUIFixPanel, "RUIFixPanel");

}  // namespace Rotamint::UI
