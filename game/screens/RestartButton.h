#pragma once
#include "game/core/UIButton.h"

namespace Rotamint::UI {

// Reloads the game scene. A button of the settings panel. Main thread only.
class RestartButton : public Core::UI::UIButton {
public:
    static void Describe(Engine::Fields<RestartButton>& f) {}

protected:
    void DoAction() override;
};

}  // namespace Rotamint::UI
