#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine {
class Animator;
}

namespace Rotamint {

class MultiplierParent;
class OutsideGear;

// The clicker of a multiplier line: a turning gear that hits it plays its click and, on most
// maps, its pipe. Placed on the line in the map template, at the rim of the gear on the line's
// last slot: a gear that arrives turning hits it, and so does the gear sitting there each time
// it starts a turn (a gear's collider is round, so a turn in place begins no new contact).
// Main thread only.
class IncomeClicker final : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> anim, pipeAnim;      // template
    Engine::Ref<MultiplierParent> multiplierParentSc;  // template: its line
    bool isParentSecondLv = false;  // the line is on map 2, whose pipes stay still

    static void Describe(Engine::Fields<IncomeClicker>& f);

protected:
    void OnStart() override;
    void OnContactBegin(const Engine::Contact& contact) override;
    void OnContactStay(const Engine::Contact& contact) override;

private:
    void Hit(const OutsideGear& gear);

    // The gear resting against the clicker and whether it was turning when last seen.
    Engine::Ref<OutsideGear> touching;
    bool touchingTurned = false;
};

}  // namespace Rotamint
