#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// The screen manager, a scene singleton: the economy changes its numbers and then calls these
// refresh operations, which recompute what the HUD shows from ScoreManager, ABManager and the
// board. The operations are virtual so that a layout (or a test) can take them over.
// Main thread only.
class UIManager : public Engine::Component {
public:
    static UIManager* Instance();

    virtual void UpdateMoneyText() {}
    virtual void UpdateBlueDiamondMoneyText() {}
    virtual void UpdateTicketText() {}
    virtual void UpdateTokenText() {}
    virtual void UpdateIncrementals() {}
    virtual void ChangeButtonsActivities() {}
    virtual void ChangeActivityOfNextLevelButton(bool isLiveEvent) {}

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
