#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::UI {

// The missions menu's header: the live event's title whenever the menu shows. When the scene
// starts it settles the menu in place and hides it until opened. Main thread only.
class AchievementsPopUp final : public Engine::Component {
public:
    static constexpr float SettleTime = 0.2f;

    Engine::Ref<Engine::UI::Text> headerText;

    static void Describe(Engine::Fields<AchievementsPopUp>& f);

protected:
    void OnEnabled() override;
    void OnStart() override;

private:
    Engine::Routine Settle();
};

}  // namespace Rotamint::UI
