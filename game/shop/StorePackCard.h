#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"

class IAPManager;
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Rotamint {

// A store card selling one pack (money, a gear, tickets or tokens): after the first frame it
// takes its product by `index`, writes the pack's amount as its header and the store's price,
// rewrites the price each time it is enabled, and starts the purchase on a click. Each pack
// family has its own subclass. Main thread only.
class StorePackCard : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    Engine::Ref<IAPManager> iapManager;
    Engine::Ref<Engine::UI::Text> priceText, headerText;
    std::string headerTextValue;
    std::string id;
    int32_t index = 0;

    void AssignTextValue();
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<StorePackCard>& f);

protected:
    // The card's product id and header from the purchase manager and the remote amounts.
    virtual void TakeProduct(const IAPManager& manager) = 0;
    virtual std::string_view TapEvent() const = 0;
    virtual IAPManager* FindManager() const;
    void OnEnabled() override;
    void OnStart() override;

private:
    Engine::Routine StartAfterFirstFrame();
};

class MoneyOfferButton final : public StorePackCard {
public:
    static void Describe(Engine::Fields<MoneyOfferButton>& f);

protected:
    void TakeProduct(const IAPManager& manager) override;
    std::string_view TapEvent() const override { return "store_money_button_tapped"; }
};

class GearOfferButton final : public StorePackCard {
public:
    std::vector<Engine::Sprite> icons;  // entry level - 1
    Engine::Ref<Engine::UI::Image> icon;
    static void Describe(Engine::Fields<GearOfferButton>& f);

protected:
    void TakeProduct(const IAPManager& manager) override;
    std::string_view TapEvent() const override { return "store_gear_button_tapped"; }
};

class TicketOfferButton final : public StorePackCard {
public:
    static void Describe(Engine::Fields<TicketOfferButton>& f);

protected:
    void TakeProduct(const IAPManager& manager) override;
    std::string_view TapEvent() const override { return "store_ticket_button_tapped"; }
};

// Finds the purchase manager on the kept manager object (tagged "DontDestroyManager").
class TokenOfferButton final : public StorePackCard {
public:
    static constexpr std::string_view ManagerTag = "DontDestroyManager";
    static void Describe(Engine::Fields<TokenOfferButton>& f);

protected:
    void TakeProduct(const IAPManager& manager) override;
    std::string_view TapEvent() const override { return "store_token_button_tapped"; }
    IAPManager* FindManager() const override;
};

}  // namespace Rotamint
