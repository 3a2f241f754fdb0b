/*
 * Keeps the subscription card in step with the state held by IAPManager. OnStart writes the weekly
 * amounts once, while CheckImmediately reads the subscription state and hands it to
 * AssignTextValue, which applies it to the controls. That check runs whenever the card is enabled
 * and is also registered as an operation under its name. A click asks the manager again before it
 * reports the tap and opens the offer.
 */
#include "game/shop/SkipItSubscriptionOfferStore.h"

#include <string>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::ScoreManager;
using Managers::StoreManager;

void SkipItSubscriptionOfferStore::OnStart() {
    if (IAPManager* manager = IAPManager::Instance())
        iapManager = Engine::Ref<IAPManager>(manager);
    const int32_t variant = IAPManager::SubscriptionVariant();
    const ABManager* ab = ABManager::Instance();
    // Variant 0, or no ABManager, leaves both amount texts as they were.
    if (variant == 0 || !ab)
        return;
    // Variants count from 1 and the arrays from 0: variant 2 reads index 1, the
    // weeklySubscription2 amounts. Past the check above the variant has to be 1, 2 or 3, and a new
    // variant needs an entry in both arrays.
    const int32_t tickets[] = {ab->weeklySubscriptionGiveTicketAmount,
                               ab->weeklySubscription2GiveTicketAmount,
                               ab->weeklySubscription3GiveTicketAmount};
    const int64_t money[] = {ab->weeklySubscriptionGiveMoneyAmount,
                             ab->weeklySubscription2GiveMoneyAmount,
                             ab->weeklySubscription3GiveMoneyAmount};
    if (Engine::UI::Text* text = ticketText.Get())
        text->text = "x" + std::to_string(tickets[variant - 1]) + "\n/week";
    // The money amount goes through the shared money format, while the ticket count is written in
    // full: 5 tickets read "x5" with "/week" on the next line.
    if (Engine::UI::Text* text = moneyText.Get())
        text->text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(
                         static_cast<double>(money[variant - 1])) +
                     "\n/week";
}

// The subscription may have changed while the card was disabled, so the state is read again each
// time.
void SkipItSubscriptionOfferStore::OnEnabled() {
    CheckImmediately();
}

void SkipItSubscriptionOfferStore::CheckImmediately() {
    // Fills the reference here as well, so the check does not depend on OnStart having run first.
    // If there is still no manager, the card shows the unsubscribed state.
    if (!iapManager.Get())
        if (IAPManager* manager = IAPManager::Instance())
            iapManager = Engine::Ref<IAPManager>(manager);
    const IAPManager* manager = iapManager.Get();
    AssignTextValue(manager && manager->IsSubscribed());
}

// The button, the shine and the animator all take the opposite of the subscription state, so they
// must change together with the label.
void SkipItSubscriptionOfferStore::AssignTextValue(bool isSubscribed) {
    if (Engine::UI::Button* b = button.Get())
        b->interactable = !isSubscribed;
    if (Engine::Object* shine = reflectionGO.Get())
        shine->SetActive(!isSubscribed);
    if (Engine::Animator* animator = buttonAnimator.Get())
        animator->SetEnabled(!isSubscribed);
    if (Engine::UI::Text* text = buttonText.Get())
        text->text = isSubscribed ? "Subscribed" : "Claim";
    // A copy of the last state applied; the click handler does not rely on it and asks the
    // manager.
    isBought = isSubscribed;
}

void SkipItSubscriptionOfferStore::OnPointerClick(const Engine::UI::PointerEvent&) {
    const IAPManager* manager = iapManager.Get();
    // The handler makes its own check rather than counting on the button's interactable flag. A
    // missing manager counts as not subscribed, and the offer still opens.
    if (manager && manager->IsSubscribed())
        return;
    // Only the event depends on ScoreManager; without one the tap goes unreported but the popup
    // opens. Without a StoreManager the event carries level 1.
    if (const ScoreManager* score = ScoreManager::Instance()) {
        KestruneSDK::Params params = KestruneSDK::Params::New();
        params.Set("current_map", score->currentLevel);
        const StoreManager* store = StoreManager::Instance();
        KestruneSDK::Kestrune::Event("skip_it_subscription_offer_button_tapped",
                                     store ? store->kestruneLevel : 1, params);
    }
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->OpenSkipItSubscriptionOffer();
}

void SkipItSubscriptionOfferStore::Describe(Engine::Fields<SkipItSubscriptionOfferStore>& f) {
    using S = SkipItSubscriptionOfferStore;
    f("skipItSubscriptionOfferParent", &S::skipItSubscriptionOfferParent)("button", &S::button)(
        "buttonText", &S::buttonText)("reflectionGO", &S::reflectionGO)(
        "buttonAnimator", &S::buttonAnimator)("moneyText", &S::moneyText)("ticketText",
                                                                          &S::ticketText);
}

ENGINE_REGISTER_COMPONENT(SkipItSubscriptionOfferStore, "SkipItSubscriptionOfferStore");
// Makes the check callable by name, so renaming the string breaks whatever invokes it that way.
ENGINE_REGISTER_OPERATION(SkipItSubscriptionOfferStore, "CheckImmediately",
                          &SkipItSubscriptionOfferStore::CheckImmediately);

}  // namespace Rotamint
