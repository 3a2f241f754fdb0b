#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The hint that floats up when the luck icon is clicked. Main thread only.
class LuckHint : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    Engine::Ref<Engine::Object> floatingText;

    void MoveNotEnoughText();
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<LuckHint>& f);

protected:
    void OnStart() override;

private:
    Engine::Vector3 floatingTextPosition{};
};

}  // namespace Rotamint::UI
