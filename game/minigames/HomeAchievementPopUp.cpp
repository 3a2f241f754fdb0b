/*
 * Shortly after the scene starts, asks the mission manager to sort, then attaches its own object
 * to the tab and switches it off.
 */
#include "game/minigames/HomeAchievementPopUp.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "game/minigames/AchievementManager.h"

namespace Rotamint::UI {

void HomeAchievementPopUp::OnStart() {
    StartRoutine(Settle());
}

Engine::Routine HomeAchievementPopUp::Settle() {
    co_await Engine::WaitSeconds(SettleTime);
    if (Managers::AchievementManager* missions = Managers::AchievementManager::Instance())
        missions->SortWithDelay();
    Engine::Object& self = GetObject();
    if (Engine::Object* parent = homeTabParents.Get())
        self.SetParent(parent, false);
    // Local position and scale are relative to the parent, so they are reset after the move; done
    // earlier, they would refer to the old parent.
    self.GetTransform().localPosition = {};
    self.GetTransform().localScale = Engine::Vector3::One();
    self.SetActive(false);
}

void HomeAchievementPopUp::Describe(Engine::Fields<HomeAchievementPopUp>& f) {
    f("homeTabParents", &HomeAchievementPopUp::homeTabParents);
}

ENGINE_REGISTER_COMPONENT(HomeAchievementPopUp, "HomeAchievementPopUp");

}  // namespace Rotamint::UI
