/*
 * Tests gear purchases on a launched game: the price, the drawn level, the inventory place the
 * gear lands on, and the saved keys and analytics events that follow. A test builds a Game, which
 * boots and enters the map, then often sets fields of the score manager directly before calling
 * it. Results are read from memory, from prefs and from the scene's objects, which have to agree.
 * Where a test needs particular draws, ScriptedDraws replaces the random source, and EmptyPlaces
 * makes room in the inventory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/GearPlace.h"
#include "game/board/LevelHelper.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/EconomyHarness.h"
#include "tests/support/game/PlayHarness.h"

using Engine::PreferenceStore;
using Rotamint::GearPlace;
using Rotamint::LevelHelper;
using Rotamint::OutsideGear;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::AchievementManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

struct Game {
    // The launch works on this store, so it is declared first and destroyed last; it also carries
    // the save over when a test replaces launch.
    PreferenceStore prefs;
    std::unique_ptr<EconomyLaunch> launch;
    // core and hud are taken once, in the constructor. They belong to that launch and must not be
    // used after a test replaces it.
    KestruneSDK::KestruneCore* core = nullptr;
    TestSupport::HudRecorder* hud = nullptr;

    explicit Game(const TestSupport::SavedBoard& board = {}, bool seeded = true) {
        // The save has to be in the store before the launch starts from it.
        if (seeded)
            TestSupport::SeedSave(prefs, board);
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Splash();
        core = &TestSupport::AddAnalytics(launch->Runtime());
        launch->EnterMain();
        hud = &TestSupport::InstallHud(launch->Runtime());
    }
    ScoreManager& Score() { return *ScoreManager::Instance(); }
    // Looked up at each call, so it follows a relaunch, unlike a stored pointer.
    LevelHelper& Map() { return *LevelHelper::Instance(); }
    // The level waiting on inventory place i, 0 when it is empty.
    int32_t PlaceLevel(size_t i) {
        const GearPlace* place = Map().gearPlaceParents.at(i).Get();
        const Engine::Object* parent = place->gearParent.Get();
        // The parent may hold other children or switched-off gears; the first active child with an
        // OutsideGear is the one waiting.
        for (size_t c = 0; c < parent->ChildCount(); ++c) {
            const Engine::Object& child = parent->Child(c);
            if (const OutsideGear* gear =
                    child.ActiveSelf() ? child.GetComponent<OutsideGear>() : nullptr)
                return gear->level;
        }
        return 0;
    }
};

// Draws handed out in order; the ranges asked for are kept.
struct ScriptedDraws {
    std::deque<int> ints;
    std::deque<float> floats;
    std::vector<std::pair<int, int>> intRanges;
    std::vector<std::pair<float, float>> floatRanges;

    void Install(ScoreManager& score) {
        // The lambdas keep this object's address: after Install it must not be moved, and it must
        // be alive whenever the manager draws.
        score.drawInt = [this](int lo, int hi) {
            intRanges.emplace_back(lo, hi);
            // A draw beyond the script gives the low end of its range, so a test stays repeatable
            // even if the code draws more often than planned.
            int v = ints.empty() ? lo : ints.front();
            if (!ints.empty())
                ints.pop_front();
            return v;
        };
        score.drawFloat = [this](float lo, float hi) {
            floatRanges.emplace_back(lo, hi);
            float v = floats.empty() ? lo : floats.front();
            if (!floats.empty())
                floats.pop_front();
            return v;
        };
    }
};

}  // namespace

TEST(ScoreManagerGears, ThePriceTakesTheBandOfTheCountAndTheMapKeepsIt) {
    Game game;
    ScoreManager& score = game.Score();
    LevelHelper& map = game.Map();
    ASSERT_EQ(map.gearCostStartValue, 10);
    ASSERT_EQ(map.gearCostMultiplierPerLevel, 5);
    ABManager::Instance()->gearCostUpgradeMultipliers = {6, 7, 8, 9, 11, 12};
    // Fixed by hand, so that the price below changes with the multiplier alone: 3 x 5 + 10 = 25 in
    // the first band, 3 x 6 + 10 = 28 in the next.
    score.currentCostDifference = 3;
    // In order: the band, once taken, stays on the map until the scene reloads.
    const std::pair<int64_t, int32_t> steps[] = {
        {2, 5},   {10, 5},  {11, 6},  {20, 6},   {21, 7},   {100, 7},  {101, 8},
        {150, 8}, {151, 9}, {200, 9}, {201, 11}, {250, 11}, {251, 12}, {10, 12},
    };
    // The steps sit on both sides of each band's edge. Up to 10 the scene's own 5 stays; 11 takes
    // the first remote value and 251 the last. The final step goes back to 10 and still finds 12,
    // because the multiplier was written into the map.
    for (const auto& [n, multiplier] : steps) {
        SCOPED_TRACE(n);
        score.boughtGearLevel = n;
        EXPECT_EQ(score.GetCurrentGearCost(), 3.0 * multiplier + 10);
        EXPECT_EQ(map.gearCostMultiplierPerLevel, multiplier);
    }
    score.boughtGearLevel = 1;
    EXPECT_EQ(score.GetCurrentGearCost(), 0);  // the first gear is free
}

// The first draw decides whether the gear rises above level 1 at all; a second, weighted one
// chooses among the higher levels when there are several. With highest level 20 and a step of 5
// the levels 2 to 5 compete with weights 100, 50, 33 and 25, so the bounds are 100, 150, 183 and
// 208. A draw equal to a bound still belongs to it: 183 gives level 4, 183.5 gives level 5.
TEST(ScoreManagerGears, TheLevelOfABoughtGearIsDrawnFromTheHighestLevelAndLuck) {
    struct Case {
        const char* name;
        int32_t maxLevel, every, luckFactor, min1Chance;
        int64_t luckLevel;
        int r;    // the draw from 0 to 100
        float u;  // the weighted draw
        int32_t level;
        float weightTotal;  // the top of the weighted draw; 0 when none is made
    };
    // In the capped rows the floor of 30 for level 1 leaves at most 100 - 30 = 70 for the rest, so
    // a draw of 70 passes and 71 fails.
    const Case cases[] = {
        {"below the first step", 4, 5, 20, 10, 0, 0, 0, 1, 0},
        {"one step, chance met", 9, 5, 20, 10, 0, 20, 0, 2, 0},
        {"one step, chance missed", 9, 5, 20, 10, 0, 21, 0, 1, 0},
        {"chance capped by the level-1 floor", 20, 5, 40, 30, 0, 71, 0, 1, 0},
        {"at the cap", 20, 5, 40, 30, 0, 70, 100, 2, 208},
        {"weights 100", 20, 5, 40, 30, 0, 0, 100.5f, 3, 208},
        {"weights 150", 20, 5, 40, 30, 0, 0, 183, 4, 208},
        {"weights 183", 20, 5, 40, 30, 0, 0, 183.5f, 5, 208},
        {"weights 208", 20, 5, 40, 30, 0, 0, 208, 5, 208},
        // Luck 50: s = 1.5 adds (1.5 / 3.6 + 1)^i + i, so the first weight is 101.
        {"luck widens the first weight", 20, 5, 40, 30, 50, 0, 101, 2, 213.843f},
        {"luck, just past it", 20, 5, 40, 30, 50, 0, 101.01f, 3, 213.843f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        ScoreManager& score = game.Score();
        ABManager& ab = *ABManager::Instance();
        ab.buyGearsIncreaseCountEveryXLevel = c.every;
        ab.luckFactorForBuyGears = c.luckFactor;
        ab.min1LvlChanceForBuyGears = c.min1Chance;
        score.maxGearLevel = c.maxLevel;
        score.luckLevel = c.luckLevel;
        // The test writes luckLevel straight into its field, so the factor derived from it has to
        // be refreshed before the draw.
        score.UpdateSkewnessFactor();
        ScriptedDraws draws;
        draws.ints = {c.r};
        draws.floats = {c.u};
        draws.Install(score);

        EXPECT_EQ(score.GetLevelInProbabilities(), c.level);
        if (c.maxLevel >= c.every) {
            ASSERT_EQ(draws.intRanges.size(), 1u);
            EXPECT_EQ(draws.intRanges[0], std::make_pair(0, 101));  // 0 to 100 inclusive
        }
        if (c.weightTotal > 0) {
            ASSERT_EQ(draws.floatRanges.size(), 1u);
            // With luck, each bound gets its own extra, not the sum of the earlier ones. For the
            // top bound i is 3: 1.41667^3 + 3 = 5.843, and 208 + 5.843 = 213.843.
            EXPECT_NEAR(draws.floatRanges[0].second, c.weightTotal, 1e-3);
        } else {
            // No weighted draw may happen when level 1 is settled or when level 2 is the only
            // higher choice.
            EXPECT_TRUE(draws.floatRanges.empty());
        }
    }
}

namespace {

// Gives every gear waiting in the inventory back to the pool, as if it had been used.
void EmptyPlaces(Game& game) {
    ScoreManager& score = game.Score();
    for (size_t i = 0; i < game.Map().gearPlaceParents.size(); ++i) {
        const Engine::Object* parent = game.Map().gearPlaceParents[i]->gearParent.Get();
        for (size_t c = 0; c < parent->ChildCount(); ++c) {
            OutsideGear* gear = parent->Child(c).GetComponent<OutsideGear>();
            if (!gear || !parent->Child(c).ActiveSelf())
                continue;
            // The manager's list is cleared of the gear before it goes back to the pool; otherwise
            // it would still count a gear that is no longer on the board.
            std::erase_if(score.gears, [gear](const auto& g) { return g.Get() == gear; });
            gear->GetObject().SetParent(nullptr);
            gear->ReturnPool();
            // Detaching the gear changes the child list being walked, so the walk stops here. One
            // gear per place is enough.
            break;
        }
    }
    // Rewrites the level arrays and their saved keys from the scene, so the emptied places read as
    // 0 there too.
    score.AssignGearLevelsPerParent();
}

}  // namespace

TEST(ScoreManagerGears, APriceBelowZeroBuysNothingAndPaysNothing) {
    Game game({.money = 100});
    ScoreManager& score = game.Score();
    EmptyPlaces(game);
    // A map whose start value is below zero: 3 x 5 - 500.
    game.Map().gearCostStartValue = -500;
    // At 1 the price would be 0 as the free first gear; 4 avoids that and stays in the lowest
    // band, where the multiplier is still 5.
    score.boughtGearLevel = 4;
    score.currentCostDifference = 3;
    ASSERT_EQ(score.GetCurrentGearCost(), -485);
    const size_t gears = score.gears.size();
    score.AddNewGear(false, 1, true, false);
    EXPECT_DOUBLE_EQ(score.money, 100);
    EXPECT_EQ(score.gears.size(), gears);
    EXPECT_EQ(score.boughtGearLevel, 4);
}

// The growing term runs 0, 0, 1, 3, 6 over the five purchases and ends at 10. After the free first
// gear the price is 10 + 5 x term: 10, 15, 25, 40.
TEST(ScoreManagerGears, AFreshSaveBuysItsGearsForZeroTenFifteenTwentyFiveAndForty) {
    Game game({.money = 1000});
    ScoreManager& score = game.Score();
    std::vector<double> paid;
    for (int i = 0; i < 5; ++i) {
        // Purchases need a free place and the save has three, so they are emptied before the
        // fourth.
        if (i == 3)
            EmptyPlaces(game);
        const double before = score.money;
        score.AddNewGear(false, 1, true, false);
        paid.push_back(before - score.money);
    }
    EXPECT_EQ(paid, (std::vector<double>{0, 10, 15, 25, 40}));
    // The counter starts at 1, not 0, so five purchases leave it at 6.
    EXPECT_EQ(game.prefs.GetString("boughtGearLevelV2"), "6");
    EXPECT_EQ(game.prefs.GetString("lastBoughtGearCost"), "40");  // before the term grew
    EXPECT_EQ(game.prefs.GetString("currentCostDifferenceV2"), "10");
    auto upgrades = TestSupport::SentEvents(*game.core, "upgrade");
    ASSERT_EQ(upgrades.size(), 5u);
    EXPECT_EQ(upgrades[1].params["upgrade_name"], "add_gear");
    // Events carry the price with a decimal, while the saved string above has none.
    EXPECT_EQ(upgrades[1].params["value"], "10.0");
    EXPECT_EQ(upgrades[4].params["value"], "40.0");
}

// A free gear may push out a weaker one when no place is empty, whereas a purchase is refused
// without a charge. In the first case 4 beats the weakest level, 2, and takes the first place
// holding it: {5, 2, 2} becomes {5, 4, 2}.
TEST(ScoreManagerGears, FullPlacesGiveWayOnlyToAStrongerGear) {
    struct Case {
        const char* name;
        std::vector<int32_t> waiting;
        bool isFree;
        int32_t level;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {"the first of the weakest is replaced", {5, 2, 2}, true, 4, {5, 4, 2}},
        {"a free level-1 gear brings nothing", {5, 2, 2}, true, 1, {5, 2, 2}},
        {"nothing weaker to replace", {5, 5, 5}, true, 4, {5, 5, 5}},
        {"a bought gear needs a free place", {5, 2, 2}, false, 4, {5, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game({.places = c.waiting, .money = 1000});
        ScoreManager& score = game.Score();
        const double money = score.money;
        const size_t gears = score.gears.size();
        score.AddNewGear(c.isFree, c.level, true, false);
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(game.PlaceLevel(i), c.after[i]) << i;
            EXPECT_EQ(game.prefs.GetInt("level1gearLevelsPerPlace" + std::to_string(i)),
                      c.after[i]);
        }
        // A replacement removes one gear and adds one, so the total stands in every case.
        EXPECT_EQ(score.gears.size(), gears);
        EXPECT_EQ(score.money, money);
        // The counts follow the places, in memory and saved.
        for (int32_t level : {2, 4, 5}) {
            int32_t n = static_cast<int32_t>(std::count(c.after.begin(), c.after.end(), level));
            // The array counts from 0, so level 4 is found at index 3. In the replacing case level
            // 2 drops from two gears to one and level 4 rises from none to one.
            EXPECT_EQ(score.gearsPerLevel[static_cast<size_t>(level - 1)], n) << level;
            EXPECT_EQ(game.prefs.GetInt("gearsPerLevel_count" + std::to_string(level - 1)), n);
        }
    }
}

TEST(ScoreManagerGears, PlacesAreDrawnOnlyAmongThoseTheSaveKeeps) {
    Game game({.places = {3, 3}});
    ScoreManager& score = game.Score();
    ASSERT_EQ(score.gearLevelsPerPlace.size(), 3u);
    ASSERT_EQ(game.Map().gearPlaceParents.size(), 6u);  // the extra three stay locked
    ScriptedDraws draws;
    // Places 0 and 1 already hold level 3 gears, which an equal gear does not replace; the draw of
    // 2 finds the empty place.
    draws.ints = {0, 1, 2};
    draws.Install(score);
    score.AddNewGear(true, 3, true, true);
    // The upper end is exclusive, so (0, 3) covers places 0 to 2 although the scene has six.
    for (const auto& range : draws.intRanges)
        EXPECT_EQ(range, std::make_pair(0, 3));
    EXPECT_EQ(game.PlaceLevel(2), 3);
    EXPECT_EQ(game.prefs.GetInt("level1gearLevelsPerPlace2"), 3);
    EXPECT_FALSE(game.prefs.HasKey("level1gearLevelsPerPlace3"));

    // With the extra places bought the array grows and every place is in play.
    score.BoughtExtraSlots();
    EXPECT_EQ(score.gearLevelsPerPlace, (std::vector<int32_t>{3, 3, 3, 0, 0, 0}));
    // Forgets the earlier ranges, so that the first entry below is the first draw after the places
    // were bought.
    draws.intRanges.clear();
    draws.ints = {5};
    score.AddNewGear(true, 2, true, true);
    EXPECT_EQ(draws.intRanges.at(0), std::make_pair(0, 6));
}

// Three keys track a store gear: boughtGearIndex0 holds its level, boughtGearsOnStore counts the
// gears bought, and boughtGearIndex0level1 says whether map 1 has received it. A gear of level 7
// cannot replace any of the three 9s, so the purchase is recorded but not delivered.
TEST(ScoreManagerGears, AStoreGearThatFindsNoPlaceStaysOwedToTheMap) {
    {
        Game game({.places = {9, 9, 9}});
        EXPECT_FALSE(game.Score().AddNewGearStore(7, true));
        EXPECT_EQ(game.prefs.GetInt("boughtGearIndex0"), 7);
        EXPECT_EQ(game.prefs.GetInt("boughtGearsOnStore"), 1);
        EXPECT_EQ(game.prefs.GetInt("boughtGearIndex0level1", 0), 0);  // not delivered here

        EmptyPlaces(game);
        EXPECT_TRUE(game.Score().AddNewGearStore(6, true));
        EXPECT_EQ(game.prefs.GetInt("boughtGearIndex1level1"), 1);

        // The next opening of the map delivers the gear it is still owed.
        game.launch.reset();
        // launch was reset first because make_unique runs before the assignment frees the old
        // value; two launches would otherwise exist at once.
        game.launch = std::make_unique<EconomyLaunch>(game.prefs);
        game.launch->Main();
        std::vector<int32_t> levels;
        for (size_t i = 0; i < 3; ++i)
            levels.push_back(game.PlaceLevel(i));
        // The place of each gear is drawn at random here, so only the set of levels is compared:
        // the saved 6, the owed 7 and one empty place.
        std::sort(levels.begin(), levels.end());
        EXPECT_EQ(levels, (std::vector<int32_t>{0, 6, 7}));
        EXPECT_EQ(game.prefs.GetInt("boughtGearIndex0level1"), 1);
    }
}

TEST(ScoreManagerGears, TheTutorialsFirstGearWaitsOnPlaceZeroAndAdvancesTheTutorial) {
    Game game({.money = 1000});
    game.hud->tutorialPhase = 0;
    ScriptedDraws draws;
    // The script would send the gear to place 2. Finding it on place 0 shows that the tutorial
    // overrides the draw.
    draws.ints = {2};
    draws.Install(game.Score());
    game.Score().AddNewGear(false, 1, true, false);
    EXPECT_EQ(game.PlaceLevel(0), 1);
    EXPECT_EQ(game.hud->Count("IncreaseTutorialPhaseValue"), 1);
    EXPECT_EQ(game.hud->tutorialPhase, 1);

    // Steps 1 and 2 (drag it, tap) hold purchases back.
    const double money = game.Score().money;
    game.Score().AddNewGear(false, 1, true, false);
    EXPECT_EQ(game.Score().money, money);
    // Levels are not negative, so a sum of 0 means both places are empty.
    EXPECT_EQ(game.PlaceLevel(1) + game.PlaceLevel(2), 0);
}

TEST(ScoreManagerGears, WithoutAPooledGearNothingIsChargedOrReplaced) {
    Game game({.places = {5, 2, 2}, .money = 1000});
    ScoreManager& score = game.Score();
    // Money and places are sufficient in this test, so the missing pool is what stops the
    // purchase. The charge, the counter and the event must therefore wait until a gear has been
    // obtained.
    Rotamint::ObjectPool::instance()->pools.clear();
    EmptyPlaces(game);  // room for a purchase; the gears are gone from the inventory
    const double money = score.money;
    const int64_t bought = score.boughtGearLevel;
    score.AddNewGear(false, 1, true, false);
    EXPECT_EQ(score.money, money);
    EXPECT_EQ(score.boughtGearLevel, bought);
    EXPECT_TRUE(TestSupport::SentEvents(*game.core, "upgrade").empty());
    EXPECT_FALSE(score.AddNewGearStore(4, true));
    EXPECT_EQ(game.prefs.GetInt("boughtGearIndex0level1", 0), 0);  // still owed
}
