#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Slider;
}

namespace Rotamint {

// The splash scene's progress bar: it fills in step with the remote splash wait, reaching full
// half a second before the main scene can open. Main thread only.
class LoadingSlider final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Slider> slider;

    static void Describe(Engine::Fields<LoadingSlider>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint
