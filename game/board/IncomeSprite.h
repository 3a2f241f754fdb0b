#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/tween/Tween.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint {

// The floating text over a gear that paid: the amount ("$" and the short money text, or the
// diamond icon in the live event) rises towards the camera, grows, shrinks away and goes back
// to the pool (tag "incomeSprite"). Taken from the pool by every paying turn. Main thread only.
class IncomeSprite final : public Engine::Component {
public:
    static constexpr std::string_view PoolTag = "incomeSprite";
    static constexpr std::string_view DiamondIcon = "<sprite=0>";

    Engine::Ref<Engine::UI::Text> moneyText;  // template
    float incomeSpriteDisappearTime = 1;      // template
    Engine::Color incomex2Color = Engine::Color::White();
    Engine::Color defaultColor = Engine::Color::White();
    Engine::Color blueDiamondColor = Engine::Color::White();
    int32_t upValue = 0;  // template: how far above the camera it heads
    float waitTimeToDisappear = 0.45f;

    void ChangeTextAndStartDisappear(double income);
    // As above, with the amount's text as UI::UIManager::MoneyFormat writes it.
    void ChangeTextAndStartDisappear(std::string_view incomeText);
    // Back to the pool at once, left active.
    void ReleaseSuddenly();

    static void Describe(Engine::Fields<IncomeSprite>& f);

protected:
    void OnStart() override;

private:
    Engine::Tween rise;  // the last use's move towards the camera

    void AssignColor();
    Engine::Routine Disappear();
};

}  // namespace Rotamint
