/*
 * Checks how ScoreManager prices, sells and gives away upgrade levels. A fixture launches the
 * economy, swaps in simple price tables and puts a recording screen manager in place; the tests
 * then set a level, call a price or step method, and compare money, level, saved keys, menu calls
 * and analytics. Prices below level 10 come from a table. Higher ones start from the table's last
 * entry, grow by a multiplier per level band and are cached, so a test that changes levels or
 * multipliers directly has to reset the cached price as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/EconomyHarness.h"
#include "tests/support/game/PlayHarness.h"

using Engine::PreferenceStore;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::AchievementManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

// Records the upgrade menu's refresh calls in place of the scene's screen manager.
class UpgradeHud final : public Rotamint::UI::UIManager {
public:
    // Kept in call order, so a test can check the order as well as the number of calls.
    std::vector<std::string> calls;

    void BoughtIncome() override { calls.emplace_back("BoughtIncome"); }
    void BoughtGearSpeed() override { calls.emplace_back("BoughtGearSpeed"); }
    void BoughtOfflineEarning() override { calls.emplace_back("BoughtOfflineEarning"); }
    void BoughtLuck() override { calls.emplace_back("BoughtLuck"); }
    void BoughtAutoClicker() override { calls.emplace_back("BoughtAutoClicker"); }
    void Boughtx2Income() override { calls.emplace_back("Boughtx2Income"); }
    void ChangeMenuLevels() override { calls.emplace_back("ChangeMenuLevels"); }
    // These overrides stay empty so that the base class does not work on a menu that is not there,
    // and so that their calls do not clutter the record.
    void UpdateIncrementals() override {}
    void ChangeButtonsActivities() override {}
    void UpdateMoneyText() override {}

protected:
    // Takes the shared UIManager slot, so the score manager's menu calls and its reads of maxMoney
    // go to this object.
    void OnWake() override { Engine::InstanceOf<Rotamint::UI::UIManager>() = this; }
    void OnStart() override {}
};

// Which upgrade a case is about: its step, price, level and the saved keys.
struct UpgradeCase {
    const char* name;  // "upgrade_name"
    // The argument tells a free, rewarded step (true) from a paid one (false).
    void (ScoreManager::*step)(bool);
    // Not const, because asking for a price can compute it, cache it and save it.
    double (ScoreManager::*price)();
    // Returns a reference, so a test can set the level directly as well as read it.
    std::function<int64_t&(ScoreManager&)> level;
    std::function<double&(ScoreManager&)> cached;
    std::function<std::vector<int64_t>&(ScoreManager&)> table;
    // A pointer to the multiplier list inside ABManager, applied with ->* to the live instance, so
    // the table of cases needs no launch of its own.
    std::vector<float> ABManager::*multipliers;
    const char* levelKey;
    const char* costKey;
    bool levelAsText;
    // Whether the price ceiling, the HUD's maxMoney, blocks the step. Luck is the one case here
    // that ignores it.
    bool capped;
    const char* menuCall;
    const char* missionEvent;  // empty: none
};

// The order matters: the analytics test expects income first and x2 income fourth. Gear speed and
// offline earnings save their levels as integers and have click methods for steps, so they are
// tested separately.
std::vector<UpgradeCase> Cases() {
    return {
        {"income", &ScoreManager::IncreaseIncome, &ScoreManager::GetIncomeCost,
         [](ScoreManager& s) -> int64_t& { return s.incomeLevel; },
         [](ScoreManager& s) -> double& { return s.lastIncomeCost; },
         [](ScoreManager& s) -> std::vector<int64_t>& { return s.incomeCosts; },
         &ABManager::incomeUpgradeCostMultipliers, "incomeLevel2", "lastIncomeCost", true, true,
         "BoughtIncome", "upgradeIncome"},
        {"luck", &ScoreManager::IncreaseLuck, &ScoreManager::GetLuckCost,
         [](ScoreManager& s) -> int64_t& { return s.luckLevel; },
         [](ScoreManager& s) -> double& { return s.lastLuckCost; },
         [](ScoreManager& s) -> std::vector<int64_t>& { return s.luckCosts; },
         &ABManager::luckUpgradeCostMultipliers, "luckLevelV2", "lastLuckCostV2", true, false,
         "BoughtLuck", ""},
        {"auto_clicker", &ScoreManager::IncreaseAutoClicker, &ScoreManager::GetAutoClickerCost,
         [](ScoreManager& s) -> int64_t& { return s.autoClickerUpgradeLevel; },
         [](ScoreManager& s) -> double& { return s.lastAutoClickerCost; },
         [](ScoreManager& s) -> std::vector<int64_t>& { return s.autoClickerCosts; },
         &ABManager::autoClickerUpgradeCostMultipliers, "autoClickerUpgradeLevelV2",
         "lastAutoClickerCostV2", true, true, "BoughtAutoClicker", ""},
        {"x2_Income", &ScoreManager::Increasex2Income, &ScoreManager::Getx2IncomeCost,
         [](ScoreManager& s) -> int64_t& { return s.x2IncomeLevel; },
         [](ScoreManager& s) -> double& { return s.lastx2IncomeCost; },
         [](ScoreManager& s) -> std::vector<int64_t>& { return s.x2IncomeCosts; },
         &ABManager::x2IncomeUpgradeCostMultipliers, "x2IncomeLevelV2", "lastx2IncomeCostV2", true,
         true, "Boughtx2Income", ""},
    };
}

class Upgrades : public ::testing::Test {
protected:
    // The managers exist only after Main has run, so the pointers are taken after it. The HUD also
    // comes last, which makes it the holder of the UIManager slot.
    void SetUp() override {
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Main();
        score = ScoreManager::Instance();
        ab = ABManager::Instance();
        ASSERT_NE(score, nullptr);
        ASSERT_NE(LevelHelper(), nullptr);
        hud = &rt().CreateObject("UpgradeHud").AddComponent<UpgradeHud>();
        // Ten entries cover levels 0 to 9, and the entry at index L is the price at level L. The
        // last one, 1000, is also the base for higher levels, which keeps expected prices to 1000
        // times a product of multipliers.
        for (std::vector<int64_t>* table :
             {&score->incomeCosts, &score->gearSpeedCosts, &score->offlineEarningCosts,
              &score->luckCosts, &score->autoClickerCosts, &score->x2IncomeCosts}) {
            *table = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1000};
        }
        // Enough for the prices used here, so a refused step points to the rule under test and not
        // to a lack of money, unless a test lowers it.
        score->money = 1e12;
    }

    static Rotamint::LevelHelper* LevelHelper() { return Rotamint::LevelHelper::Instance(); }
    Engine::Runtime& rt() { return launch->Runtime(); }

    // Every multiplier 1 but band `band`'s, which doubles: F(L) is then 2 to the number of L's
    // levels in that band.
    static void Doubling(std::vector<float>& m, size_t band) {
        // Six entries, one per band. Offline earnings read just the first two.
        m.assign(6, 1.0f);
        m[band] = 2.0f;
    }

    // Declared before the launch so that it is destroyed after it, and kept outside so that a
    // second launch can read what the first one saved.
    PreferenceStore prefs;
    std::unique_ptr<EconomyLaunch> launch;
    // These point into the running launch and own nothing. After launch.reset() they dangle, and
    // the instances have to be fetched again.
    ScoreManager* score = nullptr;
    ABManager* ab = nullptr;
    UpgradeHud* hud = nullptr;
};

TEST_F(Upgrades, PricesBelowLevelTenComeFromTheTableAndAreNotCached) {
    score->incomeLevel = 4;
    EXPECT_EQ(score->GetIncomeCost(), 50);
    // The cached price stays 0, which stands for "not computed". A cached table price could
    // outlive the step to the next level.
    EXPECT_EQ(score->lastIncomeCost, 0);
    // A missing key and a saved "0" both count as no cached price.
    EXPECT_FALSE(prefs.HasKey("lastIncomeCost") && prefs.GetString("lastIncomeCost") != "0");
}

TEST_F(Upgrades, EachBandGrowsByItsOwnMultiplierFromItsFirstLevel) {
    struct Case {
        size_t band;
        int64_t level;
        int exponent;  // F(L) = 2^exponent
    };
    // The cases pin both ends of the bands: 10-19, 20-99, 100-149, 150-199, 200-249 and 250 up. At
    // level 130 the second band has given all its 80 doublings (20 to 99) and adds no more; at
    // level 260 the last has given 11 (250 to 260).
    const Case cases[] = {{0, 10, 1},  {0, 19, 10},  {0, 25, 10}, {1, 19, 0},   {1, 20, 1},
                          {1, 99, 80}, {1, 130, 80}, {2, 99, 0},  {2, 100, 1},  {2, 149, 50},
                          {3, 150, 1}, {3, 199, 50}, {4, 200, 1}, {4, 249, 50}, {5, 249, 0},
                          {5, 250, 1}, {5, 260, 11}};
    for (const Case& c : cases) {
        Doubling(ab->incomeUpgradeCostMultipliers, c.band);
        score->incomeLevel = c.level;
        // Zero forces a new computation. Otherwise the price cached by the previous case would be
        // returned.
        score->lastIncomeCost = 0;
        // Powers of two are exact in a double, so the comparison needs no tolerance.
        EXPECT_EQ(score->GetIncomeCost(), std::ldexp(1000.0, c.exponent))
            << "band " << c.band << " level " << c.level;
    }
}

TEST_F(Upgrades, OfflineEarningsHasTwoBands) {
    struct Case {
        size_t band;
        int64_t level;
        int exponent;
    };
    // The first band covers 10 to 19 and the second has no upper end: at level 120 it has doubled
    // 101 times, for levels 20 to 120.
    const Case cases[] = {{0, 10, 1}, {0, 19, 10}, {0, 120, 10},
                          {1, 19, 0}, {1, 20, 1},  {1, 120, 101}};
    for (const Case& c : cases) {
        Doubling(ab->offlineEarningUpgradeCostMultipliers, c.band);
        score->offlineEarningLevel = static_cast<int32_t>(c.level);
        score->lastOfflineEarningCost = 0;
        EXPECT_EQ(score->GetOfflineEarningCost(), std::ldexp(1000.0, c.exponent))
            << "band " << c.band << " level " << c.level;
    }
}

TEST_F(Upgrades, AComputedPriceIsSavedAndServedFromTheCacheAfterARestart) {
    // At level 25 the first multiplier applies to ten levels (10 to 19) and the second to six (20
    // to 25).
    ab->incomeUpgradeCostMultipliers = {1.5f, 2.0f, 1, 1, 1, 1};
    score->incomeLevel = 25;
    // 1.5^10 x 2^6 x 1000, exact in both precisions.
    const double expected = 59049.0 / 1024.0 * 64.0 * 1000.0;
    EXPECT_EQ(score->GetIncomeCost(), expected);
    // The half at the end must survive in the saved text, since a later launch reads the price
    // from there.
    EXPECT_EQ(prefs.GetString("lastIncomeCost"), "3690562.5");
}

TEST_F(Upgrades, PaidStepAtLevelNineChargesTheTablePriceAndCachesTheNextOne) {
    ab->incomeUpgradeCostMultipliers = {1.5f, 1, 1, 1, 1, 1};
    score->incomeLevel = 9;
    score->money = 5000;
    score->IncreaseIncome(false);
    // The step charges the price of the level being left, 1000 at level 9. The price of level 10,
    // 1000 x 1.5, is cached afterwards and is not what the player pays.
    EXPECT_EQ(score->money, 4000);
    EXPECT_EQ(score->incomeLevel, 10);
    EXPECT_EQ(score->lastIncomeCost, 1500);
    EXPECT_EQ(prefs.GetString("incomeLevel2"), "10");
    EXPECT_EQ(prefs.GetString("lastIncomeCost"), "1500");

    // The relaunched scene has the shipped table and multipliers; the saved price still holds.
    launch.reset();
    // The old launch is reset first because assigning over it would build the new one while the
    // old was still alive, with two sets of managers competing for the same instances.
    launch = std::make_unique<EconomyLaunch>(prefs);
    launch->Main();
    // Goes through Instance() because the fixture's score pointer belonged to the launch that was
    // just destroyed.
    EXPECT_EQ(ScoreManager::Instance()->incomeLevel, 10);
    EXPECT_EQ(ScoreManager::Instance()->GetIncomeCost(), 1500);
}

TEST_F(Upgrades, FreeStepMultipliesTheCachedPriceByTheNewLevelsBandOncePerLevel) {
    ab->upgradeScreenRwIncreaseAmount = 3;
    ab->incomeUpgradeCostMultipliers = {1.5f, 2.0f, 1, 1, 1, 1};
    score->incomeLevel = 18;
    // This call also fills the cache, which the free step then multiplies. With the cache at 0
    // there would be nothing to build on.
    const double before = score->GetIncomeCost();
    const double money = score->money;
    score->IncreaseIncome(true);
    EXPECT_EQ(score->incomeLevel, 21);
    // Computing level 21 from scratch would give 1.5 x 2 x 2 = 6 times the old price, as level 19
    // is still in the first band. The free step applies the final level's multiplier to all three
    // levels and gets 8.
    EXPECT_EQ(score->lastIncomeCost, before * 8);  // m1 three times, the band of level 21
    EXPECT_EQ(score->money, money);
}

TEST_F(Upgrades, FreeStepBelowLevelTenTakesTheTablePrice) {
    ab->upgradeScreenRwIncreaseAmount = 3;
    score->incomeLevel = 2;
    score->IncreaseIncome(true);
    EXPECT_EQ(score->incomeLevel, 5);
    // Level 5 is still in the table, so the price is its entry at index 5 and no multiplier is
    // applied.
    EXPECT_EQ(score->lastIncomeCost, 60);
}

TEST_F(Upgrades, ANegativeSavedPriceIsRecomputedForEveryUpgrade) {
    // A negative price would pay the player for the step.
    for (const UpgradeCase& c : Cases()) {
        Doubling(ab->*c.multipliers, 0);
        c.level(*score) = 12;
        c.cached(*score) = -3;
        // Levels 10, 11 and 12 each double the base: 1000 x 8. The -3 is treated like an empty
        // cache, and the new price replaces it in the store too.
        EXPECT_EQ(std::invoke(c.price, *score), 8000) << c.name;
        EXPECT_EQ(prefs.GetString(c.costKey), "8000") << c.name;
    }
    Doubling(ab->gearSpeedUpgradeCostMultipliers, 0);
    score->gearSpeedLevel = 12;
    score->lastGearSpeedCost = -3;
    EXPECT_EQ(score->GetGearSpeedCost(), 8000);
    Doubling(ab->offlineEarningUpgradeCostMultipliers, 0);
    score->offlineEarningLevel = 12;
    score->lastOfflineEarningCost = -3;
    EXPECT_EQ(score->GetOfflineEarningCost(), 8000);

    score->money = 100;
    score->luckLevel = 12;
    score->lastLuckCost = -3;
    score->IncreaseLuck(false);
    // The recomputed price of 8000 is more than the 100 available, so the step is refused.
    // Charging the cached -3 would have given a level and raised the money to 103.
    EXPECT_EQ(score->luckLevel, 12);
    EXPECT_EQ(score->money, 100);
}

TEST_F(Upgrades, PaidStepChargesWritesReportsAndRefreshesTheMenu) {
    // Analytics must be in place before the steps, or their events would not be recorded.
    auto& core = TestSupport::AddAnalytics(rt());
    std::vector<std::string> raised;
    AchievementManager::Instance()->upgradeIncomeXTimesEvent.Subscribe(
        [&] { raised.emplace_back("upgradeIncome"); });
    for (const UpgradeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        hud->calls.clear();
        raised.clear();
        c.level(*score) = 3;
        const double money = score->money;
        std::invoke(c.step, *score, false);
        // Level 3 costs the table's 40. The next price, 50 for level 4, is what ends up under the
        // cost key.
        EXPECT_EQ(score->money, money - 40);
        EXPECT_EQ(c.level(*score), 4);
        EXPECT_EQ(prefs.GetString(c.levelKey), "4");
        EXPECT_EQ(prefs.GetString(c.costKey), "50");
        // The upgrade's own refresh comes first, then the general one for the levels, and neither
        // is repeated.
        EXPECT_EQ(hud->calls, (std::vector<std::string>{c.menuCall, "ChangeMenuLevels"}));
        // The subscription listens for the income mission alone, so the other upgrades must leave
        // the list empty.
        EXPECT_EQ(raised.size(), std::string(c.missionEvent).empty() ? 0u : 1u);
    }
    std::vector<TestSupport::SentEvent> sent = TestSupport::SentEvents(core, "upgrade");
    ASSERT_EQ(sent.size(), Cases().size());
    EXPECT_EQ(sent[0].params["upgrade_name"], "income");
    // The event carries the price that was paid, not the next one, together with the level
    // reached. Both are sent as text with a decimal.
    EXPECT_EQ(sent[0].params["value"], "40.0");
    EXPECT_EQ(sent[0].params["button_level"], "4.0");
    EXPECT_EQ(sent[3].params["upgrade_name"], "x2_Income");
}

TEST_F(Upgrades, GearSpeedAndOfflineStepsSaveIntegerLevels) {
    score->gearSpeedLevel = 3;
    score->SpeedButtonClick(false);
    EXPECT_EQ(score->gearSpeedLevel, 4);
    EXPECT_EQ(prefs.GetInt("gearSpeedLevel"), 4);
    score->offlineEarningLevel = 3;
    score->OfflineEarningButtonClick(false);
    EXPECT_EQ(score->offlineEarningLevel, 4);
    EXPECT_EQ(prefs.GetInt("offlineEarningLevel"), 4);
    // The list is not cleared between the two steps, so it shows both pairs of calls in order.
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"BoughtGearSpeed", "ChangeMenuLevels",
                                                    "BoughtOfflineEarning", "ChangeMenuLevels"}));
}

TEST_F(Upgrades, RefusedStepsChangeWriteAndReportNothing) {
    auto& core = TestSupport::AddAnalytics(rt());
    // Too little money.
    score->money = 39;
    score->incomeLevel = 3;
    score->IncreaseIncome(false);
    EXPECT_EQ(score->incomeLevel, 3);
    EXPECT_EQ(score->money, 39);

    // Above the price ceiling: refused where the ceiling applies, paid or free.
    score->money = 1e12;
    // The ceiling is now one below the price of 40, while the money is plentiful, so the ceiling
    // alone can refuse.
    hud->maxMoney = 39;
    ab->upgradeScreenRwIncreaseAmount = 3;
    for (const UpgradeCase& c : Cases()) {
        c.level(*score) = 3;
        std::invoke(c.step, *score, false);
        std::invoke(c.step, *score, true);
        // Capped upgrades refuse both steps and stay at 3. Luck takes the paid step to 4 and then
        // three free levels to 7.
        EXPECT_EQ(c.level(*score), c.capped ? 3 : 7) << c.name;
    }
    // Gear speed has no ceiling; offline earnings has.
    score->gearSpeedLevel = 3;
    score->SpeedButtonClick(false);
    EXPECT_EQ(score->gearSpeedLevel, 4);
    score->offlineEarningLevel = 3;
    score->OfflineEarningButtonClick(false);
    EXPECT_EQ(score->offlineEarningLevel, 3);

    // A reward of no levels raises nothing.
    hud->maxMoney = 1e60;
    ab->upgradeScreenRwIncreaseAmount = 0;
    score->incomeLevel = 3;
    hud->calls.clear();
    score->IncreaseIncome(true);
    EXPECT_EQ(score->incomeLevel, 3);
    EXPECT_TRUE(hud->calls.empty());
    // Luck took a paid and a free step, so a total of two also shows that free steps send no
    // upgrade event.
    EXPECT_EQ(TestSupport::SentEvents(core, "upgrade").size(), 2u);  // luck and gear speed
}

TEST_F(Upgrades, APriceBelowZeroOrBeyondAnyNumberIsNeverCharged) {
    // Computed at level 10 from the first multiplier: -1.5 x 1000 would pay the player
    // 1500; NaN cannot be charged or saved.
    const struct {
        const char* name;
        float multiplier;
    } prices[] = {{"negative", -1.5f}, {"not a number", std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& p : prices) {
        for (const UpgradeCase& c : Cases()) {
            SCOPED_TRACE(std::string(p.name) + " " + c.name);
            (ab->*c.multipliers).assign(6, p.multiplier);
            c.level(*score) = 10;
            // An empty cache makes the step compute its price from the bad multiplier.
            c.cached(*score) = 0;
            score->money = 100;
            hud->calls.clear();
            std::invoke(c.step, *score, false);
            // The NaN case needs a check of its own: comparisons such as "price > money" are false
            // for NaN, so a test for too little money would let it pass.
            EXPECT_EQ(score->money, 100);
            EXPECT_EQ(c.level(*score), 10);
            EXPECT_TRUE(hud->calls.empty());
        }
    }
}

TEST_F(Upgrades, LuckStopsAtFourHundredAfterAFreeStepFrom399) {
    ab->upgradeScreenRwIncreaseAmount = 3;
    score->luckLevel = 399;
    score->IncreaseLuck(true);
    // The limit is checked before the step and does not trim it: 399 is below 400, so all three
    // levels are given. At 402 both free and paid steps are refused.
    EXPECT_EQ(score->luckLevel, 402);
    // Written as the same float expression as the level's formula, since a literal 5.02 could
    // differ in the last bit.
    EXPECT_EQ(score->skewnessFactor, 402.0f / 100.0f + 1.0f);
    score->IncreaseLuck(true);
    score->IncreaseLuck(false);
    EXPECT_EQ(score->luckLevel, 402);
    EXPECT_EQ(prefs.GetString("luckLevelV2"), "402");
}

TEST_F(Upgrades, TheOldOfflineSystemStopsAtLevelSixty) {
    score->offlineEarningLevel = 60;
    ab->isNewOfflineEarningActive = false;
    score->OfflineEarningButtonClick(false);
    // At 60 the old system refuses. The same call goes through once the flag is changed, so it was
    // neither the price nor the money that stopped it.
    EXPECT_EQ(score->offlineEarningLevel, 60);
    ab->isNewOfflineEarningActive = true;
    score->OfflineEarningButtonClick(false);
    EXPECT_EQ(score->offlineEarningLevel, 61);
}

TEST_F(Upgrades, GearSpeedStopsBelowTheBoardsTopSpeed) {
    Rotamint::Managers::BackupManager* backup = Rotamint::Managers::BackupManager::Instance();
    ASSERT_NE(backup, nullptr);
    // With all multipliers at 1 the price stays at 1000 however high the level is, so money cannot
    // be the reason for the refusal below.
    ab->gearSpeedUpgradeCostMultipliers.assign(6, 1.0f);
    // One level short of the last one allowed: the first step reaches maxGearSpeed - 135 and the
    // second is refused.
    score->gearSpeedLevel = backup->maxGearSpeed - 136;
    score->SpeedButtonClick(false);
    EXPECT_EQ(score->gearSpeedLevel, backup->maxGearSpeed - 135);
    score->SpeedButtonClick(false);
    EXPECT_EQ(score->gearSpeedLevel, backup->maxGearSpeed - 135);
}

TEST_F(Upgrades, TheTopLevelIsNeverPassed) {
    score->incomeLevel = std::numeric_limits<int64_t>::max() - 1;
    // A positive cached price is used as it stands, so no price has to be worked out for a level
    // this high.
    score->lastIncomeCost = 1;
    ab->upgradeScreenRwIncreaseAmount = 3;
    score->IncreaseIncome(true);
    // Adding 3 to a level one below the maximum would overflow, which is undefined for signed
    // integers. The level stops at the maximum, and another step leaves it there.
    EXPECT_EQ(score->incomeLevel, std::numeric_limits<int64_t>::max());
    score->IncreaseIncome(true);
    EXPECT_EQ(score->incomeLevel, std::numeric_limits<int64_t>::max());
}

TEST_F(Upgrades, HeldButtonStepsShareOneHapticWindow) {
    score->IncreaseIncome(false);
    // The first step sets the flag, which marks that a haptic was just played. The second step
    // falls inside the same window.
    EXPECT_TRUE(score->isPlayedUpgradeHapticRecently);
    score->IncreaseIncome(false);
    rt().RunSeconds(0.05);
    EXPECT_TRUE(score->isPlayedUpgradeHapticRecently);
    // 0.11 s in total. The flag is still set at 0.05 s and cleared by now, so a later step can
    // play a haptic again.
    rt().RunSeconds(0.06);
    EXPECT_FALSE(score->isPlayedUpgradeHapticRecently);
}

}  // namespace
