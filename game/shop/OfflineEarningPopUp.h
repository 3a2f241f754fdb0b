#pragma once
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "game/shop/Rewardable.h"

namespace Engine {
class Animator;
class Object;
namespace UI {
class Image;
class Slider;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {
class LoadingReward;

// The popup of the money earned while away (up to three hours): taken once for free, or three
// times for a rewarded ad or a ticket, with a two-second reward animation. A small sum or a
// short absence is credited without showing anything. Shown through the object two levels
// above. Main thread only.
class OfflineEarningPopUp final : public Abstracts::Rewardable,
                                  public Engine::UI::PointerDownHandler {
public:
    static constexpr double MaxHours = 3;
    static constexpr double MinShownAmount = 100;

    Engine::Ref<Engine::UI::Text> earningsAmountText;
    Engine::Ref<Engine::Animator> lootBoxAnimator;
    std::vector<Engine::Ref<Engine::UI::Image>> closingImagesOnPress;
    std::vector<Engine::Ref<Engine::UI::Text>> closingTextsOnPress;
    Engine::Ref<Engine::Object> closeIcon;
    Engine::Ref<Engine::UI::Slider> progressTimeSlider;
    Engine::Ref<Engine::UI::Text> sliderTextValue;
    Engine::Ref<LoadingReward> rewardedIcon;
    Engine::Ref<Engine::Object> earnedAmountAnimGO;
    Engine::Ref<Engine::UI::Text> earnedAmountAnimText;
    double amount = 0;         // earned while away
    double intAmount = 0;      // offered: amount + 0.5
    double lastIntAmount = 0;  // offered when the triple claim was pressed

    // "2.5h / 3h": hours with one decimal, halves away from zero.
    static std::string HoursText(double hours);

    void OfflineEarningPopUpOpen();
    void GetOnlyAmount(bool isStart);
    // The triple claim press.
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    void RewardedComplete();
    void OnClaimPressed();

    static void Describe(Engine::Fields<OfflineEarningPopUp>& f);

protected:
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    // Set by the opening's first payment (free or triple): a second press pays nothing.
    bool paid = false;

    Engine::Object* Root() const;
    void SwitchClosing(bool on);
    Engine::Routine RewardAnimation();
};

// The free take of the offline earnings.
class OfflineEarningGetOnlyButton final : public Engine::Component,
                                          public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<Engine::UI::Text> earningsAmountText;
    Engine::Ref<OfflineEarningPopUp> offlineEarningPopUp;
    void AssignValue(int amount);
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<OfflineEarningGetOnlyButton>& f);
};

}  // namespace Rotamint
