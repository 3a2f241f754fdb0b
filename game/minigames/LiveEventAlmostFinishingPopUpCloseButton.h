#pragma once
#include "game/core/UIButton.h"

namespace Rotamint::UI {

// The close button of the almost-over popup: the same toggle that opened the live-event
// menu closes it again. Main thread only.
class LiveEventAlmostFinishingPopUpCloseButton final : public Core::UI::UIButton {
protected:
    void DoAction() override;
};

}  // namespace Rotamint::UI
