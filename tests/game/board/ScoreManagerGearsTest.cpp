/*
 * Checks what ScoreManager asks for a new gear and which level a bought gear gets. A Game launches
 * the real managers, after which the tests overwrite the tuning values on ABManager and the
 * counters on ScoreManager, so the expected numbers can be worked out by hand. For the level draw,
 * ScriptedDraws takes the place of both random sources: it hands out prepared values and keeps the
 * ranges it was asked for, which exposes the chances and weights behind a result.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/ABManager.h"
#include "game/board/GearPlace.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/board/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/game/board/EconomyHarness.h"
#include "tests/game/board/PlayHarness.h"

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
    PreferenceStore prefs;
    std::unique_ptr<EconomyLaunch> launch;
    KestruneSDK::KestruneCore* core = nullptr;
    TestSupport::HudRecorder* hud = nullptr;

    explicit Game(const TestSupport::SavedBoard& board = {}, bool seeded = true) {
        // With seeded false nothing is written to the store and board is ignored.
        if (seeded)
            TestSupport::SeedSave(prefs, board);
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Splash();
        core = &TestSupport::AddAnalytics(launch->Runtime());
        launch->EnterMain();
        hud = &TestSupport::InstallHud(launch->Runtime());
    }
    ScoreManager& Score() { return *ScoreManager::Instance(); }
    LevelHelper& Map() { return *LevelHelper::Instance(); }
    // The level waiting on inventory place i, 0 when it is empty.
    int32_t PlaceLevel(size_t i) {
        const GearPlace* place = Map().gearPlaceParents.at(i).Get();
        const Engine::Object* parent = place->gearParent.Get();
        // Inactive children and children without an OutsideGear are passed over, so a gear that is
        // switched off counts as an empty place.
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

    // Both functions capture this object by pointer, so it must stay alive and in place for as
    // long as score may draw.
    void Install(ScoreManager& score) {
        score.drawInt = [this](int lo, int hi) {
            intRanges.emplace_back(lo, hi);
            // An empty queue answers with the low end of the range, so a draw that was not
            // scripted still gives a repeatable value.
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
    // The expected prices rest on these two values of the map, so a change to them stops the test
    // here.
    ASSERT_EQ(map.gearCostStartValue, 10);
    ASSERT_EQ(map.gearCostMultiplierPerLevel, 5);
    // All six differ from each other and from the map's own 5, so the multiplier tells which band
    // was taken.
    ABManager::Instance()->gearCostUpgradeMultipliers = {6, 7, 8, 9, 11, 12};
    score.currentCostDifference = 3;
    // In order: the band, once taken, stays on the map until the scene reloads.
    const std::pair<int64_t, int32_t> steps[] = {
        {2, 5},   {10, 5},  {11, 6},  {20, 6},   {21, 7},   {100, 7},  {101, 8},
        {150, 8}, {151, 9}, {200, 9}, {201, 11}, {250, 11}, {251, 12}, {10, 12},
    };
    for (const auto& [n, multiplier] : steps) {
        SCOPED_TRACE(n);
        score.boughtGearLevel = n;
        // The price is difference times multiplier plus start value: 3 * 5 + 10 = 25 at a count of
        // 10, and 3 * 6 + 10 = 28 at 11. The last step returns to 10 but still costs 3 * 12 + 10 =
        // 46.
        EXPECT_EQ(score.GetCurrentGearCost(), 3.0 * multiplier + 10);
        EXPECT_EQ(map.gearCostMultiplierPerLevel, multiplier);
    }
    score.boughtGearLevel = 1;
    EXPECT_EQ(score.GetCurrentGearCost(), 0);  // the first gear is free
}

// The chance of more than level 1 is the number of full steps times the luck factor. Level 9 with
// a step of 5 gives 1 * 20 = 20, so a draw of 20 passes and 21 fails. Level 20 gives 4 * 40 = 160,
// which the floor of 30 for level 1 cuts to 70.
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
    // Four steps leave levels 2 to 5 with weights 100, 50, 33 and 25, so their upper bounds are
    // 100, 150, 183 and 208, each bound included. At luck 50 the top becomes 208 plus the term for
    // i = 3: 1.4167^3 + 3 = 5.843, hence 213.843.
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
        // Comes after luckLevel is set and before the draw, so that it works from the luck of this
        // case.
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
            EXPECT_NEAR(draws.floatRanges[0].second, c.weightTotal, 1e-3);
        } else {
            // With one step level 2 is the sole candidate above 1, so no weighted draw is made.
            EXPECT_TRUE(draws.floatRanges.empty());
        }
    }
}
