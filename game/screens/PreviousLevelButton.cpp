/*
 * Decides when the way back is shown and where it leads. UpdateButton sets the visibility and
 * remembers a live event in isLiveEvent, which OnPointerDown later reads to choose between the
 * stored map and the one before the current.
 */
#include "game/screens/PreviousLevelButton.h"

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint::UI {

void PreviousLevelButton::UpdateButton(bool liveEvent) {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    // Tested first, so this switch hides the button even during a live event.
    if (ab && ab->isMoveButtonsToHomeMenuOn) {
        GetObject().SetActive(false);
        return;
    }
    if (liveEvent) {
        isLiveEvent = true;  // kept: the button now leads back from the event
        GetObject().SetActive(true);
        return;
    }
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    // Level 1 has no map before it. Without either manager the button is hidden too.
    GetObject().SetActive(ab && ab->isPreviousLevelButtonOn && score && score->currentLevel != 1);
}

void PreviousLevelButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    LevelManager* levels = LevelManager::Instance();
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!levels || !levels->areButtonsClickable || !score)
        return;
    // From level 3 the normal target is 2; after an event it is the stored level, or 1 when none
    // was stored.
    const int32_t target = isLiveEvent ? Prefs().GetInt(LastLevelKey, 1) : score->currentLevel - 1;
    levels->PassAnotherLevel(target, true);
}

void PreviousLevelButton::Describe(Engine::Fields<PreviousLevelButton>& f) {
    f("isLiveEvent", &PreviousLevelButton::isLiveEvent);
}

ENGINE_REGISTER_COMPONENT(PreviousLevelButton, "PreviousLevelButton");

}  // namespace Rotamint::UI
