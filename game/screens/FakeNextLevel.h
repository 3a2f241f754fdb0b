#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint::UI {

// The stand-in for the next-map button on the last map: a press only floats its notice up.
// Main thread only.
class FakeNextLevel : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<Engine::Object> notEnoughMoney;

    void MoveNotEnoughMoney();
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<FakeNextLevel>& f);

protected:
    void OnStart() override;

private:
    Engine::Vector3 notEnoughMoneyPosition{};
};

}  // namespace Rotamint::UI
