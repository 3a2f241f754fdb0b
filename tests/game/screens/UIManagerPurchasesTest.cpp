/*
 * Drives UIManager's purchase overlays, banner and offer pop-ups and checks which of them end up
 * visible. Where a case needs a remote switch, the callback given to Game sets it in ABManager
 * while the scene is being set up. The cases then assign hidden objects to UIManager's fields,
 * call its methods directly and read back active flags, parent and scale. Assignment comes before
 * the call because UIManager works on the object its field refers to at that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/ScreensHarness.h"

using TestSupport::Game;

namespace {

// The object starts both inactive and at zero scale, so a case can tell whether an opening
// restored the size as well as the active flag.
Engine::Ref<Engine::Object> Overlay(Game& game, const std::string& name) {
    Engine::Object& o = game.Rt().CreateObject(name);
    o.SetActive(false);
    o.GetTransform().localScale = Engine::Vector3::Zero();
    return &o;
}

}  // namespace

TEST(UIManagerPurchases, ThePurchasingOverlayShowsAboveWhicheverScreenIsOpen) {
    Game game(1, 1000, true, [] { Game::Ab().isShowOverlayOnPurchasingV2 = true; });
    auto& ui = Game::Ui();
    ui.purchasingOverlay = Overlay(game, "Purchasing");

    // The same call toggles the home pop-up, so the order matters: this one opens it and the one
    // further down closes it.
    ui.ChangeActivityOfHomePopUp();  // open
    ui.ChangeActivityAdsPopUpOverlay(true);
    EXPECT_EQ(ui.purchasingOverlay->Parent(), ui.homeTabPopUp.Get());
    EXPECT_TRUE(ui.purchasingOverlay->ActiveSelf());
    EXPECT_EQ(ui.purchasingOverlay->GetTransform().localScale.x, 1);
    ui.ChangeActivityAdsPopUpOverlay(false);
    EXPECT_FALSE(ui.purchasingOverlay->ActiveSelf());

    ui.ChangeActivityOfHomePopUp();  // closed
    // The parent is chosen anew at each opening. With the home pop-up closed, the overlay has to
    // leave it, or it would stay under a hidden parent.
    ui.ChangeActivityAdsPopUpOverlay(true);
    EXPECT_EQ(ui.purchasingOverlay->Parent(), ui.canvasGameplay.Get());
}

TEST(UIManagerPurchases, WithTheSwitchOffNoOverlayShowsAndEarlyResultsAreDropped) {
    Game game(1, 1000, true, [] { Game::Ab().isShowOverlayOnPurchasingV2 = false; });
    auto& ui = Game::Ui();
    ui.purchasingOverlay = Overlay(game, "Purchasing");
    ui.purchaseCanceledOverlay = Overlay(game, "Canceled");
    ui.purchaseCompletedOverlay = Overlay(game, "Completed");
    ui.ChangeActivityAdsPopUpOverlay(true);
    ui.ChangeActivityPurchaseCanceledPopUpOverlay(true);
    ui.ChangeActivityPurchaseCompletedPopUpOverlay(true);
    EXPECT_FALSE(ui.purchasingOverlay->ActiveSelf());
    EXPECT_FALSE(ui.purchaseCanceledOverlay->ActiveSelf());
    EXPECT_FALSE(ui.purchaseCompletedOverlay->ActiveSelf());

    auto* store = Rotamint::Managers::StoreManager::Instance();
    store->currentTime = 4;
    // At a store time of 4 the completed result is dropped; at 5 the same call goes through, so
    // the threshold lies above 4 and no higher than 5.
    ui.OpenPurchaseCompletedPopUp(0, 100);
    EXPECT_FALSE(ui.purchaseCompletedOverlay->ActiveSelf());
    store->currentTime = 5;
    ui.OpenPurchaseCompletedPopUp(0, 100);  // the result itself is not an overlay of the switch
    EXPECT_TRUE(ui.purchaseCompletedOverlay->ActiveSelf());
}

TEST(UIManagerPurchases, BannerOffHidesTheBannerAndOnlyBundlesOneAndTwoHaveABoughtState) {
    Game game(1, 1000, true, [] { Game::Ab().isBannerOff = true; });
    game.Rt().RunSeconds(0.3);
    auto& ui = Game::Ui();
    EXPECT_FALSE(ui.banner->ActiveSelf());
    EXPECT_FALSE(ui.bannerCloseIcon->ActiveSelf());

    ui.bundleOfferPopUp = Overlay(game, "Bundle1");
    ui.bundleOffer2PopUp = Overlay(game, "Bundle2");
    // Number 3 matches neither bundle and must leave both pop-ups hidden, while 2 opens its own
    // pop-up and not the first one's.
    ui.BundleOfferBought(3);
    EXPECT_FALSE(ui.bundleOfferPopUp->ActiveSelf());
    EXPECT_FALSE(ui.bundleOffer2PopUp->ActiveSelf());
    ui.BundleOfferBought(2);
    EXPECT_TRUE(ui.bundleOffer2PopUp->ActiveSelf());
    EXPECT_FALSE(ui.bundleOfferPopUp->ActiveSelf());
}

TEST(UIManagerPurchases, OpeningTheSubscriptionOnRequestMarksItShown) {
    Game game;
    auto& ui = Game::Ui();
    ui.skipItSubscriptionOfferPopUp = Overlay(game, "SkipIt");
    ui.OpenSkipItSubscriptionOffer();
    EXPECT_TRUE(ui.skipItSubscriptionOfferPopUp->ActiveSelf());
    EXPECT_EQ(game.prefs.GetInt("isSkipItSubscriptionOfferShowed", 0), 1);
    for (const auto& card : ui.skipItSubscriptionOffersOnStore)
        EXPECT_TRUE(card->ActiveSelf());
}
