#pragma once
#include <string_view>

#include "game/core/UIButton.h"

namespace Rotamint::UI {

// The live-event menu's button: it enters the open event's map, and in the event map leads
// back to the map the player came from. Main thread only.
class LiveEventEnterButton final : public Core::UI::UIButton {
public:
    static constexpr std::string_view LastLevelKey = "lastLevelWhenClickEventButton";

    // The classic map to return to: the saved one, or map 1 when none (or no such map) is
    // saved.
    static int32_t ReturnMap();

protected:
    void DoAction() override;
};

}  // namespace Rotamint::UI
