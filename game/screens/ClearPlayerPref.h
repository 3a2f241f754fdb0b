#pragma once
#include "game/core/UIButton.h"

namespace Rotamint::UI {

// Reloads the game scene; the saved progress stays as it is. A button of the settings panel. Main
// thread only.
class ClearPlayerPref : public Core::UI::UIButton {
public:
    static void Describe(Engine::Fields<ClearPlayerPref>& f) {}

protected:
    void DoAction() override;
};

}  // namespace Rotamint::UI
