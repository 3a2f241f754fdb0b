/*
 * Writes the current live event's title into the header each time the component is enabled, so a
 * change of event between two showings is picked up; when there are no titles the header becomes
 * empty.
 */
#include "game/minigames/LiveEventAlmostFinishingPopUp.h"

#include "engine/Registry.h"
#include "engine/ui/Text.h"
#include "game/minigames/LiveEventClock.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

void LiveEventAlmostFinishingPopUp::OnEnabled() {
    if (Engine::UI::Text* text = headerText.Get())
        text->text = LiveEventTitle();
}

void LiveEventAlmostFinishingPopUp::Describe(Engine::Fields<LiveEventAlmostFinishingPopUp>& f) {
    f("headerText", &LiveEventAlmostFinishingPopUp::headerText)(
        "uIManager", &LiveEventAlmostFinishingPopUp::uIManager);
}

ENGINE_REGISTER_COMPONENT(LiveEventAlmostFinishingPopUp, "LiveEventAlmostFinishingPopUp");

}  // namespace Rotamint::UI
