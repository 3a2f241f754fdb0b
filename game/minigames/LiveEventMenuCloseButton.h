#pragma once
#include "game/core/UIButton.h"

namespace Rotamint::UI {

// The live-event menu's close button: it toggles the menu through the screen manager.
// Main thread only.
class LiveEventMenuCloseButton final : public Core::UI::UIButton {
protected:
    void DoAction() override;
};

}  // namespace Rotamint::UI
