#pragma once
#include "game/core/UIButton.h"

namespace Rotamint {

// The close button of the missions menu: it toggles the menu through the screen manager.
// Main thread only.
class AchievementCloseButton final : public Core::UI::UIButton {
protected:
    void DoAction() override;
};

}  // namespace Rotamint
