/*
 * Keeps a bundle's store card in step with the bundle's state and starts its purchase. The start
 * writes the contents and hides a card that may not show; each enabling restarts a countdown
 * routine that rewrites the time left and ends by hiding the card. Over() is the shared test
 * behind the start check, the countdown and CheckImmediately(). Bundle 2 reuses this flow:
 * Bundle() picks which flags, settings and offer id the base code reads, and the subclass supplies
 * its own contents and show test.
 */
#include "game/shop/BundleOfferStore.h"

#include <fmt/format.h>

#include <string>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"
#include "game/shop/PaidOfferPopUp.h"
#include "game/shop/StoreContent.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::DateMaster;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

void SetText(const Engine::Ref<Engine::UI::Text>& ref, const std::string& value) {
    if (Engine::UI::Text* text = ref.Get())
        text->text = value;
}

void Show(const Engine::Ref<Engine::Object>& ref, bool value) {
    if (Engine::Object* o = ref.Get())
        o->SetActive(value);
}

}  // namespace

// Ended by time or by purchase, whichever comes first. Without a DateMaster the time counts as
// still running, so only the purchase flag in the preferences can end the bundle.
bool BundleOfferStore::Over() const {
    const DateMaster* dates = DateMaster::Instance();
    const bool timeUp =
        dates && (Bundle() == 1 ? dates->isBundleTimeIsUp : dates->isBundle2TimeIsUp);
    const int32_t bought =
        Prefs().GetInt(Bundle() == 1 ? "isBoughtBundleOfferV1" : "isBoughtBundleOfferV2", 0);
    return timeUp || bought != 0;
}

void BundleOfferStore::Hide() {
    if (StoreContent* content = contentCs.Get())
        content->StartReassigning();
    Show(bundleParent, false);
}

// Not the opposite of Over(): without a DateMaster the bundle is neither over by time nor
// showable, so the start hides the card.
bool BundleOfferStore::Showable() const {
    const DateMaster* dates = DateMaster::Instance();
    return dates && dates->isBundleShown && !Over();
}

bool BundleOffer2Store::Showable() const {
    const ABManager* ab = ABManager::Instance();
    const DateMaster* dates = DateMaster::Instance();
    return ab && ab->isBundleOffer2On && dates && dates->isBundle2Shown && !Over();
}

void BundleOfferStore::WriteContents() {
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    SetText(moneyText, UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(
                           static_cast<double>(ab->bundle1OfferGiveMoneyAmount)));
    SetText(ticketText, fmt::format("x{}", ab->bundle1OfferGiveTicketAmount));
    SetText(gearText, fmt::format("+{}", ab->bundle1OfferGiveGearAmount));
}

void BundleOffer2Store::WriteContents() {
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    SetText(moneyText, UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(
                           static_cast<double>(ab->bundle2OfferGiveMoneyAmount)));
    SetText(ticketText, fmt::format("x{}", ab->bundle2OfferGiveTicketAmount));
    // Bundle 2's gear amount is a gear level, and the table's first entry is level 1: level 5
    // takes entry 4. Level 0 or one past the table keeps the icon's present sprite.
    const int32_t level = ab->bundle2OfferGiveGearAmount;
    SetText(gearText, fmt::format("x{}", level));
    const BackupManager* backup = BackupManager::Instance();
    if (Engine::UI::Image* icon = gearIcon.Get();
        icon && backup && level >= 1 &&
        static_cast<size_t>(level) <= backup->gearSpritesArray.size())
        icon->sprite = backup->gearSpritesArray[static_cast<size_t>(level - 1)];
}

void BundleOfferStore::OnStart() {
    if (IAPManager* manager = IAPManager::Instance())
        iapManager = Engine::Ref<IAPManager>(manager);
    WriteContents();
    if (!Showable()) {
        Hide();
        return;
    }
    // Bundle 2's card may have been left hidden by the scene: it shows itself.
    if (Bundle() == 2)
        Show(bundleParent, true);
}

void BundleOfferStore::OnEnabled() {
    // Tried again at every enabling while the reference is empty, so a manager that appears after
    // the start is still picked up.
    if (!iapManager.Get())
        if (IAPManager* manager = IAPManager::Instance())
            iapManager = Engine::Ref<IAPManager>(manager);
    const BackupManager* backup = BackupManager::Instance();
    // A missing BackupManager counts as ads not removed. The two parents exclude each other, so
    // the card offers either the tickets or the ad removal.
    const bool noAds = backup && backup->isBoughtRemoveAds;
    Show(ticketParent, noAds);
    Show(noadsParent, !noAds);
    // A countdown left from an earlier enabling is stopped first; otherwise two routines would
    // write the same text and the handle would know only the newer.
    StopRoutine(countdown);
    countdown = StartRoutine(Countdown());
}

Engine::Routine BundleOfferStore::Countdown() {
    while (true) {
        // The end comes from Over(), not from the displayed number reaching zero.
        if (Over()) {
            countdown = {};
            Hide();
            co_return;
        }
        if (const ABManager* ab = ABManager::Instance()) {
            // The minutes are widened to 64 bits before the multiplication. With 1440 minutes the
            // total is 86400; after 3600 elapsed seconds, 82800 goes to RemainingText().
            const int64_t total = int64_t{Bundle() == 1 ? ab->totalMinutesToRemoveBundleOffer
                                                        : ab->totalMinutesToRemoveBundleOffer2} *
                                  60;
            const DateMaster::Shared& shared = DateMaster::Statics();
            const Engine::DateTicks since =
                Bundle() == 1 ? shared.differenceBundle : shared.differenceBundle2;
            SetText(dateText,
                    BundleOffer1PopUp::RemainingText(total - since / Engine::DateTicksPerSecond));
        }
        co_await Engine::WaitSeconds(CountdownStep);
    }
}

// Spares the card the wait of up to CountdownStep for the next pass. While the bundle still runs,
// the countdown is left untouched.
void BundleOfferStore::CheckImmediately() {
    if (!Over())
        return;
    StopRoutine(countdown);
    countdown = {};
    Hide();
}

void BundleOfferStore::OnPointerClick(const Engine::UI::PointerEvent&) {
    if (const ScoreManager* score = ScoreManager::Instance()) {
        KestruneSDK::Params params = KestruneSDK::Params::New();
        params.Set("current_map", score->currentLevel);
        // Without a StoreManager the event carries level 1. Without a ScoreManager no event is
        // sent, but the purchase still goes ahead.
        const StoreManager* store = StoreManager::Instance();
        KestruneSDK::Kestrune::Event(std::string(TappedEvent()), store ? store->kestruneLevel : 1,
                                     params);
    }
    UI::UIManager* ui = UI::UIManager::Instance();
    // Raised before the purchase starts. This method lowers it again only when there is no
    // IAPManager to call.
    if (ui)
        ui->ChangeActivityAdsPopUpOverlay(true);
    if (IAPManager* manager = iapManager.Get())
        manager->InitializeOffer(Bundle() == 1 ? manager->bundleOfferId : manager->bundleOffer2Id);
    else if (ui)
        ui->ChangeActivityAdsPopUpOverlay(false);  // nothing can take the purchase
    CheckImmediately();
}

void BundleOfferStore::Describe(Engine::Fields<BundleOfferStore>& f) {
    using B = BundleOfferStore;
    f("bundleParent", &B::bundleParent)("dateText", &B::dateText)("ticketParent", &B::ticketParent)(
        "noadsParent", &B::noadsParent)("moneyText", &B::moneyText)("ticketText", &B::ticketText)(
        "gearText", &B::gearText)("contentCs", &B::contentCs);
}

void BundleOffer2Store::Describe(Engine::Fields<BundleOffer2Store>& f) {
    f.Inherit<BundleOfferStore>();
    f("gearIcon", &BundleOffer2Store::gearIcon);
}

ENGINE_REGISTER_COMPONENT(BundleOfferStore, "BundleOfferStore");
ENGINE_REGISTER_COMPONENT(BundleOffer2Store, "BundleOffer2Store");
ENGINE_REGISTER_OPERATION(BundleOfferStore, "CheckImmediately",
                          &BundleOfferStore::CheckImmediately);

}  // namespace Rotamint
