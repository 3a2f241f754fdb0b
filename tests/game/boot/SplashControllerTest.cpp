/*
 * Drives the splash phase of a launch and checks what it leaves behind: the income table, the
 * drawn chest offer, the cleared timers, and either the opened main scene or a stopped boot. Most
 * tests go through a launch harness over a preference store, which stands for the player's saved
 * state and can outlive several launches. The income and offer rules are also called directly as
 * static functions, to reach values a normal launch would not produce. Tests that tamper with
 * configuration do it between loading the splash scene and running its first frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/ui/Slider.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/boot/BootCheck.h"
#include "game/boot/CoinInstantiateProbabilitiesSortGame.h"
#include "game/boot/CoinProbabilitiesManager.h"
#include "game/boot/GearIncomesPerLevel.h"
#include "game/boot/SplashController.h"
#include "sdk/services/KestruneLog.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::PreferenceStore;
using Rotamint::BootCheck;
using Rotamint::SplashController;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::CoinProbabilitiesManager;
using TestSupport::EconomyLaunch;

namespace {

// Gives an empty name when no scene is active, so callers can compare names without a null check.
std::string ActiveScene(Engine::Runtime& rt) {
    return rt.ActiveScene() ? rt.ActiveScene()->Name() : "";
}

}  // namespace

TEST(SplashController, IncomeTableInSinglePrecisionFromTheDefaultMultipliers) {
    constexpr int64_t Golden[70] = {2,
                                    4,
                                    8,
                                    16,
                                    32,
                                    58,
                                    105,
                                    189,
                                    303,
                                    485,
                                    776,
                                    1242,
                                    1988,
                                    3181,
                                    5090,
                                    7380,
                                    10701,
                                    15516,
                                    22498,
                                    32622,
                                    47301,
                                    68586,
                                    99449,
                                    144201,
                                    209091,
                                    303181,
                                    439612,
                                    637437,
                                    924283,
                                    1340210,
                                    1943304,
                                    2817791,
                                    4085797,
                                    5924406,
                                    8590389,
                                    12456064,
                                    18061294,
                                    26188878,
                                    37973876,
                                    55062124,
                                    79840080,
                                    115768120,
                                    167863776,
                                    243402480,
                                    352933600,
                                    511753728,
                                    742042944,
                                    1075962368,
                                    1560145536,
                                    2262211072,
                                    3167095552,
                                    4433933824,
                                    6207507456,
                                    8690509824,
                                    12166713344,
                                    17033398272,
                                    23846756352,
                                    33385457664,
                                    46739640320,
                                    65435496448,
                                    91609694208,
                                    128253566976,
                                    179554992128,
                                    251376992256,
                                    351927795712,
                                    492698894336,
                                    689778458624,
                                    965689802752,
                                    1351965736960,
                                    1892752031744};
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Splash();
    launch.Runtime().RunSeconds(0.1);
    const auto* shared = launch.Runtime().GetResources().GetRecord<Rotamint::GearIncomesPerLevel>(
        "GearIncomesPerLevel");
    ASSERT_NE(shared, nullptr);
    // Entry 0 plus levels 1 to 70 make 71 entries. Level n is stored at index n, while the
    // expected list starts at level 1, hence the shift by one below.
    ASSERT_EQ(shared->gearIncomesPerLevel.size(), 71u);
    EXPECT_EQ(shared->gearIncomesPerLevel[0], 1);  // the authored entry
    for (int level = 1; level <= 70; ++level) {
        EXPECT_EQ(shared->gearIncomesPerLevel[static_cast<size_t>(level)], Golden[level - 1])
            << level;
    }
}

// Each level multiplies the one before, so a value that hits a limit is carried on from there. In
// the first group level 2 is 2e6 and level 3 would be 2e12, which is held at the 32-bit maximum.
// That still holds at level 15; as a float it is 2147483648, and level 16 doubles it to 4294967296
// because the wider range applies from there.
TEST(SplashController, IncomeBeyondTheWholeNumberRangeSaturates) {
    struct Case {
        std::vector<float> multipliers;
        size_t level;
        int64_t expected;
    };
    constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
    constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
    // In the last three cases level 15 is 2 to the power 15, or 32768. Times 1e10 twice gives
    // about 3.3e24 at level 17, above the 64-bit maximum; times -1e16 gives about -3.3e20 at level
    // 16, below the minimum.
    const Case cases[] = {
        {{1e6f, 2, 2, 2, 2}, 3, Int32Max},  // 2e12 rounded up into 32 bits
        {{1e6f, 2, 2, 2, 2}, 8, Int32Max},
        {{1e6f, 2, 2, 2, 2}, 16, 4294967296},  // truncation into 64 bits holds it
        {{2, 2, 2, 1e10f, 2}, 17, Int64Max},
        {{2, 2, 2, 1e10f, 2}, 70, Int64Max},
        {{2, 2, 2, -1e16f, 2}, 16, std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Engine::Runtime rt;
        // No launch runs in this test, so the logger is set up by hand before the capture starts.
        // Each case must report an error as well as return the held value.
        KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
        Engine::LogCapture log;
        std::vector<int64_t> table(71);
        SplashController::ComputeIncomeTable(table, c.multipliers);
        EXPECT_EQ(table[c.level], c.expected);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "held at its limit"));
    }
}

TEST(SplashController, ChestOfferContentsAtTheirDrawBoundaries) {
    struct Case {
        int r;
        int64_t gear, money, tickets;
    };
    // The pairs 45 and 46, and 75 and 76, sit on either side of the two borders, which shows that
    // the upper end of each band belongs to it: 0 to 45, 46 to 75 and 76 to 100.
    const Case cases[] = {
        {0, 8, 1000000, 5},     {45, 8, 1000000, 5},     {46, 10, 10000000, 10},
        {75, 10, 10000000, 10}, {76, 12, 100000000, 20}, {100, 12, 100000000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(SplashController::ChestOfferContent("bundle1Gear", c.r), c.gear);
        EXPECT_EQ(SplashController::ChestOfferContent("bundle1Money", c.r), c.money);
        EXPECT_EQ(SplashController::ChestOfferContent("bundle1Ticket", c.r), c.tickets);
    }
}

// One preference store is shared by all the launches, so whatever the first draw saves is there
// for the next. The ticket amount is stored beforehand to show that each of the three values is
// kept on its own and that only missing ones are drawn.
TEST(SplashController, ChestOfferIsDrawnOnceAndKept) {
    PreferenceStore prefs;
    prefs.SetString("bundle1Ticket", "20");
    {
        // With the offer switched off nothing may be drawn, or the launches below would find a
        // saved gear amount and prove nothing about the first draw.
        EconomyLaunch off(prefs, 3, {{"isBundleOfferOn", "false"}});
        off.Splash();
        EXPECT_FALSE(prefs.HasKey("bundle1Gear"));
    }
    std::vector<std::string> drawn;
    // The seeds differ on purpose: with equal seeds a repeated draw would give the same values and
    // pass unnoticed.
    for (uint64_t seed : {1, 2, 3}) {
        EconomyLaunch launch(prefs, seed);
        launch.Splash();
        std::vector<std::string> now = {prefs.GetString("bundle1Gear"),
                                        prefs.GetString("bundle1Money"),
                                        prefs.GetString("bundle1Ticket")};
        if (drawn.empty())
            drawn = now;
        EXPECT_EQ(now, drawn);
    }
    EXPECT_TRUE(drawn[0] == "8" || drawn[0] == "10" || drawn[0] == "12") << drawn[0];
    EXPECT_TRUE(drawn[1] == "1000000" || drawn[1] == "10000000" || drawn[1] == "100000000")
        << drawn[1];
    EXPECT_EQ(drawn[2], "20");  // drawn before, kept
}

TEST(SplashController, EveryLaunchClearsTheOfferTimersOfEveryMapAndLeavesTheLiveEvent) {
    PreferenceStore prefs;
    // The numbers at the end of the keys range from 0 to 16, so clearing only the open map's
    // timers would fail here.
    const char* timers[] = {"autoClickerTimer",
                            "incomeTimer",
                            "isKeepItReady16",
                            "keepItOfferSpentTime7",
                            "freeGearButtonRemainedTimeLv9",
                            "rewardedGearSpentTime0",
                            "isRewardedGearReady12"};
    for (const char* key : timers)
        prefs.SetInt(key, 45);
    prefs.SetInt("openLevel", 0);
    prefs.SetInt("lastLevelWhenClickEventButton", 4);
    prefs.SetFloat("speedBarCurrentAmount", 0.5f);
    EconomyLaunch launch(prefs);
    launch.Splash();
    // The default of -1 tells a timer stored as zero from one whose key was deleted; only the
    // stored zero passes.
    for (const char* key : timers)
        EXPECT_EQ(prefs.GetInt(key, -1), 0) << key;
    // The saved open level of 0 is replaced by the level remembered from the event button, so the
    // launch returns to map 4.
    EXPECT_EQ(prefs.GetInt("openLevel"), 4);
    EXPECT_FALSE(prefs.HasKey("speedBarCurrentAmount"));
}

TEST(SplashController, TheMainSceneOpensAroundTheSplashWaitAndTheBarFillsBefore) {
    for (uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        PreferenceStore prefs;
        EconomyLaunch launch(prefs, seed);
        Engine::Runtime& rt = launch.Runtime();
        ASSERT_TRUE(rt.LoadSceneNow("Splash"));
        auto* bar = rt.Find("LoadingSlider/Bar")->GetComponent<Engine::UI::Slider>();
        double opened = -1, filled = -1;
        // The bar is read before the frame runs, and the loop ends as soon as the main scene is
        // active, so the slider is not touched after its scene has been replaced. If the scene
        // never opens, the loop stops at four seconds and -1 fails the lower bound.
        while (rt.GetTime().TimeSeconds() < 4 && opened < 0) {
            if (filled < 0 && bar && bar->Value() >= 1)
                filled = rt.GetTime().TimeSeconds();
            rt.Frame();
            if (ActiveScene(rt) == "RuvuDudodEruri")
                opened = rt.GetTime().TimeSeconds();
        }
        EXPECT_GE(opened, 2.8 - 1e-9);
        // The wait is between 2.8 and 3.2 seconds, and the scene can only change on a frame, so up
        // to one sixtieth of a second may come on top. The bar fills at 2.5 seconds whatever the
        // seed.
        EXPECT_LE(opened, 3.2 + 1.0 / 60);
        EXPECT_NEAR(filled, 2.5, 1.0 / 60 + 1e-9);
    }
}

TEST(SplashController, ConfigurationThatBreaksTheGamesNeedsStopsTheBoot) {
    struct Case {
        const char* record;
        std::function<void(Engine::Runtime&)> breakIt;
    };
    const Case cases[] = {
        {"BackupManager.names",
         [](Engine::Runtime&) {
             // Leaves 100 names of at most 12 characters and adds one of 21, so the long name is
             // what the check has to find, even at the end of the list.
             auto& names = BackupManager::Instance()->names;
             std::erase_if(names, [](const std::string& n) { return n.size() > 12; });
             names.resize(100);
             names.push_back("FarTooLongForTheBoard");
         }},
        {"CoinProbabilities",
         [](Engine::Runtime&) {
             CoinProbabilitiesManager::Instance()->probabilities->level4CoinProbabilities[0] += 1;
         }},
        {"SplashController.gearIncomesPerLevel",
         [](Engine::Runtime& rt) {
             // Level 70 needs index 70, so a table of 70 entries is one short.
             rt.FindFirst<SplashController>()->gearIncomesPerLevel.resize(70);
         }},
        {"BackupManager.events",
         [](Engine::Runtime&) {
             auto& events = BackupManager::Instance()->events;
             events.push_back(events[0]);
         }},
        {"LEVELS",
         [](Engine::Runtime&) { Rotamint::LevelHelperRepository::GetLevel(7)->levelIndex = 17; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        PreferenceStore prefs;
        EconomyLaunch launch(prefs);
        Engine::Runtime& rt = launch.Runtime();
        Engine::LogCapture log;
        ASSERT_TRUE(rt.LoadSceneNow("Splash"));
        c.breakIt(rt);
        // Four seconds is past the latest opening time of about 3.2, so still being in the splash
        // scene means the boot was stopped and not merely slow.
        rt.RunSeconds(4);
        EXPECT_TRUE(BootCheck::Failed());
        EXPECT_NE(BootCheck::Reason().find(std::string("'") + c.record + "'"), std::string::npos)
            << BootCheck::Reason();
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.record));
        EXPECT_TRUE(rt.HasQuit());
        EXPECT_EQ(ActiveScene(rt), "Splash");
    }
}

// The counterpart to the broken configurations: the same boot with untouched data must reach the
// main scene, and 3.5 seconds covers the longest wait.
TEST(SplashController, ShippedConfigurationBoots) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Runtime().LoadSceneNow("Splash");
    launch.Runtime().RunSeconds(3.5);
    EXPECT_FALSE(BootCheck::Failed()) << BootCheck::Reason();
    EXPECT_EQ(ActiveScene(launch.Runtime()), "RuvuDudodEruri");
}
