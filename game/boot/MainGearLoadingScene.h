#pragma once
#include "engine/Component.h"

namespace Rotamint {

// A decorative motor of a loading screen: it turns in every physics step and starts each
// decorative gear its teeth touch. Pays nothing. Main thread only.
class MainGearLoadingScene final : public Engine::Component {
public:
    float rotateSpeed = 0;   // template
    float currentSpeed = 0;  // template: degrees per second

    static void Describe(Engine::Fields<MainGearLoadingScene>& f);

protected:
    void OnPhysicsStep() override;
    void OnContactBegin(const Engine::Contact& contact) override;
};

}  // namespace Rotamint
