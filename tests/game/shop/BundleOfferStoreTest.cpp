/*
 * Checks the two bundle cards against a running shop: countdown, gear amount, hiding after a
 * purchase, and the purchase request sent by a click. A bundle counts as running once its start
 * stamp is saved and its timer started on the date master, so the tests do both before they
 * activate a card. The cards are built inactive and wired first, then switched on and given time
 * to refresh. Both card types are handled through their common base, which lets one loop cover
 * them.
 */
#include "game/shop/BundleOfferStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/DateMaster.h"
#include "game/shop/IAPManager.h"
#include "platform/HeadlessInAppStore.h"
#include "tests/game/shop/ShopHarness.h"

using Rotamint::BundleOffer2Store;
using Rotamint::BundleOfferStore;
using Rotamint::Managers::DateMaster;
using TestSupport::Game;
using TestSupport::Shop;

namespace {

// Passed to the shop as its setup step, so the switches are in place while the shop is being
// built. The gear amounts differ, 4 and 7, so a card that read the other bundle's amount would
// fail.
void Bundles() {
    auto& ab = Game::Ab();
    ab.isBundleOfferOn = true;
    ab.isBundleOffer2On = true;
    ab.totalMinutesToRemoveBundleOffer = 60;
    ab.totalMinutesToRemoveBundleOffer2 = 60;
    ab.bundle1OfferGiveGearAmount = 4;
    ab.bundle2OfferGiveGearAmount = 7;
}

// Leaves the object inactive, so the card has its parent and texts before it first runs; the
// caller activates it. The two text pointers are handed back through the reference parameters for
// the checks.
template <typename Card>
Card& AddCard(Engine::Runtime& rt, Engine::UI::Text*& date, Engine::UI::Text*& gear) {
    Engine::Object& object = rt.CreateObject("Card");
    object.SetActive(false);
    date = &rt.CreateObject("Date", &object).AddComponent<Engine::UI::Text>();
    gear = &rt.CreateObject("Gear", &object).AddComponent<Engine::UI::Text>();
    auto& card = object.AddComponent<Card>();
    card.bundleParent = &object;
    card.dateText = Engine::Ref<Engine::UI::Text>(date);
    card.gearText = Engine::Ref<Engine::UI::Text>(gear);
    return card;
}

// Accepts eight characters with colons at positions 2 and 5 and an hour of 00: "00:49:58" passes,
// "01:00:00" does not. The digits themselves are not examined.
bool IsClock(const std::string& text) {
    return text.size() == 8 && text[2] == ':' && text[5] == ':' && text.rfind("00:", 0) == 0;
}

}  // namespace

// A card shows while its bundle runs, with what is left as "HH:MM:SS" each second, and hides
// once the bundle is bought; a card whose bundle has not started hides at once.
TEST(BundleOfferStore, CountsDownWhileItsBundleRunsAndHidesWhenBought) {
    struct Case {
        const char* name;
        int bundle;
        bool started;
    };
    for (const Case& c :
         {Case{"bundle 1", 1, true}, Case{"bundle 2", 2, true},
          Case{"bundle 1 not started", 1, false}, Case{"bundle 2 not started", 2, false}}) {
        Shop shop(Bundles);
        DateMaster* dates = DateMaster::Instance();
        ASSERT_NE(dates, nullptr);
        if (c.started) {
            // Starting ten minutes ago leaves about fifty of the sixty minutes, which keeps the
            // hour field at 00 as IsClock demands.
            const int64_t tenMinutes = 600LL * Engine::DateTicksPerSecond;
            if (c.bundle == 1) {
                DateMaster::SetLastLoginTimeBundle(
                    DateMaster::Stamp(DateMaster::Now() - tenMinutes));
                dates->StartBundleTimer();
            } else {
                DateMaster::SetLastLoginTimeBundle2(
                    DateMaster::Stamp(DateMaster::Now() - tenMinutes));
                dates->StartBundle2Timer();
            }
        }
        Engine::UI::Text *date = nullptr, *gear = nullptr;
        BundleOfferStore& card =
            c.bundle == 1
                ? AddCard<BundleOfferStore>(shop.Rt(), date, gear)
                : static_cast<BundleOfferStore&>(AddCard<BundleOffer2Store>(shop.Rt(), date, gear));
        card.GetObject().SetActive(true);
        // The extra tenth carries the run past a one-second refresh.
        shop.Rt().RunSeconds(1.1);
        EXPECT_EQ(card.GetObject().ActiveSelf(), c.started) << c.name;
        // A hidden card has no countdown or gear text to check.
        if (!c.started)
            continue;
        EXPECT_EQ(gear->text, c.bundle == 1 ? "+4" : "x7") << c.name;
        EXPECT_TRUE(IsClock(date->text)) << c.name << ": " << date->text;
        const std::string before = date->text;
        shop.Rt().RunSeconds(1);
        EXPECT_NE(date->text, before) << c.name;

        // Setting the saved flag stands for the purchase; the card has to notice it at its next
        // refresh.
        shop.prefs.SetInt(c.bundle == 1 ? "isBoughtBundleOfferV1" : "isBoughtBundleOfferV2", 1);
        shop.Rt().RunSeconds(1.1);
        EXPECT_FALSE(card.GetObject().ActiveSelf()) << c.name;
    }
}

TEST(BundleOfferStore, AClickAsksForTheBundleAndReportsTheTap) {
    Shop shop(Bundles);
    DateMaster::SetLastLoginTimeBundle(DateMaster::StampNow());
    DateMaster::Instance()->StartBundleTimer();
    Engine::UI::Text *date = nullptr, *gear = nullptr;
    auto& card = AddCard<BundleOfferStore>(shop.Rt(), date, gear);
    card.GetObject().SetActive(true);
    shop.Rt().RunFrames(2);
    card.OnPointerClick({});
    shop.Rt().RunFrames(2);
    // Stops the test here if nothing was requested, since the next line reads the first entry.
    ASSERT_EQ(shop.store->purchaseRequests.size(), 1u);
    EXPECT_EQ(shop.store->purchaseRequests[0], shop.iap->bundleOfferId);
    EXPECT_EQ(shop.Events("bundle_offer_button_tapped").size(), 1u);
}
