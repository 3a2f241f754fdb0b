/*
 * The score manager's isInEvent decides which way the button leads. On the way in, the open
 * classic level is saved under LastLevelKey, and on the way out ReturnMap reads and checks it.
 * Both ways first need the level manager's buttons to be clickable.
 */
#include "game/minigames/LiveEventEnterButton.h"

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/LiveEventClock.h"
#include "sdk/services/Kestrune.h"

namespace Rotamint::UI {

int32_t LiveEventEnterButton::ReturnMap() {
    const int32_t saved = Engine::Runtime::Current()->Prefs().GetInt(LastLevelKey, 1);
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    const int32_t maps = backup ? static_cast<int32_t>(backup->levelGearLengths.size()) : 0;
    // A saved number that names no classic map would leave the player nowhere.
    if (saved < 1 || (maps > 0 && saved > maps))
        return 1;
    return saved;
}

void LiveEventEnterButton::DoAction() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels || !levels->areButtonsClickable)
        return;
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    // Leaving is handled before the event's state is looked at, so the player can still get out
    // after the event has ended.
    if (score && score->isInEvent) {
        Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
        levels->PassAnotherLevel(ReturnMap(), true);
        return;
    }
    using K = Managers::DateMaster::Keys;
    Engine::PreferenceStore& prefs = Prefs();
    const Managers::DateMaster* dates = Managers::DateMaster::Instance();
    std::optional<size_t> n = CurrentLiveEvent();
    if (prefs.GetInt(K::IsLiveEventOpened, 0) != 1 || (dates && dates->isLiveEventTimeUp) || !n)
        return;
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    if (Managers::BackupManager* backup = Managers::BackupManager::Instance())
        backup->UpdateEventIndexes();
    // Saved before the map change starts, so that ReturnMap finds it later; with no open level
    // stored, 1 is saved.
    prefs.SetInt(LastLevelKey, prefs.GetInt(K::OpenLevel, 1));
    KestruneSDK::Kestrune::Event("live_event_enter_button_tap", static_cast<int32_t>(*n));
    levels->StartRoutine(levels->PassLiveEvent(0, true, 0));
}

ENGINE_REGISTER_COMPONENT(LiveEventEnterButton, "LiveEventEnterButton");

}  // namespace Rotamint::UI
