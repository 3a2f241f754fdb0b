#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint::UI {

class RUIFix;

// The registry of the fixed elements: when it starts it lists the elements below it for the
// run and draws itself behind its siblings. Main thread only.
class RUIFixPanel final : public Engine::Component {
public:
    using List = std::map<std::string, Engine::Ref<RUIFix>, std::less<>>;

    static List& fixPanels();
    // Every registered element shown or hidden for the panel that has just opened.
    static void FixOpen(std::string_view activePanelId);
    static RUIFix* Get(std::string_view id);

    static void Describe(Engine::Fields<RUIFixPanel>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint::UI
