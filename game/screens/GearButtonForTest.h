#pragma once
#include "engine/Ref.h"
#include "game/core/UIButton.h"

namespace Engine::UI {
class Slider;
}

namespace Rotamint::UI {

// A debug button that gives one free gear of the level its slider shows; present only while
// the remote switch for test buttons is on. Main thread only.
class GearButtonForTest : public Core::UI::UIButton {
public:
    Engine::Ref<Engine::UI::Slider> slider;

    static void Describe(Engine::Fields<GearButtonForTest>& f);

protected:
    void OnStart() override;
    void DoAction() override;
};

}  // namespace Rotamint::UI
