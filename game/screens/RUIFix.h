#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine::UI {
class CanvasGroup;
}

namespace Rotamint::UI {

// A fixed element of the framework (a bar) shown only with the panels it lists. Main thread
// only.
class RUIFix final : public Engine::Component {
public:
    std::string fixPanelId;
    std::vector<std::string> panelIDs;
    Engine::Ref<Engine::UI::CanvasGroup> myCanvasGroup;

    // Shows the element when it goes with this panel, hides it otherwise; whether it is shown.
    bool ShotDown(std::string_view panelID);

    static void Describe(Engine::Fields<RUIFix>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
