#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint::UI {

class RUIPanelChild;

// The registry of the framework's panels, one per scene: when it starts it collects the panels
// below it by id, opens the start panel and hides the others; one panel is active at a time.
// Lookups of an id that is not registered give null. Main thread only.
class RUIPanel final : public Engine::Component {
public:
    std::map<std::string, Engine::Ref<RUIPanelChild>, std::less<>> panelList;
    Engine::Ref<RUIPanelChild> activePanel;  // may point at a closed panel
    std::string startPanel;
    bool isLoading = false;  // scene data, not read

    static RUIPanel* instance();

    // Closes the active panel when it is another, then opens the panel (null when not
    // registered; the previous panel is closed all the same).
    static RUIPanelChild* Open(std::string_view panelId);
    // Closes the active panel when it has this id; null otherwise.
    static RUIPanelChild* Close(std::string_view panelId);
    static RUIPanelChild* Get(std::string_view panelId);

    static void Describe(Engine::Fields<RUIPanel>& f);

protected:
    void OnWake() override;
    void OnStart() override;
};

}  // namespace Rotamint::UI
