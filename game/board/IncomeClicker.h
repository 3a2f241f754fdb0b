#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine {
class Animator;
}

namespace Rotamint {

class MultiplierParent;

// The clicker of a multiplier line: a turning gear that hits it plays its click and, on most
// maps, its pipe. Placed on the line in the map template. Main thread only.
class IncomeClicker final : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> anim, pipeAnim;      // template
    Engine::Ref<MultiplierParent> multiplierParentSc;  // template: its line
    bool isParentSecondLv = false;  // the line is on map 2, whose pipes stay still

    static void Describe(Engine::Fields<IncomeClicker>& f);

protected:
    void OnStart() override;
    void OnContactBegin(const Engine::Contact& contact) override;
};

}  // namespace Rotamint
