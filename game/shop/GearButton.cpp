/*
 * Shows a gear level and asks the board for a gear of that level on a press. The first assignment
 * waits for the end of the first frame, then takes the saved level or draws one from ScoreManager;
 * AssignLevel(false) goes straight to the draw. Both AssignLevel() and SaveLevel() build their key
 * from _levelIndex, so that must be set before either runs.
 */
#include "game/shop/GearButton.h"

#include <string>

#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::ScoreManager;

namespace {

// The map number the level is saved under: the live-event board counts as map 1 everywhere
// else, but keeps its own key (map 0), so that the event leaves the first map's level alone.
std::string SavedLevelKey(int32_t levelIndex) {
    const ScoreManager* score = ScoreManager::Instance();
    const int32_t map = score && score->isInEvent ? 0 : levelIndex;
    return std::string(GearButton::LevelKey) + std::to_string(map);
}

}  // namespace

void GearButton::OnWake() {
    if (const BackupManager* backup = BackupManager::Instance())
        gearIcons = backup->gearSpritesArray;
}

void GearButton::OnStart() {
    StartRoutine(StartAfterFirstFrame());
}

Engine::Routine GearButton::StartAfterFirstFrame() {
    co_await Engine::WaitEndOfFrame();
    const LevelHelper* map = LevelHelper::Instance();
    _levelIndex = map ? map->levelIndex : 0;
    // This fallback stays when no level is restored and there is no ScoreManager to draw one.
    level = _levelIndex;
    AssignLevel(true);
}

void GearButton::AssignLevel(bool start) {
    Engine::PreferenceStore& prefs = Prefs();
    const int32_t saved = prefs.GetInt(SavedLevelKey(_levelIndex), 0);
    // Zero means nothing saved, and a missing openLevel counts as 1, so a restore needs a start, a
    // nonzero openLevel and a saved level together.
    if (start && prefs.GetInt("openLevel", 1) != 0 && saved != 0) {
        level = saved;
    } else if (ScoreManager* score = ScoreManager::Instance()) {
        level = score->GetLevelInProbabilities();
    }
    const ABManager* ab = ABManager::Instance();
    // The floor applies to restored levels as well as drawn ones: a saved 2 on map 4 becomes 4.
    if (ab && ab->isMinGearEqualToLevelNumber && level < _levelIndex)
        level = _levelIndex;
    if (Engine::UI::Text* text = levelText.Get())
        text->text = std::to_string(level);
    // A level outside the sprite table keeps the icon it has.
    if (Engine::UI::Image* image = icon.Get();
        image && level >= 1 && static_cast<size_t>(level) <= gearIcons.size())
        image->sprite = gearIcons[static_cast<size_t>(level - 1)];
}

void GearButton::SaveLevel() {
    Prefs().SetInt(SavedLevelKey(_levelIndex), level);
}

void GearButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    // A press is ignored while a menu is open; without a LevelManager it goes through.
    const LevelManager* levels = LevelManager::Instance();
    if (levels && levels->isInMenu)
        return;
    if (ScoreManager* score = ScoreManager::Instance())
        score->AddNewGear(false, level, true, false);
}

void GearButton::Describe(Engine::Fields<GearButton>& f) {
    f("level", &GearButton::level)("icon", &GearButton::icon)("levelText", &GearButton::levelText);
}

ENGINE_REGISTER_COMPONENT(GearButton, "GearButton");
ENGINE_REGISTER_OPERATION(GearButton, "SaveLevel", &GearButton::SaveLevel);

}  // namespace Rotamint
