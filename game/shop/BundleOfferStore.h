#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"

class IAPManager;
class StoreContent;
namespace Engine {
class Object;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {

// The store's card of a timed bundle: the bundle's contents, a one-second countdown to its end,
// and a purchase on click. The card's container hides for good once the bundle is over or
// bought, and the store's list closes up behind it. Main thread only.
class BundleOfferStore : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    static constexpr float CountdownStep = 1;

    Engine::Ref<Engine::Object> bundleParent;
    Engine::Ref<Engine::UI::Text> dateText;
    Engine::Ref<Engine::Object> ticketParent, noadsParent;
    Engine::Ref<Engine::UI::Text> moneyText, ticketText, gearText;
    Engine::Ref<IAPManager> iapManager;
    Engine::Ref<StoreContent> contentCs;

    // Hides the card when its bundle is over or bought.
    void CheckImmediately();
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<BundleOfferStore>& f);

protected:
    virtual int Bundle() const { return 1; }
    virtual std::string_view TappedEvent() const { return "bundle_offer_button_tapped"; }
    // Whether the card may show at start; bundle 2 also asks for its switch and its start.
    virtual bool Showable() const;
    virtual void WriteContents();

    bool Over() const;
    void Hide();
    void OnStart() override;
    void OnEnabled() override;

private:
    Engine::Routine Countdown();
    Engine::RoutineHandle countdown;
};

class BundleOffer2Store final : public BundleOfferStore {
public:
    Engine::Ref<Engine::UI::Image> gearIcon;

    static void Describe(Engine::Fields<BundleOffer2Store>& f);

protected:
    int Bundle() const override { return 2; }
    std::string_view TappedEvent() const override { return "bundle_offer_2_button_tapped"; }
    bool Showable() const override;
    void WriteContents() override;
};

}  // namespace Rotamint
