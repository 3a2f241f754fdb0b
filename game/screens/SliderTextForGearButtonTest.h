#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::UI {

// Writes the debug gear slider's value beside it; sits on the slider. Main thread only.
class SliderTextForGearButtonTest : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> valueText;

    static void Describe(Engine::Fields<SliderTextForGearButtonTest>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint::UI
