/*
 * Fills the store's pack cards and starts their purchases. After the first frame the base class
 * finds the purchase manager, lets the subclass set id and headerTextValue in TakeProduct, then
 * writes the header and price. Until id is set, AssignTextValue shows the not-available text. A
 * click reports an event, switches the overlay on and hands id to the manager. The subclasses
 * differ in which id list and ABManager amounts they read by index, and in how they format the
 * header.
 */
#include "game/shop/StorePackCard.h"

#include <string>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

// An index outside the array, negative included, gives a value-initialised element instead of
// reading out of bounds: with three numeric amounts, index 3 gives 0.
template <typename Array>
auto Amount(const Array& array, int32_t index) -> typename Array::value_type {
    return index >= 0 && static_cast<size_t>(index) < array.size()
               ? array[static_cast<size_t>(index)]
               : typename Array::value_type{};
}

// Same bounds rule as Amount, with an empty string as the fallback. AssignTextValue treats an
// empty id as no product and does not ask for its price.
template <typename Ids>
std::string IdAt(const Ids& ids, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)]
                                                                 : std::string();
}

}  // namespace

// Virtual because TokenOfferButton picks its manager by tag instead of taking the shared instance.
IAPManager* StorePackCard::FindManager() const {
    return IAPManager::Instance();
}

void StorePackCard::OnStart() {
    StartRoutine(StartAfterFirstFrame());
}

Engine::Routine StorePackCard::StartAfterFirstFrame() {
    co_await Engine::WaitEndOfFrame();
    // This lookup runs once per start and is not retried. Without a manager TakeProduct is
    // skipped, so the header shows whatever headerTextValue already held.
    if (IAPManager* manager = FindManager()) {
        iapManager = Engine::Ref<IAPManager>(manager);
        TakeProduct(*manager);
    }
    if (Engine::UI::Text* header = headerText.Get())
        header->text = headerTextValue;
    // OnEnabled may have written the price before id was known, so it is written again now.
    AssignTextValue();
}

// Asks the manager again on each enable, so a price that changed while the card was hidden shows
// up.
void StorePackCard::OnEnabled() {
    AssignTextValue();
}

void StorePackCard::AssignTextValue() {
    const IAPManager* manager = iapManager.Get();
    // Before the card knows its product the price is not there yet.
    std::string price =
        manager && !id.empty() ? manager->PriceText(id) : std::string(IAPManager::NotAvailable);
    if (Engine::UI::Text* text = priceText.Get())
        text->text = price;
}

void StorePackCard::OnPointerClick(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    // The event needs the current level, so without a ScoreManager it is skipped, but the purchase
    // below still goes ahead. A missing StoreManager only makes the reported level 1.
    if (const ScoreManager* score = ScoreManager::Instance()) {
        KestruneSDK::Params params = KestruneSDK::Params::New();
        params.Set("current_map", score->currentLevel);
        const StoreManager* store = StoreManager::Instance();
        KestruneSDK::Kestrune::Event(TapEvent(), store ? store->kestruneLevel : 1, params);
    }
    // The overlay goes on before the purchase starts. This method takes it down again only when
    // there is no manager; otherwise it is still on when InitializeOffer is called.
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityAdsPopUpOverlay(true);
    if (IAPManager* manager = iapManager.Get())
        manager->InitializeOffer(id);
    else if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityAdsPopUpOverlay(false);  // nothing can take the purchase
}

void MoneyOfferButton::TakeProduct(const IAPManager& manager) {
    id = IdAt(manager.moneyOfferIds, index);
    const ABManager* ab = ABManager::Instance();
    headerTextValue = UI::UIManager::MoneyNoDecimal(
        ab ? static_cast<double>(Amount(ab->storeMoneyOfferAmountArray, index)) : 0);
}

void GearOfferButton::TakeProduct(const IAPManager& manager) {
    id = IdAt(manager.gearOfferIds, index);
    const ABManager* ab = ABManager::Instance();
    // Level 0 stands for no ABManager or no amount at this index; the header then reads "0 Level".
    const int32_t level = ab ? Amount(ab->storeGearOfferAmountArray, index) : 0;
    headerTextValue = std::to_string(level) + " Level";
    // Levels count from 1 and icons from 0, so level 3 uses icons[2]. Level 0, or a level above
    // the number of icons, leaves the current sprite alone.
    if (Engine::UI::Image* image = icon.Get();
        image && level >= 1 && static_cast<size_t>(level) <= icons.size())
        image->sprite = icons[static_cast<size_t>(level - 1)];
}

// The count is written as a plain number, without the money formatting used for money and tokens.
void TicketOfferButton::TakeProduct(const IAPManager& manager) {
    id = IdAt(manager.ticketOfferIds, index);
    const ABManager* ab = ABManager::Instance();
    headerTextValue = std::to_string(ab ? Amount(ab->storeTicketOfferAmountArray, index) : 0);
}

void TokenOfferButton::TakeProduct(const IAPManager& manager) {
    id = IdAt(manager.tokenOfferIds, index);
    const ABManager* ab = ABManager::Instance();
    headerTextValue = UI::UIManager::MoneyNoDecimal(
        ab ? static_cast<double>(Amount(ab->storeTokenOfferAmountArray, index)) : 0);
}

// Returns the first manager whose object carries ManagerTag. If none does, the result is null even
// when IAPManager::Instance() would find one, and the card gets no product.
IAPManager* TokenOfferButton::FindManager() const {
    for (IAPManager* manager : GetRuntime().FindAll<IAPManager>(true))
        if (manager->GetObject().CompareTag(ManagerTag))
            return manager;
    return nullptr;
}

void StorePackCard::Describe(Engine::Fields<StorePackCard>& f) {
    f("priceText", &StorePackCard::priceText)("headerText", &StorePackCard::headerText)(
        "index", &StorePackCard::index);
}
void MoneyOfferButton::Describe(Engine::Fields<MoneyOfferButton>& f) {
    f.Inherit<StorePackCard>();
}
// Inherit adds the base card's fields, index among them, to the two icon fields that only this
// card has.
void GearOfferButton::Describe(Engine::Fields<GearOfferButton>& f) {
    f("icons", &GearOfferButton::icons)("icon", &GearOfferButton::icon);
    f.Inherit<StorePackCard>();
}
void TicketOfferButton::Describe(Engine::Fields<TicketOfferButton>& f) {
    f.Inherit<StorePackCard>();
}
void TokenOfferButton::Describe(Engine::Fields<TokenOfferButton>& f) {
    f.Inherit<StorePackCard>();
}

// Only the four concrete cards are registered; StorePackCard is abstract and cannot be created.
ENGINE_REGISTER_COMPONENT(MoneyOfferButton, "MoneyOfferButton");
ENGINE_REGISTER_COMPONENT(GearOfferButton, "GearOfferButton");
ENGINE_REGISTER_COMPONENT(TicketOfferButton, "TicketOfferButton");
ENGINE_REGISTER_COMPONENT(TokenOfferButton, "TokenOfferButton");

}  // namespace Rotamint
