#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::UI {

class UIManager;

// The header of the live event's almost-over popup: the current event's title whenever the
// popup shows. Main thread only.
class LiveEventAlmostFinishingPopUp final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> headerText;
    Engine::Ref<UIManager> uIManager;

    static void Describe(Engine::Fields<LiveEventAlmostFinishingPopUp>& f);

protected:
    void OnEnabled() override;
};

}  // namespace Rotamint::UI
