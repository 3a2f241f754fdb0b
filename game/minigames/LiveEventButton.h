#pragma once
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/core/UIButton.h"

namespace Engine {
class Object;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint::UI {

// The HUD's live-event button: it sits alone or below the mini-games button, shows the open
// event's time left once a second, and opens the live-event menu. The cycle restarts its
// clock at each change ("StartUpdating"). Main thread only.
class LiveEventButton final : public Core::UI::UIButton {
public:
    Engine::Ref<Engine::Object> header;
    Engine::Vector3 liveEventPos, liveAndMiniGamePos;  // only y is used
    Engine::Ref<Engine::Object> dateTextGO;
    Engine::Ref<Engine::UI::Text> dateText;
    float updateTextWaitTime = 1;

    void StartUpdating();

    static void Describe(Engine::Fields<LiveEventButton>& f);

protected:
    void OnStart() override;
    void DoAction() override;

private:
    Engine::Routine UpdateText();
    Engine::RoutineHandle updating;
};

}  // namespace Rotamint::UI
