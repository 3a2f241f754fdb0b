#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "game/shop/Rewardable.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint {
class LoadingReward;

// The two HUD buttons that sell a timed boost (automatic tapping, doubled income) for a
// rewarded ad or a ticket: each shows the boost's length and sits at the height the remote
// layout switches choose. The boost lengths are shared with the offer popups. Main thread only.
class BoostButton : public Abstracts::Rewardable, public Engine::UI::PointerClickHandler {
public:
    Engine::Ref<Engine::UI::Text> valueText;
    Engine::Ref<LoadingReward> rewardedIcon;
    bool isClicked = false;
    Engine::Vector3 sortGamePos, normalPos, sortAndMiniGamePos, allButtonsRemovedPos;

    // Seconds of the automatic tapping: the start value, one increment for each of the first
    // three boosts taken, and the auto-clicker upgrade's level with the new upgrade menu.
    static float AutoClickerLength();
    // Seconds of doubled income: the remote offer time plus, with the new upgrade menu, the
    // doubled-income upgrade's level.
    static float X2IncomeLength();
    // The same cut to whole seconds, as the boost is granted.
    static int64_t X2IncomeWholeSeconds();
    // "FOR 37.5 SEC".
    static std::string LengthText(float seconds);

    void UpdateText();
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    virtual void RewardedComplete() = 0;

    static void Describe(Engine::Fields<BoostButton>& f);

protected:
    virtual float Length() const = 0;
    virtual std::string_view Source() const = 0;
    virtual bool HapticOnClick() const { return false; }
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;
    void Place();
};

class AutoClickerButton final : public BoostButton {
public:
    void RewardedComplete() override;
    static void Describe(Engine::Fields<AutoClickerButton>& f);

protected:
    float Length() const override { return AutoClickerLength(); }
    std::string_view Source() const override { return "auto_clicker_button"; }
    bool HapticOnClick() const override { return true; }
};

class x2IncomeButton final : public BoostButton {
public:
    void RewardedComplete() override;
    static void Describe(Engine::Fields<x2IncomeButton>& f);

protected:
    float Length() const override { return X2IncomeLength(); }
    std::string_view Source() const override { return "x2_income_button"; }
};

}  // namespace Rotamint
