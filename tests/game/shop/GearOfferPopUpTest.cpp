/*
 * Tests the gear offer popup in its two forms and the button that opens the store on a chosen tab.
 * The UI manager opens the popup and alternates here between a first offer and an extra one, each
 * with its own level and wording. Taking the offer with a ticket locks the popup for about a
 * second, then places the gear, closes the root and releases the lock. The popup component sits on
 * the claim object two levels below the root, so the checks watch the root for visibility.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/GearOfferPopUp.h"
#include "game/shop/StoreButtons.h"
#include "tests/game/shop/ShopHarness.h"

using namespace Rotamint;
using TestSupport::Game;
using TestSupport::Shop;

namespace {

// Builds the popup tree under an inactive root and wires the texts and close button, so nothing is
// shown until a test opens it. The pointers refer to objects created in the runtime, so an Offer
// must not be used after that runtime is gone.
struct Offer {
    Engine::Object* root = nullptr;
    Engine::Object* close = nullptr;
    Engine::UI::Text* level = nullptr;
    Engine::UI::Text* keepIt = nullptr;
    Engine::UI::Text* header = nullptr;
    GearOfferPopUp* popup = nullptr;

    explicit Offer(Engine::Runtime& rt) {
        root = &rt.CreateObject("GearOffer");
        root->SetActive(false);
        Engine::Object& panel = rt.CreateObject("Panel", root);
        Engine::Object& claim = rt.CreateObject("Claim", &panel);
        close = &rt.CreateObject("Close", &panel);
        level = &rt.CreateObject("Level", &panel).AddComponent<Engine::UI::Text>();
        keepIt = &rt.CreateObject("KeepIt", &panel).AddComponent<Engine::UI::Text>();
        header = &rt.CreateObject("Header", &panel).AddComponent<Engine::UI::Text>();
        popup = &claim.AddComponent<GearOfferPopUp>();
        popup->levelText = Engine::Ref<Engine::UI::Text>(level);
        popup->keepItText = Engine::Ref<Engine::UI::Text>(keepIt);
        popup->headerText = Engine::Ref<Engine::UI::Text>(header);
        popup->closeGO = Engine::Ref<Engine::Object>(close);
    }
};

}  // namespace

TEST(GearOfferPopUp, KeepItAndExtraGearOfferTheirLevels) {
    Shop shop([] { Game::Ab().newKeepItOfferOfferedGear = 3; });
    Offer offer(shop.Rt());
    auto& ui = Game::Ui();
    // The UI manager is given the claim object, which carries the popup component, and still has
    // to show the root above it.
    ui.gearOfferPopUp = Engine::Ref<Engine::Object>(&offer.popup->GetObject());
    Game::Score().maxGearLevel = 8;

    ui.GearOfferPopUpOpen();
    EXPECT_TRUE(offer.root->ActiveSelf());
    EXPECT_TRUE(Game::Levels().isInMenu);
    // With a highest level of 8 the first offer is one below it.
    EXPECT_EQ(offer.popup->giveLevel, 7);
    EXPECT_EQ(offer.level->text, "7");
    EXPECT_EQ(offer.keepIt->text, "Keep It");
    EXPECT_EQ(offer.header->text, "Gear Offer");

    offer.popup->NoThanksPressed();
    EXPECT_FALSE(offer.root->ActiveSelf());
    ui.GearOfferPopUpOpen(2);  // the level handed in does not count
    EXPECT_TRUE(offer.root->ActiveSelf());
    // The second offer is three below the highest level, 8 - 3 = 5, and not the 2 passed in.
    EXPECT_EQ(offer.popup->giveLevel, 5);
    EXPECT_EQ(offer.keepIt->text, "Get It");
    EXPECT_EQ(offer.header->text, "Extra Gear");
}

TEST(GearOfferPopUp, ATicketLocksThePopupForASecondBeforeTheGearIsPlaced) {
    Shop shop;
    Offer offer(shop.Rt());
    auto& score = Game::Score();
    score.maxGearLevel = 4;
    // The popup is opened directly here, without the UI manager, so the test shows the root
    // itself.
    offer.root->SetActive(true);
    offer.popup->GearOfferPopUpOpen();
    score.ticket = 1;
    offer.popup->OnPointerDown({});
    EXPECT_TRUE(offer.popup->isClicked);
    EXPECT_FALSE(offer.close->ActiveSelf());
    offer.popup->OnPointerDown({});  // ignored while locked
    // 0.9 seconds falls short of the delay and the 0.2 below brings the total to 1.1, so the grant
    // is pinned between the two.
    shop.Rt().RunSeconds(0.9);
    EXPECT_TRUE(shop.Events("gear_offer_new_gear").empty());
    EXPECT_TRUE(offer.root->ActiveSelf());
    shop.Rt().RunSeconds(0.2);
    // A single event shows that the second press did not queue another gear.
    EXPECT_EQ(shop.Events("gear_offer_new_gear").size(), 1u);
    EXPECT_FALSE(offer.root->ActiveSelf());
    EXPECT_TRUE(offer.close->ActiveSelf());
    EXPECT_FALSE(offer.popup->isClicked);
    EXPECT_EQ(score.ticket, 0);
}

TEST(MoneyPlusButton, OpensTheStoreOnItsTab) {
    Shop shop;
    auto& plus = shop.Rt().CreateObject("Plus").AddComponent<MoneyPlusButton>();
    plus.tabIndex = 2;
    plus.OnPointerClick({});
    auto& ui = Game::Ui();
    ASSERT_NE(ui.storeGO.Get(), nullptr);
    EXPECT_TRUE(ui.storeGO->ActiveSelf());
    // Tab indices start at 0, so tabIndex 2 means the third tab is open and the others are closed.
    for (size_t i = 0; i < ui.storeTabs.size(); ++i)
        EXPECT_EQ(ui.storeTabs[i]->ActiveSelf(), i == 2) << i;
}
