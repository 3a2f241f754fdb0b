/*
 * Runs the popups that sell store products against a headless store: what they write when opened,
 * how a purchase shows its gains, and how they close. Each test starts a Shop with known amounts,
 * builds the popup's objects by hand with Fixture and wires in the texts it wants to read.
 * Purchases start from a press on the popup or from Shop::Buy, and the answer comes back while
 * frames run. Some tests call Bought directly to check the popup without the store.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"
#include "game/shop/PaidOfferPopUp.h"
#include "platform/HeadlessInAppStore.h"
#include "tests/game/shop/ShopHarness.h"

using namespace Rotamint;
using TestSupport::Game;
using TestSupport::Shop;

namespace {

// Passed to Shop as its first callback, which runs after the splash and before the main scene, so
// the amounts are in place when the scene starts. The expected texts come from them: 50000 is
// written as 50K and 20000 as 20K.
void Amounts() {
    auto& ab = Game::Ab();
    ab.bundle1OfferGiveTicketAmount = 15;
    ab.bundle1OfferGiveMoneyAmount = 50000;
    ab.bundle1OfferGiveGearAmount = 4;
    ab.totalMinutesToRemoveBundleOffer = 120;
    ab.oneTimeOffer2GiveTicketAmount = 25;
    ab.oneTimeOffer3GiveMoneyAmount = 20000;
}

// Gain texts are created with active set to false, so a later check that one is shown proves that
// the popup switched it on.
Engine::UI::Text& AddText(Engine::Runtime& rt, Engine::Object& parent, const char* name,
                          bool active = true) {
    Engine::Object& object = rt.CreateObject(name, &parent);
    object.SetActive(active);
    return object.AddComponent<Engine::UI::Text>();
}

// Root, holder and the popup's own object with its buy button, as the scene lays them out.
template <typename PopUp>
struct Fixture {
    Engine::Object* root = nullptr;
    Engine::Object* self = nullptr;
    PopUp* popup = nullptr;
    Engine::UI::Button* button = nullptr;
    Engine::UI::Text* price = nullptr;

    explicit Fixture(Engine::Runtime& rt) {
        root = &rt.CreateObject("Root");
        // Hidden before the children exist, so a popup placed below does not start until its root
        // is shown.
        root->SetActive(false);
        Engine::Object& holder = rt.CreateObject("Holder", root);
        self = &rt.CreateObject("PopUp", &holder);
        button = &self->AddComponent<Engine::UI::Button>();
        price = &AddText(rt, *self, "Price");
        popup = &self->AddComponent<PopUp>();
        popup->button = Engine::Ref<Engine::UI::Button>(button);
        popup->priceText = Engine::Ref<Engine::UI::Text>(price);
    }
};

}  // namespace

TEST(PaidOfferPopUp, BundleWithAdsShownSellsTheRemovalAndRisesTwoGainsOnce) {
    // The price is set in the second callback, when the store is installed but the purchase
    // manager has not yet registered with it. Set later, it could miss the catalogue answer that
    // the price text depends on.
    Shop shop(Amounts,
              [](Platform::HeadlessInAppStore& s) { s.SetPrice("rotamint_bundle1", 4.99, "USD"); });
    Engine::Runtime& rt = shop.Rt();
    // With ad removal not yet bought, the bundle offers the removal in place of tickets, so the
    // ticket part must be hidden and the other shown.
    Game::Backup().isBoughtRemoveAds = false;
    Fixture<BundleOffer1PopUp> f(rt);
    auto& p = *f.popup;
    Engine::Object& tickets = rt.CreateObject("Tickets", f.self);
    Engine::Object& noAds = rt.CreateObject("NoAds", f.self);
    p.ticketParent = Engine::Ref<Engine::Object>(&tickets);
    p.noadsParent = Engine::Ref<Engine::Object>(&noAds);
    auto& money = AddText(rt, *f.self, "Money");
    auto& gear = AddText(rt, *f.self, "Gear");
    auto& date = AddText(rt, *f.self, "Date");
    auto& gainMoney = AddText(rt, *f.self, "GainMoney", false);
    auto& gainGear = AddText(rt, *f.self, "GainGear", false);
    auto& gainTicket = AddText(rt, *f.self, "GainTicket", false);
    p.moneyText = Engine::Ref<Engine::UI::Text>(&money);
    p.gearText = Engine::Ref<Engine::UI::Text>(&gear);
    p.dateText = Engine::Ref<Engine::UI::Text>(&date);
    p.gainedAmountMoneyText = Engine::Ref<Engine::UI::Text>(&gainMoney);
    p.gainedAmountGearText = Engine::Ref<Engine::UI::Text>(&gainGear);
    p.gainedAmountTicketText = Engine::Ref<Engine::UI::Text>(&gainTicket);
    // Puts the fixture's popup in the UI manager's slot, so code that looks up the bundle popup
    // there reaches this one.
    Game::Ui().bundleOfferPopUp = Engine::Ref<Engine::Object>(f.self);
    // The contents are written when the popup first starts, at its first opening.
    p.BundleOfferOpen();
    rt.RunFrames(1);
    EXPECT_EQ(money.text, "50K");
    EXPECT_EQ(gear.text, "+4");
    EXPECT_FALSE(tickets.ActiveSelf());
    EXPECT_TRUE(noAds.ActiveSelf());
    EXPECT_TRUE(f.root->ActiveSelf());
    EXPECT_EQ(f.price->text, "4.99USD");
    EXPECT_EQ(shop.Events("bundle_1_offer_pop_up_shown").size(), 1u);
    EXPECT_FALSE(date.text.empty());

    // Results show only after the first seconds of play.
    rt.RunSeconds(5);
    p.OnPointerClick({});
    // The store does not answer within the click; two frames let the request and its result go
    // through.
    rt.RunFrames(2);
    ASSERT_EQ(shop.store->purchaseRequests, std::vector<std::string>{"rotamint_bundle1"});
    EXPECT_TRUE(p.isBought);
    EXPECT_FALSE(f.button->interactable);
    EXPECT_TRUE(gainMoney.GetObject().ActiveSelf());
    EXPECT_TRUE(gainGear.GetObject().ActiveSelf());
    EXPECT_FALSE(gainTicket.GetObject().ActiveSelf());  // ads were shown: no tickets to rise

    p.OnPointerClick({});  // a bought popup asks nothing more
    // The gains are taken away again by themselves, and 2.2 s is enough for that. The request
    // count is still one, so the second click never reached the store.
    rt.RunSeconds(2.2);
    EXPECT_EQ(shop.store->purchaseRequests.size(), 1u);
    EXPECT_FALSE(gainMoney.GetObject().ActiveSelf());
    EXPECT_FALSE(gainGear.GetObject().ActiveSelf());
}

TEST(PaidOfferPopUp, BundleClosesItselfWhenItsTimeIsUp) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    Fixture<BundleOffer1PopUp> f(rt);
    rt.RunFrames(1);
    f.popup->BundleOfferOpen();
    rt.RunSeconds(0.5);
    EXPECT_TRUE(f.root->ActiveSelf());
    auto* dates = Managers::DateMaster::Instance();
    ASSERT_NE(dates, nullptr);
    // Only the flag is changed and no close method is called, so the open popup has to notice it
    // by itself within 0.3 s.
    dates->isBundleTimeIsUp = true;
    rt.RunSeconds(0.3);
    EXPECT_FALSE(f.root->ActiveSelf());
}

TEST(PaidOfferPopUp, BundleRemainingTimeText) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Hours wrap at a full day: 25 * 3600 + 5 is 25 h 0 min 5 s and reads 01:00:05. Negative time
    // is held at zero, so a passed deadline shows no minus sign.
    for (const Case& c : {Case{0, "00:00:00"}, Case{3661, "01:01:01"},
                          Case{25 * 3600 + 5, "01:00:05"}, Case{-30, "00:00:00"}})
        EXPECT_EQ(BundleOffer1PopUp::RemainingText(c.seconds), c.text) << c.seconds;
}

TEST(PaidOfferPopUp, OneTimeOffersWriteTheirTextsOnOpen) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    Fixture<OneTimeOffer2PopUp> two(rt);
    auto& skipIt = AddText(rt, *two.self, "SkipIt");
    auto& gain = AddText(rt, *two.self, "Gain", false);
    two.popup->skipItText = Engine::Ref<Engine::UI::Text>(&skipIt);
    two.popup->gainedAmountSkipItText = Engine::Ref<Engine::UI::Text>(&gain);
    Fixture<OneTimeOffer3PopUp> three(rt);
    auto& money = AddText(rt, *three.self, "Money");
    auto& gainMoney = AddText(rt, *three.self, "Gain", false);
    three.popup->moneyText = Engine::Ref<Engine::UI::Text>(&money);
    three.popup->gainedAmountMoneyText = Engine::Ref<Engine::UI::Text>(&gainMoney);
    rt.RunFrames(1);
    two.popup->OneTimeOffer2Open();
    three.popup->OneTimeOffer3Open();
    // No frame runs between opening and these checks, so the texts must be written inside the open
    // call, including those of gains that are still hidden.
    EXPECT_EQ(skipIt.text, "x25 Skip'its");
    EXPECT_EQ(gain.text, "x25 Skip'its");  // the gain has no plus
    EXPECT_EQ(money.text, "20K");
    EXPECT_EQ(gainMoney.text, "+20K");
    // This test sets no price in the store, so it relies on a default of 0.99 in USD.
    EXPECT_EQ(two.price->text, "0.99USD");
    EXPECT_EQ(shop.Events("one_time_offer_2_pop_up_shown").size(), 1u);
    EXPECT_EQ(shop.Events("one_time_offer_3_pop_up_shown").size(), 1u);

    // Both popups are open at this point, which shows that declining one closes its own root and
    // leaves the other alone.
    two.popup->NoThanksPressed();
    EXPECT_FALSE(two.root->ActiveSelf());
    EXPECT_TRUE(three.root->ActiveSelf());
}

TEST(PaidOfferPopUp, BoughtOnAHiddenPopupOnlyShowsItsRoot) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    Fixture<ExtraSlotsPopUp> f(rt);
    rt.RunFrames(1);
    // Bought depends on the popup's own object being active. With it off, the call shows the root
    // but neither marks the offer as bought nor locks the button.
    f.self->SetActive(false);
    f.popup->Bought();
    EXPECT_TRUE(f.root->ActiveSelf());
    EXPECT_FALSE(f.popup->isBought);
    EXPECT_TRUE(f.button->interactable);
}

TEST(PaidOfferPopUp, RemoveAdsBuysOnPressAndItsDeclineBringsBackTheHudButton) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    Fixture<RemoveAdsPopUp> f(rt);
    auto& decline = f.self->AddComponent<RemoveAdsNoThanksButton>();
    decline.removeAdsPopUp = Engine::Ref<RemoveAdsPopUp>(f.popup);
    rt.RunFrames(1);
    f.popup->RemoveAdsOfferOpen();
    // This popup buys on the press itself, where the bundle waits for a click.
    f.popup->OnPointerDown({});
    rt.RunFrames(2);
    ASSERT_EQ(shop.store->purchaseRequests.size(), 1u);
    EXPECT_EQ(shop.store->purchaseRequests[0], shop.iap->noAdsProductId);

    auto& ui = Game::Ui();
    ASSERT_NE(ui.noAdsButton.Get(), nullptr);
    // Switched off by hand first, so finding it on at the end means that it was brought back. The
    // decline handler is called directly, because it sits on the same object as the popup, whose
    // own press would buy.
    ui.noAdsButton->SetActive(false);
    f.popup->RemoveAdsOfferOpen();
    decline.OnPointerDown({});
    EXPECT_FALSE(f.root->ActiveSelf());
    EXPECT_TRUE(ui.noAdsButton->ActiveSelf());
}

TEST(PaidOfferPopUp, TheChestShowsItsContentsOnlyAfterItOpensAndTheRewardsLand) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    // The chest's contents come from preferences stored as strings. They are written after the
    // Shop has started, so reading them only at launch would miss them.
    shop.prefs.SetString("bundle1Gear", "8");
    shop.prefs.SetString("bundle1Money", "1000000");
    shop.prefs.SetString("bundle1Ticket", "5");
    Fixture<ChestOfferPopUp> f(rt);
    auto& p = *f.popup;
    auto& gear = AddText(rt, *f.self, "Gear");
    auto& money = AddText(rt, *f.self, "Money");
    auto& ticket = AddText(rt, *f.self, "Ticket");
    p.gearText = Engine::Ref<Engine::UI::Text>(&gear);
    p.moneyText = Engine::Ref<Engine::UI::Text>(&money);
    p.ticketText = Engine::Ref<Engine::UI::Text>(&ticket);
    Engine::Object& reward = rt.CreateObject("TicketReward", f.self);
    Engine::Object& target = rt.CreateObject("TicketTarget", f.root);
    target.GetTransform().SetPosition({0, 300, 0});
    p.chestRewardTicket = Engine::Ref<Engine::Object>(&reward);
    p.targetTicket = Engine::Ref<Engine::Object>(&target);
    // Shop::Buy takes only a product id, so the purchase result has to find this popup through the
    // UI manager.
    Game::Ui().chestOfferPopUp = Engine::Ref<Engine::Object>(f.self);
    f.root->SetActive(true);
    p.ChestPopUpOpen();
    rt.RunSeconds(5);  // results show only after the first seconds of play

    shop.Buy("rotamint_chest");
    EXPECT_TRUE(p.isBought);
    // The checks fall 2.4, 2.7 and 3.1 s after the purchase: chest still opening, reward flying,
    // reward landed. Changing the opening or flight time means moving these waits too.
    rt.RunSeconds(2.4);  // still opening
    EXPECT_EQ(gear.text, "");
    EXPECT_TRUE(reward.ActiveSelf());
    rt.RunSeconds(0.3);  // in flight
    EXPECT_EQ(ticket.text, "");
    rt.RunSeconds(0.4);
    EXPECT_EQ(gear.text, "8");
    EXPECT_EQ(money.text, "1M");
    EXPECT_EQ(ticket.text, "5");
    EXPECT_FALSE(reward.ActiveSelf());
    // The reward began under the popup's object and ends under the root, next to its target, so it
    // has changed parent on the way.
    EXPECT_EQ(reward.Parent(), f.root);
}

TEST(PaidOfferPopUp, OneTimeOffer1AndTheSubscriptionWriteWhatTheyGive) {
    Shop shop([] {
        Amounts();
        auto& ab = Game::Ab();
        // A is off and B is on, so the amounts with a 2 in their names apply: 7 tickets and 7000
        // money, written as x7/wk and 7K/wk.
        ab.oneTimeOffer1GearLevelsArray = {5, 7, 9};
        ab.isSubscriptionAOn = false;  // the first switch on picks the variant
        ab.isSubscriptionBOn = true;
        ab.weeklySubscription2GiveTicketAmount = 7;
        ab.weeklySubscription2GiveMoneyAmount = 7000;
    });
    Engine::Runtime& rt = shop.Rt();
    Fixture<OneTimeOffer1PopUp> one(rt);
    std::array<Engine::UI::Text*, 3> levels{};
    for (size_t i = 0; i < 3; ++i)
        levels[i] = &AddText(rt, *one.self, "Level");
    one.popup->gearText1 = Engine::Ref<Engine::UI::Text>(levels[0]);
    one.popup->gearText2 = Engine::Ref<Engine::UI::Text>(levels[1]);
    one.popup->gearText3 = Engine::Ref<Engine::UI::Text>(levels[2]);
    auto& gain3 = AddText(rt, *one.self, "Gain3", false);
    one.popup->gainedAmountGearText3 = Engine::Ref<Engine::UI::Text>(&gain3);

    Fixture<SkipItSubscriptionOfferPopUp> sub(rt);
    auto& tickets = AddText(rt, *sub.self, "Tickets");
    auto& money = AddText(rt, *sub.self, "Money");
    auto& label = AddText(rt, *sub.self, "Label");
    auto& gainTickets = AddText(rt, *sub.self, "GainTickets", false);
    sub.popup->ticketText = Engine::Ref<Engine::UI::Text>(&tickets);
    sub.popup->moneyText = Engine::Ref<Engine::UI::Text>(&money);
    sub.popup->buttonText = Engine::Ref<Engine::UI::Text>(&label);
    sub.popup->gainedAmountTicketText = Engine::Ref<Engine::UI::Text>(&gainTickets);
    // Shown before the first frame so that both popups are active; Bought on a hidden popup would
    // only show its root.
    one.root->SetActive(true);
    sub.root->SetActive(true);
    rt.RunFrames(1);
    one.popup->OneTimeOffer1Open();
    sub.popup->SkipItSubscriptionOfferOpen();
    EXPECT_EQ(levels[0]->text, "5");
    EXPECT_EQ(levels[2]->text, "9");
    EXPECT_EQ(gain3.text, "+9");
    EXPECT_EQ(tickets.text, "x7/wk");
    EXPECT_EQ(money.text, "7K/wk");
    EXPECT_EQ(gainTickets.text, "+x7");

    // Called directly, without a store purchase. The label changes at once, while the gain is
    // shown and then hidden within 2.2 s.
    sub.popup->Bought();
    EXPECT_EQ(label.text, "Subscribed");
    EXPECT_TRUE(gainTickets.GetObject().ActiveSelf());
    rt.RunSeconds(2.2);
    EXPECT_FALSE(gainTickets.GetObject().ActiveSelf());
}

TEST(PaidOfferPopUp, TheExtraPlacesButtonTogglesTheRow) {
    Shop shop(Amounts);
    Engine::Runtime& rt = shop.Rt();
    auto& button = rt.CreateObject("Plus").AddComponent<ExtraSlotsOpenButton>();
    auto& ui = Game::Ui();
    ASSERT_NE(ui.extraSlotsPlusObject.Get(), nullptr);
    ui.extraSlotsPlusObject->SetActive(true);
    // The pressed state is asked of the class and not of this button. The second press brings it
    // back to false, so the test leaves the state as it found it.
    EXPECT_FALSE(ExtraSlotsOpenButton::IsExtraSlotPressed());
    button.OnPointerDown({});
    EXPECT_TRUE(ExtraSlotsOpenButton::IsExtraSlotPressed());
    EXPECT_FALSE(ui.extraSlotsPlusObject->ActiveSelf());
    rt.RunSeconds(1);
    button.OnPointerDown({});
    EXPECT_FALSE(ExtraSlotsOpenButton::IsExtraSlotPressed());
}
