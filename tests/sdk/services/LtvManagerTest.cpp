/*
 * Checks that LtvManager adds up ad and purchase revenue separately, keeps both and the conversion
 * value across a relaunch, supplies the ad total to events and refuses amounts that are not
 * finite. Its values live in the run's preferences, so a SdkTest::Run has to exist before
 * GetInstance() is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/Adapter.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/LtvManager.h"
#include "tests/sdk/services/SdkTestRun.h"

using VantorGames::Utils::LtvManager;

TEST(LtvManager, StartsEmptyAndKeepsEveryValueAcrossARelaunch) {
    SdkTest::Run run;
    {
        // The scope ends before Launch(), so this reference cannot be used by mistake after the
        // relaunch.
        LtvManager& ltv = LtvManager::GetInstance();
        EXPECT_EQ(ltv.LifeTimeRevenue(), 0.0f);
        EXPECT_EQ(ltv.IapLifetimeRevenue(), 0.0f);
        EXPECT_EQ(ltv.ConversionValue(), -1);
        EXPECT_FALSE(ltv.IsBuyer());
        ltv.UpdateRevenue(0.25f);
        ltv.UpdateRevenue(0.5f);
        ltv.UpdateIAPRevenue(1.99f);
        ltv.UpdateConversionValue(5);
        EXPECT_TRUE(ltv.IsBuyer());
    }
    run.Launch();
    LtvManager& again = LtvManager::GetInstance();
    // 0.25 + 0.5 is exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(again.LifeTimeRevenue(), 0.75f);
    EXPECT_EQ(again.IapLifetimeRevenue(), 1.99f);
    EXPECT_EQ(again.ConversionValue(), 5);
    EXPECT_TRUE(again.IsBuyer()) << "derived from the saved purchase revenue";
    EXPECT_EQ(run.prefs.GetFloat(LtvManager::LtvKey), 0.75f);
}

TEST(LtvManager, EveryEventCarriesTheAdRevenue) {
    SdkTest::Run run;
    KestruneSDK::KestruneCore& core = run.AddCore();
    LtvManager::GetInstance().UpdateRevenue(1.5f);
    KestruneSDK::Kestrune::Event("gear_merged", 3);
    ASSERT_FALSE(core.Queue().empty());
    auto event = nlohmann::json::parse(core.Queue().back().data);
    EXPECT_EQ(event["ltv"], 1.5);
}

TEST(LtvManager, RefusesARevenueThatIsNotANumber) {
    SdkTest::Run run;
    KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
    LtvManager& ltv = LtvManager::GetInstance();
    ltv.UpdateRevenue(2.0f);
    ltv.UpdateIAPRevenue(3.0f);
    Engine::LogCapture log;
    // Either value would spoil a running total for good: 2 + infinity stays infinite, and a sum
    // with NaN stays NaN.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ltv.UpdateRevenue(bad);
        ltv.UpdateIAPRevenue(bad);
    }
    EXPECT_EQ(ltv.LifeTimeRevenue(), 2.0f);
    EXPECT_EQ(ltv.IapLifetimeRevenue(), 3.0f);
    EXPECT_EQ(run.prefs.GetFloat(LtvManager::LtvKey), 2.0f);
    // Two bad values through two methods give four refusals.
    EXPECT_EQ(log.Count("not a finite amount"), 4u);
}
