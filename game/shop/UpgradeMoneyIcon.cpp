/*
 * Switches an icon between a money sprite and an ad state that keeps checking for a rewarded ad.
 * In the ad state one routine picks the sprite, waits, then starts its successor, and the shared
 * handle lets either public operation stop the chain. A tween on the icon's own object supplies
 * the loading spin.
 */
#include "game/shop/UpgradeMoneyIcon.h"

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/fx/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/ads/AdManager.h"

namespace Rotamint {

using Managers::AdManager;

void UpgradeMoneyIcon::Show(const Engine::Sprite& sprite) {
    if (Engine::SpriteRenderer* renderer = spriteRenderer.Get())
        renderer->sprite = sprite;
    else if (Engine::UI::Image* icon = image.Get())
        icon->sprite = sprite;
}

void UpgradeMoneyIcon::RewardIcon() {
    // Stopping the earlier chain first keeps a repeated call from leaving two polls running side
    // by side.
    StopRoutine(pollRoutine);
    pollRoutine = StartRoutine(Poll());
}

Engine::Routine UpgradeMoneyIcon::Poll() {
    Engine::Object& self = GetObject();
    // Each poll replaces the last spin, so that spins never add up and turn the icon faster.
    Engine::Tweens::Kill(self);
    if (AdManager::State().isSdkInitialized && AdManager::IsRewardedAvailable()) {
        Show(rewardIcon);
        self.GetTransform().SetLocalEulerAngles(Engine::Vector3::Zero());
    } else {
        Show(loadingIcon);
        // With the default one-second wait, a 300-second tween is replaced long before it ends.
        // 36000 degrees over 300 seconds is 120 degrees per second, and the relative linear turn
        // carries on from the current angle without a jump.
        Engine::Tweens::LocalRotate(self, {0, 0, SpinDegrees}, SpinSeconds,
                                    Engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Engine::Ease::Linear);
    }
    co_await Engine::WaitSeconds(waitTime);
    pollRoutine = StartRoutine(Poll());
}

void UpgradeMoneyIcon::MoneyIcon() {
    StopRoutine(pollRoutine);
    Engine::UI::Image* icon = image.Get();
    // An icon already showing money is left alone, rotation included.
    if (icon && icon->sprite != moneyIcon) {
        icon->sprite = moneyIcon;
        Engine::Tweens::Kill(GetObject());
        GetObject().GetTransform().SetLocalEulerAngles(Engine::Vector3::Zero());
    }
}

void UpgradeMoneyIcon::Describe(Engine::Fields<UpgradeMoneyIcon>& f) {
    f("spriteRenderer", &UpgradeMoneyIcon::spriteRenderer)
        .Optional("a screen icon draws with its image")("image", &UpgradeMoneyIcon::image)
        .Optional("a board icon draws with its sprite renderer")(
            "rewardIcon", &UpgradeMoneyIcon::rewardIcon)("loadingIcon",
                                                         &UpgradeMoneyIcon::loadingIcon)(
            "moneyIcon", &UpgradeMoneyIcon::moneyIcon)("waitTime", &UpgradeMoneyIcon::waitTime);
}

ENGINE_REGISTER_COMPONENT(UpgradeMoneyIcon, "UpgradeMoneyIcon");
ENGINE_REGISTER_OPERATION(UpgradeMoneyIcon, "RewardIcon", &UpgradeMoneyIcon::RewardIcon);
ENGINE_REGISTER_OPERATION(UpgradeMoneyIcon, "MoneyIcon", &UpgradeMoneyIcon::MoneyIcon);

}  // namespace Rotamint
