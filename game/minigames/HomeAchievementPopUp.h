#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Object;
}

namespace Rotamint::UI {

// The missions view of the home popup's missions tab: when the scene starts it lets the
// missions sort, moves itself under the tab and hides until the tab shows it. Main thread only.
class HomeAchievementPopUp final : public Engine::Component {
public:
    static constexpr float SettleTime = 0.1f;

    Engine::Ref<Engine::Object> homeTabParents;

    static void Describe(Engine::Fields<HomeAchievementPopUp>& f);

protected:
    void OnStart() override;

private:
    Engine::Routine Settle();
};

}  // namespace Rotamint::UI
