#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"

namespace Engine {
class Animator;
class Object;
namespace UI {
class Button;
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

class IAPManager;

namespace Rotamint {

// The popups that sell one store product outside the store. The screen manager shows the
// popup's object and calls its open operation; the buy button starts the purchase through the
// purchase manager, whose grant calls Bought; the no-thanks button closes the popup. Shown
// through the object two levels above. Main thread only.
class PaidOfferPopUp : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    static constexpr float GainRise = 100;
    static constexpr float GainRiseTime = 2;

    Engine::Ref<IAPManager> iapManager;
    Engine::Ref<Engine::UI::Text> priceText;
    Engine::Ref<Engine::UI::Button> button;
    bool isBought = false;

    // The buy button's tap.
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;
    void OnClaimPressed();
    // The grant's call: the bought state (rising gains) when the popup is shown.
    void Bought();
    virtual void NoThanksPressed();

    static void Describe(Engine::Fields<PaidOfferPopUp>& f);

protected:
    virtual std::string ProductId(const IAPManager& manager) const = 0;
    virtual std::string_view ShownEvent() const = 0;
    // The texts written when the popup starts, and those written on each opening.
    virtual void WriteContents() {}
    virtual void WriteOpenContents() {}
    // The gains that rise when bought, the last one ending them all.
    virtual std::vector<Engine::UI::Text*> Gains() const { return {}; }
    // Whether a second tap after the purchase is ignored.
    virtual bool GuardsBought() const { return true; }
    // What the popup shows once bought: its gains rise, by default.
    virtual void ShowBoughtState();

    void OnStart() override;
    Engine::Object* Root() const;
    // Shows the popup, reports it and writes the price.
    void Open();
    void TakeManager();

    static void Rise(const std::vector<Engine::UI::Text*>& gains);
};

// The two timed bundles: money, a gear and tickets or the removal of ads, with a countdown to
// the bundle's end that closes the popup by itself.
class BundleOffer1PopUp : public PaidOfferPopUp {
public:
    static constexpr float CountdownStep = 0.2f;

    Engine::Ref<Engine::UI::Text> dateText, moneyText, ticketText, gearText;
    Engine::Ref<Engine::Object> ticketParent, noadsParent;
    Engine::Ref<Engine::UI::Text> gainedAmountMoneyText, gainedAmountTicketText,
        gainedAmountGearText;
    Engine::Ref<Engine::UI::Image> gearIcon;
    bool _isBoughtRemoveAdsBefore = false;

    void BundleOfferOpen();
    void NoThanksPressed() override;
    // "HH:MM:SS" of what is left of the bundle; hours wrap at a day.
    static std::string RemainingText(int64_t remainingSeconds);

    static void Describe(Engine::Fields<BundleOffer1PopUp>& f);

protected:
    virtual int Bundle() const { return 1; }
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override { return "bundle_1_offer_pop_up_shown"; }
    void WriteContents() override;
    std::vector<Engine::UI::Text*> Gains() const override;

private:
    Engine::Routine Countdown();
    Engine::RoutineHandle countdown;
};

class BundleOffer2PopUp final : public BundleOffer1PopUp {
public:
    static void Describe(Engine::Fields<BundleOffer2PopUp>& f);

protected:
    int Bundle() const override { return 2; }
    std::string_view ShownEvent() const override { return "bundle_2_offer_pop_up_shown"; }
    std::vector<Engine::UI::Text*> Gains() const override;
};

// The extra inventory places: the bought state only disables the buy button.
class ExtraSlotsPopUp final : public PaidOfferPopUp {
public:
    void ExtraSlotsOfferOpen() { Open(); }
    void NoThanksPressed() override;
    static void Describe(Engine::Fields<ExtraSlotsPopUp>& f);

protected:
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override { return "extra_slots_pop_up_shown"; }
};

// One-time offer 2: a pack of tickets.
class OneTimeOffer2PopUp final : public PaidOfferPopUp {
public:
    Engine::Ref<Engine::UI::Text> skipItText, gainedAmountSkipItText;
    void OneTimeOffer2Open() { Open(); }
    static void Describe(Engine::Fields<OneTimeOffer2PopUp>& f);

protected:
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override { return "one_time_offer_2_pop_up_shown"; }
    void WriteOpenContents() override;
    std::vector<Engine::UI::Text*> Gains() const override;
};

// One-time offer 3: a sum of money.
class OneTimeOffer3PopUp final : public PaidOfferPopUp {
public:
    Engine::Ref<Engine::UI::Text> moneyText, gainedAmountMoneyText;
    void OneTimeOffer3Open() { Open(); }
    static void Describe(Engine::Fields<OneTimeOffer3PopUp>& f);

protected:
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override { return "one_time_offer_3_pop_up_shown"; }
    void WriteOpenContents() override;
    std::vector<Engine::UI::Text*> Gains() const override;
};

// One-time offer 1: three gears of the remote levels.
class OneTimeOffer1PopUp final : public PaidOfferPopUp {
public:
    std::vector<Engine::Sprite> gearIcons;
    std::vector<Engine::Ref<Engine::UI::Image>> gearIconImages1, gearIconImages2, gearIconImages3;
    Engine::Ref<Engine::UI::Text> gearText1, gearText2, gearText3;
    Engine::Ref<Engine::UI::Text> gainedAmountGearText1, gainedAmountGearText2,
        gainedAmountGearText3;
    void OneTimeOffer1Open() { Open(); }
    static void Describe(Engine::Fields<OneTimeOffer1PopUp>& f);

protected:
    void OnWake() override;
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override { return "one_time_offer_1_pop_up_shown"; }
    void WriteOpenContents() override;
    std::vector<Engine::UI::Text*> Gains() const override;
};

// The chest: its contents (saved when the offer was made) show only after it opens.
class ChestOfferPopUp final : public PaidOfferPopUp {
public:
    static constexpr std::string_view OpenState = "Loot Box Open";
    static constexpr float OpenTime = 2.5f;
    static constexpr float FlightTime = 0.5f;

    Engine::Ref<Engine::Animator> lootBoxAnimator;
    std::vector<Engine::Sprite> gearIcons;
    std::vector<Engine::Ref<Engine::UI::Image>> gearIconImages;
    Engine::Ref<Engine::UI::Text> gearText, moneyText, ticketText;
    Engine::Ref<Engine::Object> chestRewardGear, chestRewardMoney, chestRewardTicket;
    Engine::Ref<Engine::Object> targetGear, targetMoney, targetTicket;

    void ChestPopUpOpen() { Open(); }
    static void Describe(Engine::Fields<ChestOfferPopUp>& f);

protected:
    void OnWake() override;
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override { return "bundle_1_chest_offer_pop_up_shown"; }
    void ShowBoughtState() override;

private:
    Engine::Routine OpenChest();
    void WriteChestContents();
};

// The weekly subscription: the amounts of the variant the player gets.
class SkipItSubscriptionOfferPopUp final : public PaidOfferPopUp {
public:
    Engine::Ref<Engine::UI::Text> moneyText, ticketText, gainedAmountMoneyText,
        gainedAmountTicketText, buttonText;
    void SkipItSubscriptionOfferOpen() { Open(); }
    static void Describe(Engine::Fields<SkipItSubscriptionOfferPopUp>& f);

protected:
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override {
        return "skip_it_subscription_offer_pop_up_shown";
    }
    void WriteContents() override;
    void ShowBoughtState() override;
    std::vector<Engine::UI::Text*> Gains() const override;
};

// The HUD's plus and minus beside the button row: slides the row to show or hide the extra
// places. Which way it last went lives as long as the screen manager.
class ExtraSlotsOpenButton final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<IAPManager> iapManager;
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    // Whether the row shows the extra places now.
    static bool IsExtraSlotPressed();
    static void Describe(Engine::Fields<ExtraSlotsOpenButton>& f);

protected:
    void OnStart() override;
};

// The removal of ads: buys on press with no bought guard; the grant closes it.
class RemoveAdsPopUp final : public PaidOfferPopUp, public Engine::UI::PointerDownHandler {
public:
    void RemoveAdsOfferOpen() { Open(); }
    void OnPointerClick(const Engine::UI::PointerEvent&) override {}
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void NoThanksPressed() override;
    static void Describe(Engine::Fields<RemoveAdsPopUp>& f);

protected:
    std::string ProductId(const IAPManager& manager) const override;
    std::string_view ShownEvent() const override { return "no_ads_pop_up_shown"; }
    bool GuardsBought() const override { return false; }
};

// A popup's decline control: the soft haptic, then the popup's NoThanksPressed.
template <typename PopUp>
class OfferNoThanksButton : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

protected:
    virtual PopUp* Target() const = 0;
};

class BundleOfferNoThanksButton final : public OfferNoThanksButton<BundleOffer1PopUp> {
public:
    Engine::Ref<BundleOffer1PopUp> bundleOfferPopUp;
    static void Describe(Engine::Fields<BundleOfferNoThanksButton>& f);

protected:
    BundleOffer1PopUp* Target() const override { return bundleOfferPopUp.Get(); }
};

class BundleOffer2NoThanksButton final : public OfferNoThanksButton<BundleOffer2PopUp> {
public:
    Engine::Ref<BundleOffer2PopUp> bundleOffer2PopUp;
    static void Describe(Engine::Fields<BundleOffer2NoThanksButton>& f);

protected:
    BundleOffer2PopUp* Target() const override { return bundleOffer2PopUp.Get(); }
};

class ExtraSlotsOfferNoThanksButton final : public OfferNoThanksButton<ExtraSlotsPopUp> {
public:
    Engine::Ref<ExtraSlotsPopUp> extraSlotsOfferPopUp;
    static void Describe(Engine::Fields<ExtraSlotsOfferNoThanksButton>& f);

protected:
    ExtraSlotsPopUp* Target() const override { return extraSlotsOfferPopUp.Get(); }
};

class OneTimeOffer2NoThanksButton final : public OfferNoThanksButton<OneTimeOffer2PopUp> {
public:
    Engine::Ref<OneTimeOffer2PopUp> oneTimeOffer2PopUp;
    static void Describe(Engine::Fields<OneTimeOffer2NoThanksButton>& f);

protected:
    OneTimeOffer2PopUp* Target() const override { return oneTimeOffer2PopUp.Get(); }
};

class OneTimeOffer3NoThanksButton final : public OfferNoThanksButton<OneTimeOffer3PopUp> {
public:
    Engine::Ref<OneTimeOffer3PopUp> oneTimeOffer3PopUp;
    static void Describe(Engine::Fields<OneTimeOffer3NoThanksButton>& f);

protected:
    OneTimeOffer3PopUp* Target() const override { return oneTimeOffer3PopUp.Get(); }
};

class ChestOfferNoThanksButton final : public OfferNoThanksButton<ChestOfferPopUp> {
public:
    Engine::Ref<ChestOfferPopUp> chestOfferPopUp;
    static void Describe(Engine::Fields<ChestOfferNoThanksButton>& f);

protected:
    ChestOfferPopUp* Target() const override { return chestOfferPopUp.Get(); }
};

class OneTimeOffer1NoThanksButton final : public OfferNoThanksButton<OneTimeOffer1PopUp> {
public:
    Engine::Ref<OneTimeOffer1PopUp> oneTimeOffer1PopUp;
    static void Describe(Engine::Fields<OneTimeOffer1NoThanksButton>& f);

protected:
    OneTimeOffer1PopUp* Target() const override { return oneTimeOffer1PopUp.Get(); }
};

class SkipItSubscriptionNoThanksButton final
    : public OfferNoThanksButton<SkipItSubscriptionOfferPopUp> {
public:
    Engine::Ref<SkipItSubscriptionOfferPopUp> skipItSubscriptionOfferPopUp;
    static void Describe(Engine::Fields<SkipItSubscriptionNoThanksButton>& f);

protected:
    SkipItSubscriptionOfferPopUp* Target() const override {
        return skipItSubscriptionOfferPopUp.Get();
    }
};

class RemoveAdsNoThanksButton final : public OfferNoThanksButton<RemoveAdsPopUp> {
public:
    Engine::Ref<RemoveAdsPopUp> removeAdsPopUp;
    static void Describe(Engine::Fields<RemoveAdsNoThanksButton>& f);

protected:
    RemoveAdsPopUp* Target() const override { return removeAdsPopUp.Get(); }
};

}  // namespace Rotamint
