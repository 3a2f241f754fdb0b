#pragma once
#include "engine/Math.h"
#include "game/core/UIButton.h"

namespace Rotamint {

// The complete-all button of a mission set: once every mission of its set is collected it
// claims the set's reward, a level-50 gear, exactly once. Main thread only.
class LiveEventCompleteAllMissionsButton final : public Core::UI::UIButton {
public:
    static constexpr float PopScale = 1.2f;
    static constexpr float PopTime = 0.2f;

    bool isEvent = false;  // which set it claims
    Engine::Vector3 startScale{1, 1, 1};

    // Whether a tap would claim now.
    void SetInteractable(bool value);

    static void Describe(Engine::Fields<LiveEventCompleteAllMissionsButton>& f);

protected:
    void DoAction() override;
};

}  // namespace Rotamint
