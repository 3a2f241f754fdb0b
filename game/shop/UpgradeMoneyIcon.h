#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"

namespace Engine {
class SpriteRenderer;
namespace UI {
class Image;
}
}  // namespace Engine

namespace Rotamint {

// The icon of a paid upgrade button, switched by the scene between the money state and the
// rewarded-ad state; in the ad state it polls each second whether an ad is ready and shows
// the ad icon or a spinning loading icon. Main thread only.
class UpgradeMoneyIcon final : public Engine::Component {
public:
    static constexpr float SpinDegrees = 36000;
    static constexpr float SpinSeconds = 300;

    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    Engine::Ref<Engine::UI::Image> image;
    Engine::Sprite rewardIcon, loadingIcon, moneyIcon;
    Engine::RoutineHandle pollRoutine;
    float waitTime = 1;

    void RewardIcon();
    void MoneyIcon();

    static void Describe(Engine::Fields<UpgradeMoneyIcon>& f);

private:
    Engine::Routine Poll();
    void Show(const Engine::Sprite& sprite);
};

}  // namespace Rotamint
