// The screen side of a store purchase: the blocking, cancelled and completed overlays, the
// paid offers opened on request and turned into their bought state, the bundles' store cards,
// and the banner kept hidden once ads are off.
#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/shop/PurchaseCompletedPopUp.h"
#include "sdk/ads/VTAdvertisementManager.h"

namespace Rotamint::UI {

using Managers::ABManager;

namespace {

constexpr int32_t ShortestPlayForResult = 4;  // seconds: grants before the first step show nothing

// Without an ABManager the overlays count as off.
bool OverlaysOn() {
    const ABManager* ab = ABManager::Instance();
    return ab && ab->isShowOverlayOnPurchasingV2;
}

void ShowAll(const std::vector<Engine::Ref<Engine::Object>>& objects, bool value) {
    for (const Engine::Ref<Engine::Object>& o : objects)
        SetActive(o, value);
}

}  // namespace

// Hangs the object under the home pop-up while that is showing, else under the gameplay canvas, so
// that it appears on the screen the player is looking at. The local scale is set back to one after
// the move, since a change of parent may alter it; this happens even when neither parent exists.
void UIManager::MoveUnderOpenScreen(const Engine::Ref<Engine::Object>& object) {
    Engine::Object* o = object.Get();
    if (!o)
        return;
    Engine::Object* parent =
        ActiveInHierarchy(homeTabPopUp) ? homeTabPopUp.Get() : canvasGameplay.Get();
    if (parent)
        o->SetParent(parent, true);
    o->GetTransform().localScale = Engine::Vector3::One();
}

// Hiding comes before the flag check, so an overlay already up can be taken down whatever the flag
// says.
void UIManager::ChangeActivityAdsPopUpOverlay(bool value) {
    if (!value) {
        SetActive(purchasingOverlay, false);
        return;
    }
    if (!OverlaysOn())
        return;
    MoveUnderOpenScreen(purchasingOverlay);
    SetActive(purchasingOverlay, true);
}

// Showing with the overlays switched off leaves the object as it was, though it has been moved to
// the open screen by then.
void UIManager::ChangeActivityPurchaseCanceledPopUpOverlay(bool value) {
    MoveUnderOpenScreen(purchaseCanceledOverlay);
    if (!value)
        SetActive(purchaseCanceledOverlay, false);
    else if (OverlaysOn())
        SetActive(purchaseCanceledOverlay, true);
}

// Doesn't ask OverlaysOn; the play time decides instead. At a currentTime of 4 the result is still
// held back, at 5 it shows. The overlay is turned on before OpenPopUp fills in the type and
// amount.
void UIManager::OpenPurchaseCompletedPopUp(int32_t type, double amount) {
    MoveUnderOpenScreen(purchaseCompletedOverlay);
    const Managers::StoreManager* store = Managers::StoreManager::Instance();
    if (!store || store->currentTime <= ShortestPlayForResult)
        return;
    SetActive(purchaseCompletedOverlay, true);
    if (::PurchaseCompletedPopUp* popUp = purchaseCompletedPopUpSc.Get())
        popUp->OpenPopUp(type, amount);
}

// Leaves the parent alone, unlike OpenPurchaseCompletedPopUp, so the overlay shows wherever it was
// last put.
void UIManager::ChangeActivityPurchaseCompletedPopUpOverlay(bool value) {
    if (!value) {
        SetActive(purchaseCompletedOverlay, false);
        return;
    }
    if (OverlaysOn())
        SetActive(purchaseCompletedOverlay, true);
}

void UIManager::CloseAdsPopUpWhenBought() {
    SetActive(removeAdsOfferPopUp, false);
    SetActive(noAdsButton, false);
    SetActive(purchasingOverlay, false);
}

// Runs until its object goes: a banner that the ad layer shows again is hidden at once.
Engine::Routine UIManager::AdsOffRoutine() {
    // Either reason is enough: ads bought off, or the banner switched off by ABManager. Both are
    // read once, so a purchase made after this routine has ended needs it started again.
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!(backup && backup->isBoughtRemoveAds) && !(ab && ab->isBannerOff))
        co_return;
    SetActive(banner, false);
    SetActive(bannerCloseIcon, false);
    // The wait inside the loop hands control back to the engine; without it the loop would never
    // let a frame pass.
    for (;;) {
        VantorGames::Advertisements::VTAdvertisementManager::Instance().hideBanner();
        co_await Engine::WaitSeconds(bannerCheckWaitTime);
    }
}

void UIManager::OpenRemoveAds() {
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    MoveUnderOpenScreen(removeAdsOfferPopUp);
    SetActive(removeAdsOfferPopUp, true);
    CallWidget(removeAdsOfferPopUp, "RemoveAdsOfferOpen");
}

void UIManager::OpenSkipItSubscriptionOffer() {
    MoveUnderOpenScreen(skipItSubscriptionOfferPopUp);
    SetActive(skipItSubscriptionOfferPopUp, true);
    CallWidget(skipItSubscriptionOfferPopUp, "SkipItSubscriptionOfferOpen");
    // Opening the offer also reveals its store cards, and the preference below records that it has
    // been shown.
    ShowAll(skipItSubscriptionOffersOnStore, true);
    Prefs().SetInt("isSkipItSubscriptionOfferShowed", 1);
}

void UIManager::SkipItOfferBought() {
    MoveUnderOpenScreen(skipItSubscriptionOfferPopUp);
    SetActive(skipItSubscriptionOfferPopUp, true);
    CallWidget(skipItSubscriptionOfferPopUp, "Bought");
}

// Index 1 picks the first bundle's pop-up and 2 the second's. Other values are turned away here,
// since the choice below would take them for the first bundle.
void UIManager::BundleOfferBought(int32_t index) {
    if (index != 1 && index != 2)
        return;
    const Engine::Ref<Engine::Object>& popUp = index == 2 ? bundleOffer2PopUp : bundleOfferPopUp;
    MoveUnderOpenScreen(popUp);
    SetActive(popUp, true);
    CallWidget(popUp, "Bought");
}

void UIManager::ChangeVisibilityOfBundleOnStore(bool value) {
    ShowAll(bundleOffersOnStore, value);
}

void UIManager::ChangeVisibilityOfBundle2OnStore(bool value) {
    ShowAll(bundleOffers2OnStore, value);
}

// Stays under its present parent, where the other offers here first go through
// MoveUnderOpenScreen.
void UIManager::OpenExtraSlotsPopUp() {
    SetActive(extraSlotsOfferPopUp, true);
    CallWidget(extraSlotsOfferPopUp, "ExtraSlotsOfferOpen");
}

}  // namespace Rotamint::UI
