/*
 * Checks pack cards and the purchase-completed popup on objects built by hand, so each label can
 * be read directly. AddCard wires a card, a few frames let it look up its product, and a click
 * then passes through the purchase manager and the scripted store to the score. The popup test
 * needs no store: it calls OpenPopUp with a type and an amount and reads the result at once.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/IAPManager.h"
#include "game/shop/PurchaseCompletedPopUp.h"
#include "game/shop/StorePackCard.h"
#include "platform/HeadlessInAppStore.h"
#include "tests/game/shop/ShopHarness.h"

using Rotamint::GearOfferButton;
using Rotamint::MoneyOfferButton;
using TestSupport::Game;
using TestSupport::Shop;

namespace {

// Builds a card with its two labels and hands the labels back through `price` and `header`. The
// objects belong to the runtime, so the pointers are good only while the Shop lives.
template <typename Card>
Card& AddCard(Engine::Runtime& rt, int32_t index, Engine::UI::Text*& price,
              Engine::UI::Text*& header) {
    Engine::Object& object = rt.CreateObject("Card");
    price = &rt.CreateObject("Price", &object).AddComponent<Engine::UI::Text>();
    header = &rt.CreateObject("Header", &object).AddComponent<Engine::UI::Text>();
    auto& card = object.AddComponent<Card>();
    // Set before any frame runs, because the card works out its product from the index once frames
    // start.
    card.index = index;
    card.priceText = Engine::Ref<Engine::UI::Text>(price);
    card.headerText = Engine::Ref<Engine::UI::Text>(header);
    return card;
}

void Amounts() {
    Game::Ab().storeMoneyOfferAmountArray = {1000, 5000, 20000, 100000};
    // Gear entries are levels, not quantities: the last one makes card 3 offer a gear of level 12.
    Game::Ab().storeGearOfferAmountArray = {3, 5, 6, 12};
}

}  // namespace

TEST(StorePackCard, WritesItsHeaderAndPriceAndBuysOnAClick) {
    Shop shop(Amounts,
              [](Platform::HeadlessInAppStore& s) { s.SetPrice("money_offer_5", 2.99, "USD"); });
    Engine::UI::Text *price = nullptr, *header = nullptr;
    auto& card = AddCard<MoneyOfferButton>(shop.Rt(), 1, price, header);
    card.AssignTextValue();  // as when enabled before it knows its product
    // Without a product the price falls back to this text. The frames below let the card find its
    // product and overwrite it.
    EXPECT_EQ(price->text, "NOT AVAILABLE");
    shop.Rt().RunFrames(2);
    EXPECT_EQ(card.id, "money_offer_5");
    EXPECT_EQ(header->text, "5K");
    EXPECT_EQ(price->text, "2.99USD");

    double money = Game::Score().money;
    card.OnPointerClick({});
    shop.Rt().RunFrames(1);
    EXPECT_EQ(shop.store->purchaseRequests, std::vector<std::string>{"money_offer_5"});
    EXPECT_DOUBLE_EQ(Game::Score().money, money + 5000);
    // The tap is reported as an event of its own, once for the click, besides the purchase
    // request.
    EXPECT_EQ(shop.Events("store_money_button_tapped").size(), 1u);
}

TEST(StorePackCard, GearCardShowsTheLevelAndItsIcon) {
    Shop shop(Amounts);
    Engine::UI::Text *price = nullptr, *header = nullptr;
    auto& card = AddCard<GearOfferButton>(shop.Rt(), 3, price, header);
    auto& icon = card.GetObject().AddComponent<Engine::UI::Image>();
    card.icon = Engine::Ref<Engine::UI::Image>(&icon);
    // The sprites are handed over before the first frame, since the card picks its icon while
    // frames run.
    card.icons = Game::Backup().gearSpritesArray;
    // Stops the test here if there are too few sprites, as icons[11] is read below.
    ASSERT_GE(card.icons.size(), 12u);
    shop.Rt().RunFrames(2);
    EXPECT_EQ(header->text, "12 Level");
    // Levels count from 1 and sprites from 0, so level 12 uses sprite 11.
    EXPECT_EQ(icon.sprite, card.icons[11]);
}

TEST(PurchaseCompletedPopUp, ShowsTheItemOrTheNoAdsView) {
    Game game;
    Engine::Object& root = game.Rt().CreateObject("Completed");
    Engine::Object& single = game.Rt().CreateObject("Single", &root);
    Engine::Object& noAds = game.Rt().CreateObject("NoAds", &root);
    // Starts hidden, so that the NoAds case below has to switch both views and not just one.
    noAds.SetActive(false);
    auto& icon = single.AddComponent<Engine::UI::Image>();
    auto& amount = game.Rt().CreateObject("Amount", &single).AddComponent<Engine::UI::Text>();
    auto& popup = root.AddComponent<PurchaseCompletedPopUp>();
    popup.icon = Engine::Ref<Engine::UI::Image>(&icon);
    popup.amountText = Engine::Ref<Engine::UI::Text>(&amount);
    popup.singleGO = Engine::Ref<Engine::Object>(&single);
    popup.noAdsGO = Engine::Ref<Engine::Object>(&noAds);

    popup.OpenPopUp(PurchaseCompletedPopUp::Gear, 9);
    // The same shift by one as on the gear card: level 9 shows sprite 8.
    EXPECT_EQ(icon.sprite, Game::Backup().gearSpritesArray.at(8));
    EXPECT_EQ(amount.text, "+9");
    popup.OpenPopUp(PurchaseCompletedPopUp::Money, 2000);
    // Money is shortened, 2000 to "2K", while the tickets below are written as a plain number.
    EXPECT_EQ(amount.text, "+2K");
    popup.OpenPopUp(PurchaseCompletedPopUp::Tickets, 30);
    EXPECT_EQ(amount.text, "+30");

    // The two views exclude each other: NoAds hides the single item along with its amount label.
    popup.OpenPopUp(PurchaseCompletedPopUp::NoAds, 0);
    EXPECT_FALSE(single.ActiveSelf());
    EXPECT_TRUE(noAds.ActiveSelf());
    popup.OpenPopUp(PurchaseCompletedPopUp::Tokens, 5);  // a pack brings the single view back
    EXPECT_TRUE(single.ActiveSelf());
    EXPECT_FALSE(noAds.ActiveSelf());
    EXPECT_EQ(amount.text, "+5");
    popup.OpenPopUp(7, 1);  // unknown types change nothing
    EXPECT_EQ(amount.text, "+5");
}
