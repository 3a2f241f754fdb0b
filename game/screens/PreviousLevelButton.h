#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The HUD button back to the previous map, or, once it has served the live event, back to the
// map the player left for the event. The screen manager refreshes it. Main thread only.
class PreviousLevelButton : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    static constexpr std::string_view LastLevelKey = "lastLevelWhenClickEventButton";

    bool isLiveEvent = false;

    void UpdateButton(bool isLiveEvent);
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<PreviousLevelButton>& f);
};

}  // namespace Rotamint::UI
