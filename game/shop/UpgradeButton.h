#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "game/shop/Rewardable.h"

namespace Engine {
class Object;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {
class LoadingReward;
namespace Managers {
class ScoreManager;
}

// What one upgrade of the upgrade menu steps and how its buttons report themselves.
struct UpgradeKind {
    void (Managers::ScoreManager::*step)(bool isFree);
    std::string_view overSource;   // the paid button's rewarded road
    std::string_view underSource;  // the FREE button's
    bool immediateTicketOnPaid;    // a ticket on the paid button grants within the tap
};

// The paid button of one upgrade: a press buys a level, and holding it goes on buying, faster
// and faster until every frame buys ten; its rewarded road (bound by the scene) grants like the
// FREE button. Each upgrade has its own subclass. Main thread only.
class UpgradeButton : public Abstracts::Rewardable,
                      public Engine::UI::PointerDownHandler,
                      public Engine::UI::PointerUpHandler {
public:
    static constexpr float StartInterval = 0.8f;
    static constexpr float IntervalStep = 0.04f;
    static constexpr float FastInterval = 0.01f;
    static constexpr int FastSteps = 10;

    Engine::Ref<Engine::Object> rewardedGO;
    Engine::Ref<LoadingReward> rewardedIcon;
    bool isClicked = false;
    bool isClicking = false;
    float currentCounter = 0;  // seconds since the last tick
    float targetCounter = 0;   // seconds between ticks
    Engine::Ref<Managers::ScoreManager> scoreManager;

    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnPointerUp(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    void RewardedComplete();
    // Any change of focus ends a hold.
    void OnAppFocus(bool focused) override;

    static void Describe(Engine::Fields<UpgradeButton>& f);

protected:
    virtual const UpgradeKind& Kind() const = 0;
    void OnStart() override;
    void OnUpdate() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;
};

// The FREE button of one upgrade: a rewarded ad or a ticket grants several levels at once.
class UpgradeFreeButton : public Abstracts::Rewardable, public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<LoadingReward> rewardedIcon;
    bool isClicked = false;
    Engine::Ref<Engine::UI::Text> text;
    Engine::Ref<Managers::ScoreManager> scoreManager;

    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    void RewardedComplete();

    static void Describe(Engine::Fields<UpgradeFreeButton>& f);

protected:
    virtual const UpgradeKind& Kind() const = 0;
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;
};

#define ROTAMINT_UPGRADE_BUTTON(Name, Base)            \
    class Name final : public Base {                   \
    public:                                            \
        static void Describe(Engine::Fields<Name>& f); \
                                                       \
    protected:                                         \
        const UpgradeKind& Kind() const override;      \
    };

ROTAMINT_UPGRADE_BUTTON(IncomeButton, UpgradeButton)
ROTAMINT_UPGRADE_BUTTON(SpeedButton, UpgradeButton)
ROTAMINT_UPGRADE_BUTTON(LuckButton, UpgradeButton)
ROTAMINT_UPGRADE_BUTTON(OfflineEarningButton, UpgradeButton)
ROTAMINT_UPGRADE_BUTTON(AutoClickerUpgradeButton, UpgradeButton)
ROTAMINT_UPGRADE_BUTTON(x2IncomeUpgradeButton, UpgradeButton)
ROTAMINT_UPGRADE_BUTTON(IncomeFreeButton, UpgradeFreeButton)
ROTAMINT_UPGRADE_BUTTON(SpeedFreeButton, UpgradeFreeButton)
ROTAMINT_UPGRADE_BUTTON(LuckFreeButton, UpgradeFreeButton)
ROTAMINT_UPGRADE_BUTTON(OfflineEarningFreeButton, UpgradeFreeButton)
ROTAMINT_UPGRADE_BUTTON(AutoClickerUpgradeFreeButton, UpgradeFreeButton)
ROTAMINT_UPGRADE_BUTTON(x2IncomeUpgradeFreeButton, UpgradeFreeButton)

#undef ROTAMINT_UPGRADE_BUTTON

}  // namespace Rotamint
