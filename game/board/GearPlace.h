#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Engine {
class SpriteRenderer;
}

namespace Rotamint {

class GearRotateParent;

// An inventory place beside the board, where a bought gear waits until it is dragged onto a
// slot. Places 0 to 2 are always open; the extra places (3 to 5, the middle one 4 carrying the
// unlock button) are locked until bought. The gear purchase asks whether it is empty; the board
// locks and unlocks the extra ones. Main thread only.
class GearPlace final : public Engine::Component {
public:
    Engine::Ref<Engine::Object> gearParent;      // template: the waiting gear sits under it
    Engine::Ref<GearRotateParent> gearParentSc;  // template: its slot
    bool isUnlocked = false;
    Engine::Ref<Engine::SpriteRenderer> innerBoxSpriteRenderer;  // template
    Engine::Color innerBoxLockedColor;                           // template
    Engine::Color innerBoxUnlockedColor;                         // template
    Engine::Ref<Engine::Object> lockedIconGO;                    // template
    Engine::Ref<Engine::Object> unlockButton;                    // template

    // True when no gear waits here.
    bool CheckIsEmpty() const;
    void Unlock();
    // The middle place shows the unlock button; the others keep their lock icon at its origin.
    void Lock(bool isMiddle);

    static void Describe(Engine::Fields<GearPlace>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint
