/*
 * Runs the purchase manager against headless store, analytics, attribution and social services,
 * from registering products to granting goods. A purchase goes out as a request, and the store's
 * answer arrives while frames run, which is why the tests advance the runtime before they check
 * balances. Goods that arrive while the economy state is gone are kept in the preferences and
 * granted at a later start. Tests that span several launches build one shop after another over the
 * same preferences, so what one launch saved is what the next one finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "engine/ui/Text.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/IAPManager.h"
#include "game/shop/SkipItSubscriptionOfferStore.h"
#include "platform/HeadlessAnalyticsSdk.h"
#include "platform/HeadlessAttributionSdk.h"
#include "platform/HeadlessInAppStore.h"
#include "platform/HeadlessSocialNetworkSdk.h"
#include "tests/game/shop/ShopHarness.h"

using Platform::HeadlessInAppStore;
using Platform::ProductType;
using Rotamint::Managers::ScoreManager;
using TestSupport::Game;
using TestSupport::Shop;

namespace {

// One day in engine ticks; the LL suffix makes the whole product 64-bit.
constexpr Engine::DateTicks Day = 24LL * 3600 * Engine::DateTicksPerSecond;

// Returns the first value stored under the key, or a marker text, so a missing parameter shows up
// in the failure message instead of stopping the test.
std::string Param(const TestSupport::QueuedEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.params)
        if (k == key)
            return v;
    return "(none)";
}

// The position in an amounts array follows the order of the packs: money_offer_5 is the second
// money pack and gives the second amount, 5000. Subscription B alone is switched on, so the tests
// expect the weekly_2 product.
void Amounts() {
    auto& ab = Game::Ab();
    ab.storeMoneyOfferAmountArray = {1000, 5000, 20000, 100000};
    ab.storeTicketOfferAmountArray = {10, 30, 100, 250};
    ab.storeTokenOfferAmountArray = {5, 10, 20, 50};
    ab.storeGearOfferAmountArray = {3, 5, 6, 10};
    ab.bundle1OfferGiveTicketAmount = 15;
    ab.bundle1OfferGiveMoneyAmount = 50000;
    ab.bundle1OfferGiveGearAmount = 4;
    ab.isSubscriptionAOn = false;
    ab.isSubscriptionBOn = true;
    ab.isSubscriptionCOn = false;
    ab.weeklySubscription2GiveTicketAmount = 7;
    ab.weeklySubscription2GiveMoneyAmount = 7000;
    ab.isRestoreAutomaticallyOn = true;
}

}  // namespace

TEST(IAPManagerCatalogue, RegistersEveryProductInOrderWithItsType) {
    Shop shop(Amounts);
    const auto& r = shop.store->registered;
    // Checked with an assertion because the lines below index up to 24.
    ASSERT_EQ(r.size(), 25u);
    EXPECT_EQ(r[0].id, "rotamint.noads");
    EXPECT_EQ(r[0].type, ProductType::NonConsumable);
    EXPECT_EQ(r[1].id, "rotamint_upgrade_inventory");
    EXPECT_EQ(r[2].id, "rotamint_weekly_2");  // switch B is the first one on
    EXPECT_EQ(r[2].type, ProductType::Subscription);
    EXPECT_EQ(r[3].id, "rotamint_bundle1");
    EXPECT_EQ(r[9].id, "money_offer_3");
    EXPECT_EQ(r[16].id, "rotamint_gear_offer_10");
    EXPECT_EQ(r[24].id, "rotamint_token_offer_4");
    EXPECT_EQ(r[24].type, ProductType::Consumable);
    EXPECT_TRUE(shop.iap->isInitialized);
}

TEST(IAPManagerCatalogue, SavedSubscriptionVariantWinsOverTheSwitches) {
    Engine::PreferenceStore prefs;
    TestSupport::SeedReturningPlayer(prefs);
    // Variant 3 is saved while the switches ask for B, so the two sources disagree and the result
    // shows which one is followed.
    prefs.SetInt("subscriptionType", 3);
    Shop shop(Amounts, {}, &prefs);
    EXPECT_EQ(shop.iap->skipItSubscriptionId, "rotamint_weekly_3");
}

TEST(IAPManagerPrices, PriceTextBeforeAndAfterTheStoreIsReady) {
    Shop shop(Amounts, [](HeadlessInAppStore& s) {
        // The price is known to the store, yet the text must still be "NOT AVAILABLE", since it
        // depends on the store having started.
        s.SetPrice("money_offer_5", 2.99, "USD");
        s.initializeFailure = Platform::InitializationFailureReason::PurchasingUnavailable;
    });
    EXPECT_FALSE(shop.iap->isInitialized);
    EXPECT_EQ(shop.iap->PriceText("money_offer_5"), "NOT AVAILABLE");
    // An id outside the catalogue gets its own answer, "-1", which sets it apart from a known
    // product that can't be bought now.
    EXPECT_EQ(shop.iap->PriceText("no_such_product"), "-1");

    Shop ready(Amounts, [](HeadlessInAppStore& s) {
        s.SetPrice("money_offer_5", 2.99, "USD");
        s.unavailable = {"skip_it_10"};
    });
    EXPECT_EQ(ready.iap->PriceText("money_offer_5"), "2.99USD");
    EXPECT_EQ(ready.iap->PriceText("skip_it_10"), "NOT AVAILABLE");
}

TEST(IAPManagerPurchase, RequestsThatStartNothing) {
    Shop notReady(Amounts, [](HeadlessInAppStore& s) {
        s.initializeFailure = Platform::InitializationFailureReason::AppNotKnown;
    });
    notReady.iap->InitializeOffer("money_offer_3");
    // The flag must stay down when no request goes out; a flag left up would block later
    // purchases, as the end of this test shows.
    EXPECT_FALSE(notReady.iap->m_PurchaseInProgress);
    EXPECT_TRUE(notReady.store->purchaseRequests.empty());

    Shop shop(Amounts);
    shop.iap->InitializeOffer("not_a_product");
    EXPECT_FALSE(shop.iap->m_PurchaseInProgress);
    EXPECT_TRUE(shop.store->purchaseRequests.empty());

    // One purchase at a time: the second tap is ignored.
    shop.iap->InitializeOffer("money_offer_3");
    shop.iap->InitializeOffer("money_offer_5");
    EXPECT_TRUE(shop.iap->m_PurchaseInProgress);
    EXPECT_EQ(shop.store->purchaseRequests, std::vector<std::string>{"money_offer_3"});
    // The store answers within this frame, and its answer is what releases the flag.
    shop.Rt().RunFrames(1);
    EXPECT_FALSE(shop.iap->m_PurchaseInProgress);
}

TEST(IAPManagerPurchase, StorePacksGrantTheirRemoteAmounts) {
    Shop shop(Amounts);
    auto& score = Game::Score();
    double money = score.money;
    int32_t tickets = score.ticket, tokens = score.token;
    // Each pack takes its amount by position: the second money pack gives 5000, the third ticket
    // pack 100 and the second token pack 10.
    shop.Buy("money_offer_5");
    EXPECT_DOUBLE_EQ(score.money, money + 5000);
    shop.Buy("skip_it_100");
    EXPECT_EQ(score.ticket, tickets + 100);
    shop.Buy("rotamint_token_offer_2");
    EXPECT_EQ(score.token, tokens + 10);
    EXPECT_FALSE(shop.iap->m_PurchaseInProgress);
}

TEST(IAPManagerPurchase, ReportsEachPurchaseToAnalyticsAttributionAndTheSocialNetwork) {
    // The price is set in euros, so a currency fixed in the code as dollars would be noticed.
    Shop shop(Amounts, [](HeadlessInAppStore& s) { s.SetPrice("money_offer_5", 2.99, "EUR"); });
    shop.Buy("money_offer_5");

    auto purchases = shop.Events("iap_purchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(Param(purchases[0], "item_name"), "money_offer_5");
    EXPECT_EQ(Param(purchases[0], "current_map"), "1");

    ASSERT_EQ(shop.attribution->purchaseRevenues.size(), 1u);
    const auto& revenue = shop.attribution->purchaseRevenues[0];
    EXPECT_EQ(revenue.token, "iappur");
    EXPECT_DOUBLE_EQ(revenue.revenue, 2.99);
    EXPECT_EQ(revenue.currency, "EUR");
    // The id is made up by the store, so it is only required to exist here; further down the same
    // id must appear in the analytics event.
    EXPECT_FALSE(revenue.transactionId.empty());

    ASSERT_FALSE(shop.analytics->events.empty());
    const auto& [name, params] = shop.analytics->events.back();
    EXPECT_EQ(name, "money_offer_5_purchased");
    // The parameters are read by position below, so their number is asserted first.
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].first, "localized_price");
    // Analytics receives the price as text, whereas attribution gets it as a number.
    EXPECT_EQ(std::get<std::string>(params[0].second), "2.99");
    EXPECT_EQ(std::get<std::string>(params[1].second), "EUR");
    EXPECT_EQ(std::get<std::string>(params[2].second), revenue.transactionId);

    ASSERT_EQ(shop.social->valuedEvents.size(), 1u);
    EXPECT_EQ(shop.social->valuedEvents[0].name, "money_offer_5_purchased");
    EXPECT_FLOAT_EQ(shop.social->valuedEvents[0].valueToSum, 2.99f);
}

TEST(IAPManagerPurchase, AFailureGrantsNothingAndTheNextTapWorks) {
    Shop shop(Amounts, [](HeadlessInAppStore& s) {
        // The failure applies to one purchase, so the second attempt at the same product succeeds
        // without further setup.
        s.FailNextPurchase("skip_it_10", Platform::PurchaseFailureReason::UserCancelled);
    });
    int32_t tickets = Game::Score().ticket;
    shop.Buy("skip_it_10");
    EXPECT_FALSE(shop.iap->m_PurchaseInProgress);
    // A cancelled purchase must release the running flag and leave the balance alone; the second
    // purchase then proves that nothing stayed blocked.
    EXPECT_EQ(Game::Score().ticket, tickets);
    auto failed = shop.Events("iap_payment_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(Param(failed[0], "failure_reason"), "UserCancelled");
    EXPECT_EQ(Param(failed[0], "item_name"), "skip_it_10");

    shop.Buy("skip_it_10");
    EXPECT_EQ(Game::Score().ticket, tickets + 10);
}

TEST(IAPManagerPurchase, ADeliveryOutsideARunningPurchaseIsGrantedAndMarked) {
    Shop shop(Amounts);
    double money = Game::Score().money;
    // The store hands over goods nobody asked for in this session, as happens with a purchase
    // completed late. The money is still due, so it has to be granted.
    shop.store->DeliverUnrequested("money_offer_3");
    shop.Rt().RunFrames(1);
    EXPECT_DOUBLE_EQ(Game::Score().money, money + 1000);
    EXPECT_EQ(shop.prefs.GetInt("isRemoveAdsOfferShowed"), 1);
    auto restored = shop.Events("iap_item_restored");
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(Param(restored[0], "item_name"), "rotamint.noads");
}

TEST(IAPManagerGrants, RemoveAdsOnceAndTenTicketsOnEveryDelivery) {
    Shop shop(Amounts);
    int32_t tickets = Game::Score().ticket;
    shop.Buy("rotamint.noads");
    EXPECT_EQ(shop.prefs.GetInt("isRemovedAds"), 1);
    EXPECT_TRUE(Game::Backup().isBoughtRemoveAds);
    EXPECT_EQ(Game::Score().ticket, tickets + 10);
    EXPECT_EQ(shop.prefs.GetInt("isRemoveAdsOfferShowed"), 1);
    EXPECT_EQ(shop.analytics->events.back().first, "remove_ads_purchased");

    shop.store->DeliverUnrequested("rotamint.noads");
    shop.Rt().RunFrames(1);
    // The second delivery finds the ads already removed and still adds ten tickets, which makes
    // twenty in total.
    EXPECT_EQ(Game::Score().ticket, tickets + 20);
}

TEST(IAPManagerGrants, BundleGivesTicketsOrRemovesAds) {
    Shop shop(Amounts);
    auto& score = Game::Score();
    int32_t tickets = score.ticket;
    double money = score.money;
    shop.Buy("rotamint_bundle1");
    EXPECT_EQ(shop.prefs.GetInt("isBoughtBundleOfferV1"), 1);
    // On the first purchase the ad removal brings its ten tickets in place of the bundle's
    // fifteen.
    EXPECT_EQ(score.ticket, tickets + 10);  // and the ads go
    EXPECT_TRUE(Game::Backup().isBoughtRemoveAds);
    EXPECT_DOUBLE_EQ(score.money, money + 50000);

    // Read again, so the second purchase is measured by itself: 15 more, not 25.
    tickets = score.ticket;
    shop.Buy("rotamint_bundle1");  // ads already removed: the bundle's own tickets
    EXPECT_EQ(score.ticket, tickets + 15);
}

TEST(IAPManagerGrants, ChestGivesItsSavedContents) {
    Shop shop(Amounts);
    // The contents are stored as text and must be in place before the purchase, because the grant
    // reads them at that point.
    shop.prefs.SetString("bundle1Gear", "8");
    shop.prefs.SetString("bundle1Money", "1000000");
    shop.prefs.SetString("bundle1Ticket", "5");
    auto& score = Game::Score();
    int32_t tickets = score.ticket;
    double money = score.money;
    shop.Buy("rotamint_chest");
    EXPECT_DOUBLE_EQ(score.money, money + 1000000);
    EXPECT_EQ(score.ticket, tickets + 5);
}

TEST(IAPManagerGrants, AChestBoughtBeforeItsContentsWereDrawnDrawsThemAtTheGrant) {
    Shop shop(Amounts);
    // As the splash leaves them while the bundle offer is off.
    for (const char* key : {"bundle1Gear", "bundle1Money", "bundle1Ticket"})
        shop.prefs.SetString(key, "0");
    auto& score = Game::Score();
    const int32_t tickets = score.ticket;
    const double money = score.money;
    const size_t gears = score.gears.size();
    shop.Buy("rotamint_chest");
    // The drawn contents are random, so they are read back after the grant. They are first checked
    // against the possible values and then against the balances: a saved "10" for tickets must
    // have raised the count by exactly 10.
    const std::string gear = shop.prefs.GetString("bundle1Gear", "0");
    const std::string cash = shop.prefs.GetString("bundle1Money", "0");
    const std::string ticket = shop.prefs.GetString("bundle1Ticket", "0");
    EXPECT_TRUE(gear == "8" || gear == "10" || gear == "12") << gear;
    EXPECT_TRUE(cash == "1000000" || cash == "10000000" || cash == "100000000") << cash;
    EXPECT_TRUE(ticket == "5" || ticket == "10" || ticket == "20") << ticket;
    EXPECT_DOUBLE_EQ(score.money, money + std::stod(cash));
    EXPECT_EQ(score.ticket, tickets + std::stoi(ticket));
    // Guards the read of the last gear below, which must be the one from the chest.
    ASSERT_EQ(score.gears.size(), gears + 1);
    EXPECT_EQ(score.gears.back()->level, std::stoi(gear));
}

TEST(IAPManagerGrants, GoodsDeliveredWithoutTheGameSceneAreGrantedOnceItStarts) {
    struct Case {
        const char* product;
        double money;
        int32_t tickets;
        bool adsRemoved;
    };
    for (const Case& c : {Case{"money_offer_3", 1000, 0, false}, Case{"skip_it_10", 0, 10, false},
                          Case{"rotamint.noads", 0, 10, true}}) {
        SCOPED_TRACE(c.product);
        Engine::PreferenceStore prefs;
        TestSupport::SeedReturningPlayer(prefs);
        // The balances are noted inside the first block but needed after its shop is gone, so they
        // are declared outside it.
        double money = 0;
        int32_t tickets = 0;
        {
            Shop shop(Amounts, {}, &prefs);
            money = Game::Score().money;
            tickets = Game::Score().ticket;
            // The economy state is gone, as between two scenes.
            Engine::InstanceOf<ScoreManager>() = Engine::Ref<ScoreManager>();
            shop.store->DeliverUnrequested(c.product);
            shop.Rt().RunFrames(1);
            // The goods are written down as pending, and the ads flag stays at 0 until the grant
            // is really made.
            EXPECT_FALSE(shop.prefs.GetString("pendingPurchaseGrants").empty());
            EXPECT_EQ(shop.prefs.GetInt("isRemovedAds", 0), 0);
        }
        // The first launch grants the goods and drops the pending key. The second must find the
        // same balances, so money_offer_3 adds 1000 once and not 2000.
        for (int launch = 0; launch < 2; ++launch) {
            SCOPED_TRACE(launch);
            Shop shop(Amounts, {}, &prefs);
            EXPECT_DOUBLE_EQ(Game::Score().money, money + c.money);
            EXPECT_EQ(Game::Score().ticket, tickets + c.tickets);
            EXPECT_EQ(shop.prefs.GetInt("isRemovedAds", 0), c.adsRemoved ? 1 : 0);
            EXPECT_FALSE(shop.prefs.HasKey("pendingPurchaseGrants"));
        }
    }
}

TEST(IAPManagerGrants, OneTimeOfferWithTooFewLevelsGrantsWhatIsThere) {
    Shop shop([] {
        Amounts();
        // Overrides the levels after Amounts has run, leaving a single gear level for the offer.
        // The grant has to stop at the end of the list and still finish the purchase.
        Game::Ab().oneTimeOffer1GearLevelsArray = {3};
    });
    shop.Buy("rotamint_one_time_offer_1");
    EXPECT_FALSE(shop.iap->m_PurchaseInProgress);
    EXPECT_EQ(shop.Events("iap_purchase").size(), 1u);
}

TEST(IAPManagerGrants, ExtraSlotsAreSavedAndRestoredWithoutThePopup) {
    Shop shop(Amounts);
    shop.Buy("rotamint_upgrade_inventory");
    EXPECT_EQ(shop.prefs.GetInt("isBoughtExtraPlaceSlots"), 1);
    EXPECT_TRUE(Game::Backup().isBoughtExtraPlaceSlot);

    shop.iap->Restore();
    // The restore is marked as running until the store has answered, which takes the frame below.
    EXPECT_TRUE(shop.iap->isRestorePurchase);
    shop.Rt().RunFrames(1);
    EXPECT_FALSE(shop.iap->isRestorePurchase);
    auto restored = shop.Events("iap_item_restored");
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(Param(restored[0], "item_name"), "rotamint_upgrade_inventory");
    EXPECT_EQ(shop.Events("iap_purchase_restored").size(), 1u);
}

TEST(IAPManagerGrants, RestoreIsOffWithoutItsSwitch) {
    Shop shop([] {
        Amounts();
        Game::Ab().isRestoreAutomaticallyOn = false;
    });
    shop.iap->Restore();
    EXPECT_FALSE(shop.iap->isRestorePurchase);
    // With the switch off the request must not even reach the store.
    EXPECT_EQ(shop.store->restoreRequests, 0);
}

TEST(IAPManagerSubscription, FirstWeekSavesTheVariantAndEachRenewalPaysOnce) {
    Engine::PreferenceStore prefs;
    TestSupport::SeedReturningPlayer(prefs);
    // Kept outside the blocks, because later launches must give their new store the same period
    // end to tell an old week from a new one.
    Engine::DateTicks periodEnd = 0;
    {
        Shop shop(Amounts, {}, &prefs);
        auto& score = Game::Score();
        int32_t tickets = score.ticket;
        double money = score.money;
        shop.Buy("rotamint_weekly_2");
        // Saving the variant at the first week is what lets later launches keep the product after
        // the switches have changed.
        EXPECT_EQ(prefs.GetInt("subscriptionType"), 2);
        EXPECT_EQ(score.ticket, tickets + 7);
        EXPECT_DOUBLE_EQ(score.money, money + 7000);
        EXPECT_TRUE(Game::Backup().isBoughtRemoveAds);
        EXPECT_TRUE(shop.iap->IsSubscribed());
        EXPECT_EQ(shop.analytics->events.back().first, "rotamint_weekly_2_purchased");
        EXPECT_EQ(shop.attribution->purchaseRevenues.back().token, "iapsub");
        periodEnd = *shop.store->FindProduct("rotamint_weekly_2")->subscriptionPeriodEnd;
        // The saved date has whole seconds, so the ticks beyond the last full second are cut off
        // before comparing.
        EXPECT_EQ(IAPManager::ParseRenewalDate(prefs.GetString("LastRenewalDate")),
                  periodEnd - periodEnd % Engine::DateTicksPerSecond);
    }
    // The switches change later; the saved variant stays.
    auto later = [] {
        Amounts();
        Game::Ab().isSubscriptionBOn = false;
        Game::Ab().isSubscriptionAOn = true;
    };
    {
        // Same period: nothing more.
        Shop shop(
            later,
            [&](HeadlessInAppStore& s) {
                // Each shop has a store of its own, so it has to be told when the subscription
                // period ends. The same end as before means this week is already paid.
                s.SetSubscriptionPeriodEnd("rotamint_weekly_2", periodEnd);
            },
            &prefs);
        EXPECT_EQ(shop.iap->skipItSubscriptionId, "rotamint_weekly_2");
        EXPECT_TRUE(shop.Events("iap_purchase").empty());
    }
    {
        // A week later: one week's amounts, once.
        int32_t tickets = 0;
        Shop shop(
            later,
            [&](HeadlessInAppStore& s) {
                // Moving the end by seven days makes it differ from the saved renewal date, which
                // is the sign of a new week.
                s.SetSubscriptionPeriodEnd("rotamint_weekly_2", periodEnd + 7 * Day);
                tickets = prefs.GetInt("ticket", 0);  // before the game scene loads them
            },
            &prefs);
        // Exactly seven more than the saved count: a repeated grant would give 14, a missed one 0.
        EXPECT_EQ(Game::Score().ticket, tickets + 7);
        EXPECT_EQ(shop.Events("iap_purchase").size(), 1u);
    }
}

TEST(IAPManagerSubscription, AWeekBoughtWithoutTheGameSceneIsRewardedAtTheNextStart) {
    Engine::PreferenceStore prefs;
    TestSupport::SeedReturningPlayer(prefs);
    Engine::DateTicks periodEnd = 0;
    int32_t tickets = 0;
    {
        Shop shop(Amounts, {}, &prefs);
        tickets = Game::Score().ticket;
        // Clears the economy state before the purchase, so there is nothing to credit the week to.
        Engine::InstanceOf<ScoreManager>() = Engine::Ref<ScoreManager>();
        shop.Buy("rotamint_weekly_2");
        EXPECT_FALSE(prefs.HasKey("LastRenewalDate"));  // not rewarded: not saved as rewarded
        // Noted before the shop goes, so that both launches below report the very week that was
        // bought.
        periodEnd = *shop.store->FindProduct("rotamint_weekly_2")->subscriptionPeriodEnd;
    }
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        Shop shop(
            Amounts,
            [&](HeadlessInAppStore& s) {
                s.SetSubscriptionPeriodEnd("rotamint_weekly_2", periodEnd);
            },
            &prefs);
        // Both launches must show the same count: the first pays the week and saves it as
        // rewarded, the second sees the same period end and adds nothing.
        EXPECT_EQ(Game::Score().ticket, tickets + 7);  // once, at the first of the two
        EXPECT_EQ(prefs.GetInt("subscriptionType"), 2);
    }
}

TEST(IAPManagerSubscription, DeliveredOutsideAPurchaseGrantsNothing) {
    Shop shop(Amounts);
    int32_t tickets = Game::Score().ticket;
    shop.store->DeliverUnrequested("rotamint_weekly_2");
    shop.Rt().RunFrames(1);
    // Unlike the money and ticket packs, a subscription delivered without a running purchase
    // credits nothing and saves no variant.
    EXPECT_EQ(Game::Score().ticket, tickets);
    EXPECT_EQ(shop.prefs.GetInt("subscriptionType"), 0);
}

TEST(IAPManagerSubscription, RenewalDateText) {
    // Month, day and hour are all different, so a swapped field would show in the text: month 3
    // and day 7 give "03/07".
    Engine::DateTicks t = Engine::FromCivil({2026, 3, 7, 14, 5, 9});
    EXPECT_EQ(IAPManager::RenewalDateText(t), "03/07/2026 14:05:09");
    EXPECT_EQ(IAPManager::ParseRenewalDate("03/07/2026 14:05:09"), t);
    // The month comes first, so "13/01/2026" has no valid month. The last text is a correct date
    // with one character too many, which shows that the whole text has to match.
    for (const char* bad : {"", "garbage", "13/01/2026 00:00:00", "03/07/2026 14:05:09x"})
        EXPECT_FALSE(IAPManager::ParseRenewalDate(bad).has_value()) << bad;
}

TEST(SkipItSubscriptionOfferStore, ClaimUntilSubscribed) {
    Shop shop(Amounts);
    Engine::Object& card = shop.Rt().CreateObject("Subscription");
    auto& label = shop.Rt().CreateObject("Label", &card).AddComponent<Engine::UI::Text>();
    auto& tickets = shop.Rt().CreateObject("Tickets", &card).AddComponent<Engine::UI::Text>();
    auto& store = card.AddComponent<Rotamint::SkipItSubscriptionOfferStore>();
    store.buttonText = Engine::Ref<Engine::UI::Text>(&label);
    store.ticketText = Engine::Ref<Engine::UI::Text>(&tickets);
    shop.Rt().RunFrames(1);
    // Refreshes the card at once, so the test needn't wait for a regular check. The same call is
    // needed after the purchase before the label can change.
    store.CheckImmediately();
    EXPECT_EQ(tickets.text, "x7\n/week");  // variant B
    EXPECT_EQ(label.text, "Claim");
    EXPECT_FALSE(store.isBought);

    shop.Buy("rotamint_weekly_2");
    store.CheckImmediately();
    EXPECT_EQ(label.text, "Subscribed");
    EXPECT_TRUE(store.isBought);
    // The count is taken before the click, so the check holds whatever was reported earlier: a
    // subscribed card must not report another tap.
    const size_t taps = shop.Events("skip_it_subscription_offer_button_tapped").size();
    store.OnPointerClick({});
    EXPECT_EQ(shop.Events("skip_it_subscription_offer_button_tapped").size(), taps);
}
