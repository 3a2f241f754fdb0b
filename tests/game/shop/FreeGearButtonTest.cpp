/*
 * Covers the button that offers a free gear: how the level is rolled, how the offer timer runs,
 * and what a press does with a ticket, without one, or with a full board. Random draws are
 * replaced by a scripted queue where the result must be exact. A press stores the level shown at
 * that moment and grants it after a short delay, so the offer may change in between without
 * changing the grant. The button's level and remaining time are saved under keys that carry the
 * map number.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/FreeGearButton.h"
#include "tests/game/shop/ShopHarness.h"

using namespace Rotamint;
using TestSupport::Game;
using TestSupport::Shop;

namespace {

// Fixes the odds so the tests don't depend on default switches. The change time of 10 is the value
// the timer tests expect at the start and after a grant.
void Odds() {
    auto& ab = Game::Ab();
    ab.isNewUpgradeMenuOn = true;
    ab.isMinGearEqualToLevelNumber = false;
    ab.luckFactorForRWGears = 10;
    ab.min1LvlChanceForRWGears = 50;
    ab.changeFreeGearLevelInTime = 10;
}

// Builds the button on an object with its own control and a child label, and wires both before any
// frame runs. The label comes back through the reference parameter.
FreeGearButton& AddButton(Engine::Runtime& rt, Engine::UI::Text*& label) {
    Engine::Object& object = rt.CreateObject("FreeGear");
    auto& control = object.AddComponent<Engine::UI::Button>();
    label = &rt.CreateObject("Level", &object).AddComponent<Engine::UI::Text>();
    auto& button = object.AddComponent<FreeGearButton>();
    button.button = Engine::Ref<Engine::UI::Button>(&control);
    button.levelText = Engine::Ref<Engine::UI::Text>(label);
    return button;
}

}  // namespace

TEST(FreeGearButton, TheLuckChanceDecidesWhetherAHigherGearIsRolled) {
    Shop shop(Odds);
    auto& score = Game::Score();
    score.maxGearLevel = 4;  // m = 4 on map 1, luck 0: a chance of 20
    score.luckLevel = 0;
    Engine::UI::Text* label = nullptr;
    FreeGearButton& button = AddButton(shop.Rt(), label);
    struct Case {
        int current, r, level;
    };
    // 20 still lies within the chance of 20 and 21 is outside it, so the first two cases sit on
    // either side of the limit. The last two start from the lowest and the highest offer used
    // here.
    for (const Case& c : {Case{2, 20, 3}, Case{2, 21, 1}, Case{1, 21, 3}, Case{3, 0, 2}}) {
        // r first; then the rolled levels, the first one repeating the current offer.
        std::deque<int> draws{c.r, c.current, c.level};
        // Hands out the scripted numbers in order and falls back to the lower bound once they run
        // out. For the first case the draws are 20, 2, 3: the 2 repeats the current offer and must
        // be rejected, which leaves 3.
        score.drawInt = [&draws](int lo, int) {
            int v = draws.empty() ? lo : draws.front();
            if (!draws.empty())
                draws.pop_front();
            return v;
        };
        button.currentLevel = c.current;
        button.GetRandomGearLevel();
        EXPECT_EQ(button.currentLevel, c.level) << c.current << " r=" << c.r;
    }
    // The hook refers to a queue that lives for one pass of the loop, so it is removed before
    // anything else can draw.
    score.drawInt = {};
}

TEST(FreeGearButton, WithoutAReadyAdTheOfferStaysAndTheTimerRunsOn) {
    Shop shop(Odds);
    Game::Score().maxGearLevel = 3;  // a young board offers the map's own level
    Engine::UI::Text* label = nullptr;
    FreeGearButton& button = AddButton(shop.Rt(), label);
    shop.Rt().RunFrames(2);
    EXPECT_EQ(button.currentLevel, 1);
    EXPECT_EQ(label->text, "1");
    EXPECT_FLOAT_EQ(button.changeTime, 10);
    shop.Rt().RunSeconds(1);
    // One second off the 10 leaves about 9; the bound of 9.1 allows for the frame step.
    EXPECT_LT(button._remainedTime, 9.1f);
}

TEST(FreeGearButton, ATicketGrantsTheLevelShownAtThePressAndRestartsTheTimer) {
    Shop shop(Odds);
    auto& score = Game::Score();
    score.maxGearLevel = 3;
    Engine::UI::Text* label = nullptr;
    FreeGearButton& button = AddButton(shop.Rt(), label);
    shop.Rt().RunFrames(2);
    score.ticket = 1;
    const int32_t watched = score.totalGainedGearByWatchingAd;
    button.OnPointerDown({});
    // The level is copied at the press, so the change to 7 below cannot alter what is granted.
    EXPECT_EQ(button._lastCurrentLevel, 1);
    button.currentLevel = 7;  // the offer moved on meanwhile
    EXPECT_TRUE(button.isClicked);
    button.OnPointerDown({});  // ignored while the grant is pending
    EXPECT_EQ(button._lastCurrentLevel, 1);
    // Long enough for the pending grant to be carried out.
    shop.Rt().RunSeconds(0.6);
    EXPECT_EQ(score.totalGainedGearByWatchingAd, watched + 1);
    EXPECT_EQ(score.ticket, 0);
    EXPECT_EQ(shop.prefs.GetInt("freeGearButtonRemainedTimeLv1"), 10);

    button.SaveLevel();
    // Compared with the button's present level instead of a fixed number, because the offer need
    // not still be the 7 set above.
    EXPECT_EQ(shop.prefs.GetInt("freeGearButtonLv1"), button.currentLevel);
}

TEST(FreeGearButton, AGearWithNowhereToGoSpendsNoTicketAndAsksForNoAd) {
    struct Case {
        int32_t waiting, offered;
        bool taken;  // the tap goes on: a weaker waiting gear gives way
    };
    for (const Case& c : {Case{5, 1, false}, Case{5, 3, false}, Case{1, 3, true}}) {
        // Runs each case with a ticket to pay with and with none, so both ways of paying are
        // covered.
        for (int32_t tickets : {1, 0}) {
            SCOPED_TRACE(std::to_string(c.waiting) + " waiting, " + std::to_string(c.offered) +
                         " offered, tickets " + std::to_string(tickets));
            Shop shop(Odds);
            auto& score = Game::Score();
            score.maxGearLevel = 3;
            // Fills the empty places, marked by level 0, with waiting gears, so the offered gear
            // can only get in by replacing one.
            for (size_t i = 0; i < score.gearLevelsPerPlace.size(); ++i) {
                if (score.gearLevelsPerPlace[i] == 0) {
                    ASSERT_TRUE(score.InstantiateNewGear(static_cast<int32_t>(i), c.waiting, false,
                                                         true, false));
                }
            }
            ASSERT_FALSE(score.CheckIsThereAPlaceInGearPlaces());
            Engine::UI::Text* label = nullptr;
            FreeGearButton& button = AddButton(shop.Rt(), label);
            shop.Rt().RunFrames(2);
            score.ticket = tickets;
            button.currentLevel = c.offered;
            button.OnPointerDown({});
            shop.Rt().RunSeconds(0.6);
            EXPECT_EQ(shop.Events("rw_tapped").size(), c.taken ? 1u : 0u);
            // A taken offer ends at 0 tickets from either start, 1 or 0. A refused one leaves the
            // count as it was.
            EXPECT_EQ(score.ticket, c.taken ? 0 : tickets);
        }
    }
}
