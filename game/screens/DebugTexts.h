#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::UI {

// The debug overlay's text: the interstitial, reward-gear, keep-it and first-offer timers and
// the frame rate, rebuilt every frame while the remote debug switch is on. The frame-rate meter
// writes `fps`. Main thread only.
class DebugTexts final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> textObj;
    float autoClickerTimer = 0, incomeTimer = 0, fps = 0;
    bool isAutoClickerPopUp = false, isIncomePopUp = false;

    static void Describe(Engine::Fields<DebugTexts>& f);

protected:
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace Rotamint::UI
