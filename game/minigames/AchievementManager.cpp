#include "game/minigames/AchievementManager.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace Rotamint::Managers {

AchievementManager* AchievementManager::Instance() {
    return Engine::InstanceOf<AchievementManager>().Get();
}

void AchievementManager::OnWake() {
    Engine::Ref<AchievementManager>& instance = Engine::InstanceOf<AchievementManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

ENGINE_REGISTER_COMPONENT(AchievementManager, "AchievementManager");

}  // namespace Rotamint::Managers
