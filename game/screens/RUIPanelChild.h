#pragma once
#include <string>

#include "game/screens/RUIMaster.h"

namespace Rotamint::UI {

// A panel of the framework's registry: opening it makes it the active panel, and when its open
// animation ends the fixed elements are shown or hidden for it. Main thread only.
class RUIPanelChild : public RUIMaster {
public:
    std::string backId;  // scene data, not read

    void Open(float closeTime) override;
    void AnimationBegin() override;

    static void Describe(Engine::Fields<RUIPanelChild>& f);
};

}  // namespace Rotamint::UI
