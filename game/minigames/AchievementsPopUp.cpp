/*
 * Fills in the header on enabling, and after a short wait from the start moves the menu to its
 * local origin and deactivates it.
 */
#include "game/minigames/AchievementsPopUp.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/ui/Text.h"
#include "game/minigames/LiveEventClock.h"

namespace Rotamint::UI {

void AchievementsPopUp::OnEnabled() {
    Engine::UI::Text* text = headerText.Get();
    // With no live event the header keeps the text it has.
    if (!text || !CurrentLiveEvent())
        return;
    std::string title = LiveEventTitle();
    if (text->text != title)
        text->text = std::move(title);
}

void AchievementsPopUp::OnStart() {
    StartRoutine(Settle());
}

Engine::Routine AchievementsPopUp::Settle() {
    co_await Engine::WaitSeconds(SettleTime);
    GetObject().GetTransform().localPosition = {};
    // Comes last, so the position is already set when the menu is next shown.
    GetObject().SetActive(false);
}

void AchievementsPopUp::Describe(Engine::Fields<AchievementsPopUp>& f) {
    f("headerText", &AchievementsPopUp::headerText);
}

ENGINE_REGISTER_COMPONENT(AchievementsPopUp, "AchievementsPopUp");

}  // namespace Rotamint::UI
