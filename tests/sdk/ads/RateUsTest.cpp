/*
 * Checks when the rate-us prompt may appear and what a shown or failed prompt leaves behind. A
 * prompt has to pass a level rule and a timer rule, and a lock based on accumulated play time
 * holds both back at first. Prompts are triggered by level completions or, with the incremental
 * logic, by elapsed time. The tests share the ad manager singleton, so they set its fields
 * directly and create a Harness before touching it.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/StoreReview.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneStoreReview.h"
#include "sdk/services/MonitoringUtils.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Harness;
using VantorGames::Advertisements::VTAdvertisementManager;

namespace {

void AtLevel(int level) {
    KestruneSDK::MonitoringUtils::GetInstance().SetCurrentLevel(level, "");
}

// The cast is to a reference, so a store review of another type throws std::bad_cast here instead
// of giving a null pointer.
Platform::HeadlessStoreReview& Review() {
    return dynamic_cast<Platform::HeadlessStoreReview&>(Platform::StoreReview::Instance());
}

// The flag has to be set before InitRateUs, because initialising with the module off creates no
// timer.
VTAdvertisementManager& RateUsOn(Harness& h) {
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    m.isRateUsEnabled = true;
    m.InitRateUs();
    return m;
}

}  // namespace

// The level must lie strictly past the first level, so 10 fails and 11 passes, and must be at
// least the last shown level plus the frequency: 11 + 100000 passes at 100011, not at 100010. A
// last level of 0 means never shown and skips the frequency part. A value of -1 turns off its half
// of the rule.
TEST(RateUs, LevelRuleByFirstLevelAndFrequency) {
    Harness h;
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    struct Case {
        int first, frequency, last, level;
        bool ready;
    };
    const Case cases[] = {
        {10, 100000, 0, 10, false},
        {10, 100000, 0, 11, true},
        {10, 100000, 11, 12, false},
        {10, 100000, 11, 100010, false},
        {10, 100000, 11, 100011, true},
        {-1, -1, 50, 1, true},
        {-1, 5, 3, 8, true},
        {-1, 5, 3, 7, false},
        {10, -1, 50, 11, true},
        {10, -1, 0, 10, false},
        {-3, 5, 0, 1, true},
        {-3, 5, 2, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.first << " " << c.frequency << " " << c.last << " " << c.level);
        m.firstRateUsLevelToDisplay = c.first;
        m.rateUsLevelFrequency = c.frequency;
        m.lastLevelRateUsDisplayed = c.last;
        AtLevel(c.level);
        EXPECT_EQ(m.IsRateUsLevelReady(), c.ready);
    }
    // Both halves of the rule are switched off below, so the lock alone is what makes the answer
    // false.
    m.isRateUsLocked = true;
    m.firstRateUsLevelToDisplay = -1;
    m.rateUsLevelFrequency = -1;
    EXPECT_FALSE(m.IsRateUsLevelReady());
}

// Time_Spend holds milliseconds, cut down to whole seconds: 300999 counts as 300, and 300 seconds
// of the delay remain. The lock survives tick 300 and opens on tick 301, which also stops the
// timer.
TEST(RateUs, FirstDelayCountsAgainstAccumulatedPlayTime) {
    Harness h;
    KestruneSDK::Utils::SaveToFile("Time_Spend", "300999");  // 300 whole seconds
    VTAdvertisementManager& m = RateUsOn(h);
    EXPECT_EQ(m.rateUsRemainingTime, 300);
    EXPECT_TRUE(m.isRateUsLocked);
    EXPECT_FALSE(m.IsRateUsTimerReady(1));
    h.ticks->Tick(300);
    EXPECT_TRUE(m.isRateUsLocked);
    h.ticks->Tick();
    EXPECT_FALSE(m.isRateUsLocked);
    EXPECT_FALSE(m.RateUsTimer()->Enabled());
    EXPECT_TRUE(m.IsRateUsTimerReady(1)) << "never shown and inside the first interval";

    // 700 seconds of play already exceed the delay, so initialising again unlocks straight away
    // and leaves the timer stopped.
    KestruneSDK::Utils::SaveToFile("Time_Spend", "700000");
    m.InitRateUs();
    EXPECT_FALSE(m.isRateUsLocked);
    EXPECT_FALSE(m.RateUsTimer()->Enabled());
}

TEST(RateUs, IntervalSinceTheLastPrompt) {
    Harness h;
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    struct Case {
        int interval;
        float last, now;
        bool ready;
    };
    // An interval of 0 has no limit, and a last time of 0 means never shown, so both are ready.
    // From 10 to 109 only 99 seconds have passed, which is too few for 100, but 99.5 seconds
    // already count as enough.
    const Case cases[] = {
        {0, 50, 51, true},     {100, 0, 99, true},      {100, 0, 150, true},
        {100, 10, 109, false}, {100, 10, 109.5f, true}, {100, 10, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.last << " " << c.now);
        m.rateUsDisplayInterval = c.interval;
        m.lastTimeRateUsDisplayed = c.last;
        EXPECT_EQ(m.IsRateUsTimerReady(c.now), c.ready);
    }
}

TEST(RateUs, LevelCompletionsAskForTheReviewAndStampOnlyASuccess) {
    Harness h;
    // Enough play time to be past the first delay, so the lock plays no part in this test.
    KestruneSDK::Utils::SaveToFile("Time_Spend", "700000");
    VTAdvertisementManager& m = RateUsOn(h);
    AtLevel(10);
    KestruneSDK::Kestrune::LevelCompleted(10, "");
    const auto locked = h.Events("RateUsEvent_NotShowCalled");
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_EQ(locked[0].strings.at("is_level_ready"), "False");
    EXPECT_EQ(locked[0].strings.at("is_timer_ready"), "True");
    EXPECT_EQ(locked[0].level, 10);

    AtLevel(11);
    // Moves the clock on before the prompt, so the success stamp is clearly different from 0, the
    // value that stands for never shown.
    h.runtime->RunSeconds(1);
    Engine::LogCapture log;
    KestruneSDK::Kestrune::LevelCompleted(11, "");
    EXPECT_EQ(h.Count("RateUsEvent_ShowCalled"), 1u);
    EXPECT_EQ(Review().requests, 1);
    // The answer to the review request arrives with the next frame; the stamps are checked after
    // it for that reason.
    h.runtime->Frame();
    EXPECT_TRUE(log.Contains("Rate Us popup was shown successfully"));
    EXPECT_EQ(m.lastLevelRateUsDisplayed, 11);
    EXPECT_GT(m.lastTimeRateUsDisplayed, 1.0f);

    // A failed prompt keeps the old stamps: with no limit the next attempt goes out at once.
    m.rateUsLevelFrequency = 1;
    m.rateUsDisplayInterval = 0;
    const float stamp = m.lastTimeRateUsDisplayed;
    Review().completes = false;
    AtLevel(12);
    m.ShowRateUs();
    h.runtime->Frame();
    EXPECT_TRUE(log.Contains("Rate Us popup couldn't be shown"));
    EXPECT_EQ(m.lastTimeRateUsDisplayed, stamp);
    EXPECT_EQ(m.lastLevelRateUsDisplayed, 11);
    // No frame follows this call, so its review request is still running when the next block makes
    // its own.
    m.ShowRateUs();
    EXPECT_EQ(h.Count("RateUsEvent_ShowCalled"), 3u);

    // One review at a time: a request while one runs is not answered.
    Review().completes = true;
    int answers = 0;
    // The refused request has its callback dropped, not queued: even after a frame the answer
    // count is still 0.
    KestruneSDK::KestruneStoreReview::RequestReview([&](bool) { ++answers; });
    h.runtime->Frame();
    EXPECT_TRUE(log.Contains("Review request ignored, another request is already running"));
    EXPECT_EQ(answers, 0);
}

// With the module off, neither a level completion nor a direct call sends an event, not even the
// one for a prompt that was held back.
TEST(RateUs, OffModuleIgnoresLevelCompletions) {
    Harness h;
    VTAdvertisementManager& m = VTAdvertisementManager::Instance();
    Engine::LogCapture log;
    m.InitRateUs();
    AtLevel(50);
    KestruneSDK::Kestrune::LevelCompleted(50, "");
    m.ShowRateUs();
    EXPECT_EQ(h.Count("RateUsEvent_ShowCalled") + h.Count("RateUsEvent_NotShowCalled"), 0u);
    EXPECT_EQ(log.Count("Rate Us disabled via remote config"), 2u);
    EXPECT_EQ(m.RateUsTimer(), nullptr);
}

TEST(RateUs, IncrementalLogicAsksOnAPeriod) {
    Harness h;
    // Remote values are put in place before RateUsOn so that InitRateUs already works with them.
    // The first delay of 0 keeps the lock out of the way.
    h.Remote({{"quorvex_rate_us_display_logic", "incremental"},
              {"quorvex_rate_us_first_display_after_start", "5"},
              {"quorvex_rate_us_display_interval", "10"},
              {"quorvex_rate_us_first_delay", "0"}});
    RateUsOn(h);
    h.runtime->RunSeconds(4.9);
    EXPECT_EQ(h.Count("RateUsEvent_ShowCalled"), 0u);
    // Brings the clock to about 5.1 seconds, just past the first display time of 5.
    h.runtime->RunSeconds(0.2);
    EXPECT_EQ(h.Count("RateUsEvent_ShowCalled"), 1u);
    h.runtime->RunSeconds(10);
    // Ten seconds later a second attempt is made. Shown and held-back events are added up because
    // this check is about the period, not about whether the rules let the prompt through.
    EXPECT_EQ(h.Count("RateUsEvent_ShowCalled") + h.Count("RateUsEvent_NotShowCalled"), 2u);
    KestruneSDK::Kestrune::LevelCompleted(3, "");  // level completions are not the incremental road
    EXPECT_EQ(h.Count("RateUsEvent_ShowCalled") + h.Count("RateUsEvent_NotShowCalled"), 2u);
}
