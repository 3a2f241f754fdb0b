#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace Rotamint::UI {

// The HUD button that shows the next map's price, buys the map and travels there. The screen
// manager and the home map refresh it; a press goes down on it. Main thread only.
class NextLevelButton : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    static constexpr float UnlockedFontSize = 40;
    static constexpr float ButtonsLockTime = 0.5f;

    Engine::Ref<Engine::UI::Text> costText, nextLevelText;
    Engine::Ref<Engine::Object> notEnoughMoney, lockedIcon;
    Engine::Ref<Engine::UI::Button> button;
    Engine::Vector3 lockedIconStartScale = Engine::Vector3::One();
    Engine::Vector3 level1Scale = Engine::Vector3::One(), level2Scale = Engine::Vector3::One();
    float level2Pos = 0, sortGamePos = 0, sortAndMiniGamePos = 0, normalPos = 0;

    void UpdateButton();
    void OpenCost();
    void Purchased(bool isUnlockedNow);
    void MoveNotEnoughMoney();
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<NextLevelButton>& f);

protected:
    void OnStart() override;

private:
    Engine::Vector3 notEnoughMoneyPosition{};
    float nextLevelFontSize = 36;
};

}  // namespace Rotamint::UI
