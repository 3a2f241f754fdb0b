/*
 * Pairs string keys with UIManager members so that the registry can reach them by name, and
 * records beside them which field may stay unset and which widget calls go to a pop-up.
 */
#include "engine/Registry.h"
#include "engine/physics/Camera.h"
#include "game/screens/UIManager.h"
#include "game/shop/PurchaseCompletedPopUp.h"

namespace Rotamint::UI {

// The scene fields of the tutorial, the offer pop-ups and the purchase overlays.
void UIManager::DescribePanels(Engine::Fields<UIManager>& f) {
    using U = UIManager;
    // Optional goes with cam, the field named just before it: PresentTutorialStep takes
    // Camera::Main() when cam is unset. A new field belongs after that call, not between the two.
    f("handUI", &U::handUI)("tutorialParent", &U::tutorialParent)("buyParent", &U::buyParent)(
        "dragParent", &U::dragParent)("clickParent", &U::clickParent)(
        "mergeParent", &U::mergeParent)("tutorialFadeTime", &U::tutorialFadeTime)("cam", &U::cam)
        .Optional("the main camera stands in")("achievementsButtonExclamationMark",
                                               &U::achievementsButtonExclamationMark)(
            "liveEventButtonExclamationMark", &U::liveEventButtonExclamationMark);
    // A Calls list goes with the field named just before it and holds, as plain strings, the names
    // handed to CallWidget, such as "RemoveAdsOfferOpen" in OpenRemoveAds. The compiler can't tell
    // when the two drift apart, so change them together. Both bundle pop-ups list "Bought" because
    // BundleOfferBought sends it to either one.
    f("removeAdsOfferPopUp", &U::removeAdsOfferPopUp)
        .Calls({"RemoveAdsOfferOpen"})("skipItSubscriptionOfferPopUp",
                                       &U::skipItSubscriptionOfferPopUp)
        .Calls({"SkipItSubscriptionOfferOpen", "Bought"})("bundleOfferPopUp", &U::bundleOfferPopUp)
        .Calls({"BundleOfferOpen", "Bought"})("bundleOffer2PopUp", &U::bundleOffer2PopUp)
        .Calls({"BundleOfferOpen", "Bought"})("offlineEarningParent", &U::offlineEarningParent)(
            "stageCompletedOfferPopUp", &U::stageCompletedOfferPopUp)("gearOfferPopUp",
                                                                      &U::gearOfferPopUp)
        .Calls({"GearOfferPopUpOpen"});
    f("purchasingOverlay", &U::purchasingOverlay)("purchaseCanceledOverlay",
                                                  &U::purchaseCanceledOverlay)(
        "purchaseCompletedOverlay", &U::purchaseCompletedOverlay)("purchaseCompletedPopUpSc",
                                                                  &U::purchaseCompletedPopUpSc)(
        "bundleOffersOnStore", &U::bundleOffersOnStore)("bundleOffers2OnStore",
                                                        &U::bundleOffers2OnStore);
}

}  // namespace Rotamint::UI
