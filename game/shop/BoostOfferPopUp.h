#pragma once
#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/Routine.h"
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

// The two popups that offer a boost on the spot (automatic tapping, doubled income) for a
// rewarded ad or a ticket. A finished ad grants and closes at once; a ticket locks the popup
// for a second (close control hidden, presses ignored) before it grants and closes. Declining
// reveals the HUD's boost button. Shown through the object two levels above. Main thread only.
class BoostOfferPopUp : public Abstracts::Rewardable, public Engine::UI::PointerDownHandler {
public:
    static constexpr float TicketCloseDelay = 1;

    Engine::Ref<Engine::UI::Text> offerText;
    Engine::Ref<LoadingReward> rewardedIcon;
    bool isClicked = false;
    Engine::Ref<Engine::Object> closeGO;

    void UpdateText();
    // The claim press.
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    virtual void RewardedComplete(bool closeSuddenly);
    void OnClaimPressed(bool closeSuddenly);
    void NoThanksPressed();

    static void Describe(Engine::Fields<BoostOfferPopUp>& f);

protected:
    virtual std::string OfferText() const = 0;
    virtual std::string_view Source() const = 0;
    virtual std::string_view ShownKey() const = 0;
    virtual void Grant() = 0;
    virtual void RevealHudButton() = 0;
    void Open();
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;
    Engine::Object* Root() const;

private:
    void GrantAndClose();
    Engine::Routine CloseAfterTicket();
};

class AutoClickerOfferPopUp final : public BoostOfferPopUp {
public:
    void AutoClickerOfferPopUpOpen() { Open(); }
    static void Describe(Engine::Fields<AutoClickerOfferPopUp>& f);

protected:
    std::string OfferText() const override;
    std::string_view Source() const override { return "auto_clicker_offer"; }
    std::string_view ShownKey() const override { return "isAutoClickerOfferShowed"; }
    void Grant() override;
    void RevealHudButton() override;
};

class IncomeOfferPopUp final : public BoostOfferPopUp {
public:
    void IncomeOfferPopUpOpen() { Open(); }
    // The boost is counted (and the missions told) at once, even when a ticket starts it later.
    void RewardedComplete(bool closeSuddenly) override;
    static void Describe(Engine::Fields<IncomeOfferPopUp>& f);

protected:
    std::string OfferText() const override;
    std::string_view Source() const override { return "x2_income_offer"; }
    std::string_view ShownKey() const override { return "isIncomeOfferShowed"; }
    void Grant() override;
    void RevealHudButton() override;
};

// The decline controls of the two offers.
class AutoClickerOfferNoThanksButton final : public Engine::Component,
                                             public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<AutoClickerOfferPopUp> autoClickerOfferPopUp;
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<AutoClickerOfferNoThanksButton>& f);
};

class IncomeOfferNoThanksButton final : public Engine::Component,
                                        public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<IncomeOfferPopUp> incomeOfferPopUp;
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<IncomeOfferNoThanksButton>& f);
};

}  // namespace Rotamint
