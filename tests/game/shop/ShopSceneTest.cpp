/*
 * Runs the shop inside a launched game scene and follows a purchase from end to end. A card or
 * popup is opened through UIManager and clicked, then the result is read back from the scripted
 * store's request list and from ScoreManager. Each test builds its own Shop, with the pack amounts
 * set before the game starts and prices scripted before the catalogue is registered. Frames are
 * run between a click and its checks so that the store's answer can be delivered.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/BoostButton.h"
#include "game/shop/FreeGearButton.h"
#include "game/shop/GearButton.h"
#include "game/shop/GearOfferPopUp.h"
#include "game/shop/IAPManager.h"
#include "game/shop/PaidOfferPopUp.h"
#include "game/shop/StoreButtons.h"
#include "game/shop/StorePackCard.h"
#include "game/shop/UpButton.h"
#include "game/shop/UpgradeButton.h"
#include "platform/HeadlessInAppStore.h"
#include "tests/game/shop/ShopHarness.h"

// The shipped game scene: its store, cards and purchase manager working together over the
// headless app store.

using namespace Rotamint;
using TestSupport::Game;
using TestSupport::Shop;

namespace {

// Passed as `beforeMain`, so the amounts are in place before the cards first read them. A card's
// index picks its entry: the money card with index 1 shows 5000 as "5K" and grants 5000.
void Amounts() {
    auto& ab = Game::Ab();
    ab.storeMoneyOfferAmountArray = {1000, 5000, 20000, 100000};
    ab.storeTicketOfferAmountArray = {10, 30, 100, 250};
    ab.storeTokenOfferAmountArray = {5, 10, 20, 50};
    ab.storeGearOfferAmountArray = {3, 5, 6, 10};
}

// Finds a pack card by its index in the amount arrays, not by its order in the scene. The `true`
// brings in cards under inactive objects, such as those of a tab that is not open. Returns null
// when no card has the index, so callers assert before using it.
template <typename Card>
Card* CardAt(Engine::Runtime& rt, int32_t index) {
    for (Card* card : rt.FindAll<Card>(true))
        if (card->index == index)
            return card;
    return nullptr;
}

// Reads the object's own active flag and not its parents', so an active object under a hidden
// parent still counts as shown. An unset reference counts as hidden.
bool Shown(const Engine::Ref<Engine::Object>& object) {
    return object.Get() && object->ActiveSelf();
}

}  // namespace

TEST(ShopScene, TheStoreCardBuysThroughTheSceneManagerAndShowsTheResult) {
    Shop shop(Amounts,
              [](Platform::HeadlessInAppStore& s) { s.SetPrice("money_offer_5", 2.99, "USD"); });
    ASSERT_NE(shop.iap, nullptr);
    // The token card finds the manager by this tag, so a second tagged manager would make that
    // lookup ambiguous.
    EXPECT_TRUE(shop.iap->GetObject().CompareTag("DontDestroyManager"));
    EXPECT_EQ(shop.Rt().FindAll<IAPManager>(true).size(), 1u);

    auto& ui = Game::Ui();
    ui.ChangeActivityOfStore();
    // The cards learn their product and write their labels as frames run, so id and texts can be
    // read only after these.
    shop.Rt().RunFrames(3);
    ASSERT_TRUE(Shown(ui.storeGO));
    auto* card = CardAt<Rotamint::MoneyOfferButton>(shop.Rt(), 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->id, "money_offer_5");
    ASSERT_NE(card->priceText.Get(), nullptr);
    EXPECT_EQ(card->priceText->text, "2.99USD");
    ASSERT_NE(card->headerText.Get(), nullptr);
    EXPECT_EQ(card->headerText->text, "5K");

    // Results show only after the first seconds of play.
    shop.Rt().RunSeconds(5);
    // Read after the five-second wait, so that anything earned during it stays out of the
    // difference.
    double money = Game::Score().money;
    card->OnPointerClick({});
    shop.Rt().RunFrames(2);
    // Comparing the whole list also proves that one click sends one request and not two.
    EXPECT_EQ(shop.store->purchaseRequests, std::vector<std::string>{"money_offer_5"});
    EXPECT_DOUBLE_EQ(Game::Score().money, money + 5000);
    EXPECT_FALSE(Shown(ui.purchasingOverlay));
    EXPECT_TRUE(Shown(ui.purchaseCompletedOverlay));
}

TEST(ShopScene, EveryPackTabHasItsFourCardsAndTheTokenCardFindsTheManagerByTag) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    // The store has not been opened yet, so these counts cover cards that are still hidden.
    EXPECT_EQ(rt.FindAll<Rotamint::MoneyOfferButton>(true).size(), 4u);
    EXPECT_EQ(rt.FindAll<Rotamint::GearOfferButton>(true).size(), 4u);
    EXPECT_EQ(rt.FindAll<Rotamint::TicketOfferButton>(true).size(), 4u);
    EXPECT_EQ(rt.FindAll<Rotamint::TokenOfferButton>(true).size(), 4u);
    EXPECT_EQ(Game::Ui().storeTabs.size(), 4u);

    Game::Ui().ChangeActivityOfStore();
    // Tab 3 is the token tab. It is opened, and frames are run, before the token card's id and
    // price are read.
    Game::Ui().ChangeStoreTab(3);
    rt.RunFrames(3);
    auto* token = CardAt<Rotamint::TokenOfferButton>(rt, 2);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->iapManager.Get(), shop.iap);
    EXPECT_EQ(token->id, shop.iap->tokenOfferIds[2]);
    EXPECT_EQ(token->priceText->text, "0.99USD");  // the stand-in's price of an unscripted product
}

// Counts components over the whole scene, closed menus included. A wrong count means that a button
// is missing from the scene or placed in it twice.
TEST(ShopScene, TheHudAndTheUpgradeMenuCarryTheShopButtons) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    EXPECT_EQ(rt.FindAll<UpButton>(true).size(), 1u);
    EXPECT_EQ(rt.FindAll<GearButton>(true).size(), 1u);
    EXPECT_EQ(rt.FindAll<AutoClickerButton>(true).size(), 1u);
    EXPECT_EQ(rt.FindAll<x2IncomeButton>(true).size(), 1u);
    EXPECT_EQ(rt.FindAll<UpgradeButton>(true).size(), 6u);
    EXPECT_EQ(rt.FindAll<UpgradeFreeButton>(true).size(), 6u);
    EXPECT_EQ(rt.FindAll<Rotamint::RestoreButton>(true).size(), 1u);
    EXPECT_EQ(rt.FindAll<Rotamint::StoreTabButton>(true).size(), 4u);
    EXPECT_EQ(rt.FindAll<Rotamint::FreeGearButton>(true).size(), 1u);
    EXPECT_EQ(rt.FindAll<Rotamint::ExtraSlotsOpenButton>(true).size(), 2u);
    EXPECT_EQ(rt.FindAll<Rotamint::MoneyPlusButton>(true).size(), 1u);
}

TEST(ShopScene, AnOfferPopupOpensThroughTheScreenManagerAndItsPurchaseGrants) {
    Shop shop([] {
        Amounts();
        // The one amount feeds both the label, "x25 Skip'its", and the grant of 25 tickets checked
        // after the purchase.
        Game::Ab().oneTimeOffer2GiveTicketAmount = 25;
    });
    Engine::Runtime& rt = shop.Rt();
    auto& ui = Game::Ui();
    ASSERT_NE(ui.oneTimeOffer2PopUp.Get(), nullptr);
    auto* popup = ui.oneTimeOffer2PopUp->GetComponent<OneTimeOffer2PopUp>();
    ASSERT_NE(popup, nullptr);
    rt.RunSeconds(5);  // results show only after the first seconds of play
    // The argument is the number of the offer: 2 opens the popup held in oneTimeOffer2PopUp.
    ui.OpenOneTimeOfferPopUp(2);
    rt.RunFrames(1);
    // Unlike Shown(), this also requires every parent to be active.
    EXPECT_TRUE(popup->GetObject().ActiveInHierarchy());
    EXPECT_EQ(popup->skipItText->text, "x25 Skip'its");
    EXPECT_EQ(popup->priceText->text, "0.99USD");

    const int32_t tickets = Game::Score().ticket;
    popup->OnPointerClick({});
    rt.RunFrames(2);
    EXPECT_EQ(shop.store->purchaseRequests, std::vector<std::string>{shop.iap->oneTimeOffer2Id});
    EXPECT_EQ(Game::Score().ticket, tickets + 25);
    EXPECT_TRUE(popup->isBought);

    ASSERT_NE(ui.gearOfferPopUp.Get(), nullptr);
    // Has to be set before the popup opens, since giveLevel is checked right after opening with no
    // frame in between. A highest gear level of 6 gives an offer of level 5.
    Game::Score().maxGearLevel = 6;
    ui.GearOfferPopUpOpen();
    EXPECT_TRUE(ui.gearOfferPopUp->ActiveInHierarchy());
    EXPECT_EQ(ui.gearOfferPopUp->GetComponent<GearOfferPopUp>()->giveLevel, 5);
}
