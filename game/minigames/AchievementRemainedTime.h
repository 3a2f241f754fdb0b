#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::UI {

// The missions menu's label of the live event's time left, refreshed once a second while
// the menu is open ("Opened", "Closed" from the screen manager). Main thread only.
class AchievementRemainedTime final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> remainedText;
    float updateTextTime = 1;

    void Opened();
    void Closed();

    static void Describe(Engine::Fields<AchievementRemainedTime>& f);

private:
    Engine::Routine UpdateText();
};

}  // namespace Rotamint::UI
