#include "game/board/LevelHelper.h"

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LockedArea.h"
#include "game/board/MultiplierParent.h"
#include "game/board/ScoreManager.h"
#include "game/board/TriggerBox.h"

namespace Rotamint {

using Managers::ScoreManager;

LevelHelper* LevelHelper::Instance() {
    return Engine::InstanceOf<LevelHelper>().Get();
}

GearRotateParent* LevelHelper::Slot(size_t j) const {
    if (j >= gearParents.size())
        return nullptr;
    Engine::Object* anchor = gearParents[j].Get();
    return anchor ? anchor->GetComponent<GearRotateParent>() : nullptr;
}

void LevelHelper::OnWake() {
    Engine::Ref<LevelHelper>& instance = Engine::InstanceOf<LevelHelper>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void LevelHelper::OnStart() {
    if (levelIndex == 0)
        levelIndex = 1;
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    score->GetGearsPerLevelAwake(levelIndex);
    score->GetLevelLockedAreas();
    score->GetLevelSavedValues();
    score->currentLevel = Prefs().GetInt(ScoreManager::Keys::OpenLevel, 1);
}

void LevelHelper::Describe(Engine::Fields<LevelHelper>& f) {
    using L = LevelHelper;
    f("levelIndex", &L::levelIndex)("gearParents", &L::gearParents)(
        "multiplierParents", &L::multiplierParents)("triggerBoxes", &L::triggerBoxes)(
        "lockedAreas", &L::lockedAreas)("gearCostStartValue", &L::gearCostStartValue)(
        "gearCostMultiplierPerLevel", &L::gearCostMultiplierPerLevel);
}

ENGINE_REGISTER_COMPONENT(LevelHelper, "LevelHelper");

}  // namespace Rotamint
