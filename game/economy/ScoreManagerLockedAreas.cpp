// The locked areas' side of the bookkeeping: after a HUD refresh or a blue-diamond change every
// area of the open map tells whether it became affordable.
#include "game/board/LevelHelper.h"
#include "game/board/LockedArea.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint::Managers {

void ScoreManager::CheckLockedAreasAreUnlockable() {
    const LevelHelper* map = LevelHelper::Instance();
    if (!map)
        return;
    for (const Engine::Ref<LockedArea>& ref : map->lockedAreas) {
        if (LockedArea* area = ref.Get())
            area->CheckIsUnlockable();
    }
}

}  // namespace Rotamint::Managers
