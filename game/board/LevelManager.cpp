#include "game/board/LevelManager.h"

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/board/ScoreManager.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint {

using Managers::ScoreManager;

LevelManager* LevelManager::Instance() {
    return Engine::InstanceOf<LevelManager>().Get();
}

void LevelManager::OnWake() {
    Engine::Ref<LevelManager>& instance = Engine::InstanceOf<LevelManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void LevelManager::OnStart() {
    if (Instance() != this)
        return;
    CreateLevelHelper();
}

void LevelManager::CreateLevelHelper() {
    const ScoreManager* score = ScoreManager::Instance();
    if (score && score->isExpandAB) {
        levelIndex = 1;
        Prefs().SetInt(ScoreManager::Keys::OpenLevel, 1);
    } else {
        levelIndex = Prefs().GetInt(ScoreManager::Keys::OpenLevel, 1);
    }
    LevelHelper* map = LevelHelperRepository::GetLevel(levelIndex);
    if (!map) {
        KestruneSDK::KestruneLog::LogError(
            "LevelManager", "no map template numbered " + std::to_string(levelIndex), true);
        return;
    }
    Engine::Object& board = Engine::Instantiate(map->GetObject());
    currentLevelHelper = board.GetComponent<LevelHelper>();
}

ENGINE_REGISTER_COMPONENT(LevelManager, "LevelManager");

}  // namespace Rotamint
