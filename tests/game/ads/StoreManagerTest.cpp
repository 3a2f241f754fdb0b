#include "game/ads/StoreManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "game/ads/AdManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "platform/HeadlessAnalyticsSdk.h"
#include "platform/HeadlessAttributionSdk.h"
#include "platform/HeadlessSocialNetworkSdk.h"
#include "tests/game/ads/FacadeRun.h"
#include "tests/support/game/PlayHarness.h"

namespace {

using Rotamint::Managers::ABManager;
using Rotamint::Managers::AdManager;
using Rotamint::Managers::ScoreManager;
using Rotamint::Managers::StoreManager;
using TestSupport::FacadeRun;
using K = StoreManager::Keys;

// Switches the timed interstitial loop off, so no ad shows by itself and adds to the counts or
// events under test.
auto NoLoop(ABManager& ab) {
    ab.isInterstitial = false;
}

TEST(StoreManager, PlayTimeInFiveSecondStepsAndTheTwoMinuteReport) {
    FacadeRun run;
    // The save is seeded before the launch, which makes this a returning player whose time after
    // the tutorial counts from the first second.
    TestSupport::SeedSave(run.prefs, TestSupport::SavedBoard{});
    run.Splash(NoLoop);
    ASSERT_TRUE(run.Rt().LoadSceneNow("RuvuDudodEruri"));
    run.ClearRecorded();
    StoreManager& store = run.Store();
    // Twelve steps of five seconds. The default of -1 in the preference check below tells a
    // missing key from a saved value.
    run.Rt().RunSeconds(60);
    EXPECT_EQ(store.currentTime, 60);
    EXPECT_EQ(run.prefs.GetInt(K::CurrentTime, -1), 60);
    EXPECT_EQ(store.currentTimeInGame, 60);                    // the game screen was there
    EXPECT_EQ(store.currentTimeInGameAfterFirstTutorial, 60);  // a returning player
    EXPECT_TRUE(run.attribution->events.empty());
    EXPECT_TRUE(run.social->appEvents.empty());
    // One minute of play queues no report yet; the first comes at 120 seconds.
    EXPECT_EQ(run.Queued("play_transaction"), 0u);

    run.Rt().RunSeconds(60);
    EXPECT_EQ(store.currentTime, 120);
    const auto sent = TestSupport::SentEvents(*run.core, "play_transaction");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].level, store.kestruneLevel);
    // 120 seconds divided by 60, sent as text like the other parameters.
    EXPECT_EQ(sent[0].params.at("minute"), "2");
    EXPECT_EQ(sent[0].params.at("current_map"), "1");
    // For the money values only their presence is checked, as the amounts depend on how the board
    // played.
    EXPECT_EQ(sent[0].params.count("total_earn"), 1u);
    EXPECT_EQ(sent[0].params.count("total_spend"), 1u);
    EXPECT_EQ(sent[0].params.count("current_money"), 1u);
}

TEST(StoreManager, FiveMinutesOfPlaySendTheirSocialMilestone) {
    FacadeRun run;
    // Starting at 290 seconds, two steps of five reach the 300 of the five-minute milestone
    // without playing it all.
    run.prefs.SetInt(K::CurrentTime, 290);
    run.Splash(NoLoop);
    // The extra hundredth of a second makes sure the second step has run.
    run.Rt().RunSeconds(10.01);
    StoreManager& store = run.Store();
    EXPECT_EQ(store.currentTime, 300);
    // time_spent_5 is a social milestone only.
    EXPECT_EQ(run.social->appEvents, std::vector<std::string>{"time_spent_5"});
    EXPECT_TRUE(run.attribution->events.empty());
}

TEST(StoreManager, MilestonesOfTheWatchedAdCounts) {
    struct Case {
        bool rewarded;
        int32_t count;  // the new count
        bool attribution, social;
    };
    // The services have separate milestone lists. A first rewarded ad goes to both, the second to
    // the social network only, a fourth interstitial to attribution only. The counts 4 and 151 for
    // rewarded and 6 for interstitials lie on neither list and must send nothing.
    for (const Case& c :
         {Case{true, 1, true, true}, Case{true, 2, false, true}, Case{true, 4, false, false},
          Case{true, 150, true, true}, Case{true, 151, false, false}, Case{false, 3, false, true},
          Case{false, 4, true, false}, Case{false, 6, false, false}}) {
        const std::string name =
            std::string(c.rewarded ? "total_rw_completed_" : "total_interstitial_completed_") +
            std::to_string(c.count);
        SCOPED_TRACE(name);
        FacadeRun run;
        // The saved count is one below the wanted one, so a single watched ad lands exactly on it:
        // 149 becomes 150.
        run.prefs.SetInt(c.rewarded ? K::TotalWatchedRewardCount : K::TotalWatchedInterstitialCount,
                         c.count - 1);
        run.Splash(NoLoop);
        run.ClearRecorded();
        if (c.rewarded)
            StoreManager::Rewarded();
        else
            run.Store().InterstitialWatched();
        EXPECT_EQ(
            run.prefs.GetInt(
                c.rewarded ? K::TotalWatchedRewardCount : K::TotalWatchedInterstitialCount, 0),
            c.count);
        EXPECT_EQ(run.attribution->events.size(), c.attribution ? 1u : 0u);
        // An attribution milestone is also sent to analytics. The readable name is checked there,
        // because the attribution event carries a token instead of the name.
        if (c.attribution) {
            ASSERT_EQ(run.analytics->events.size(), 1u);
            EXPECT_EQ(run.analytics->events[0].first, name);
            EXPECT_EQ(run.attribution->events[0].size(), 6u);  // the account's token
        }
        EXPECT_EQ(run.social->appEvents,
                  c.social ? std::vector<std::string>{name} : std::vector<std::string>{});
    }
}

TEST(StoreManager, PlayerLevelFollowsTheSavedEarnings) {
    FacadeRun run;
    TestSupport::SeedSave(run.prefs, TestSupport::SavedBoard{});
    run.Splash(NoLoop);
    ASSERT_TRUE(run.Rt().LoadSceneNow("RuvuDudodEruri"));
    run.Rt().Frame();
    StoreManager& store = run.Store();
    ScoreManager& score = *ScoreManager::Instance();
    // The index is the level and the entry is the wealth it needs: level 2 needs 1000, and there
    // is no level above it. These values are set after the scene has run, so its own start can't
    // overwrite them.
    store.kestruneLevelLimits = {0, 100, 1000};
    store.kestruneLevel = 1;
    // Wealth is kept twice, as text in the preferences and as a number in ScoreManager. Both are
    // set to 5000 so that they agree, and the old target is removed so that the calls start
    // without one.
    run.prefs.SetString(K::Wealth, "5000");
    run.prefs.DeleteKey(K::LastTargetWealth);
    score.wealth = 5000;
    score.playerPos = 50;
    run.ClearRecorded();

    // Wealth of 5000 covers the 1000 for level 2. The level goes up, the player moves one place
    // from 50 to 49, and no target is saved yet.
    StoreManager::AssignKestruneLevel();
    EXPECT_EQ(store.kestruneLevel, 2);
    EXPECT_EQ(run.prefs.GetInt(K::KestruneLevel, 0), 2);
    EXPECT_EQ(score.playerPos, 49);
    EXPECT_FALSE(run.prefs.HasKey(K::LastTargetWealth));
    EXPECT_TRUE(run.social->appEvents.empty());  // 2 is no milestone

    // Level 2 is the last one, so this call can't raise it. The player still moves up a place, and
    // the target of 1210 is saved for later calls to be measured against.
    StoreManager::AssignKestruneLevel();
    EXPECT_EQ(store.kestruneLevel, 2);
    EXPECT_EQ(score.playerPos, 48);
    EXPECT_EQ(run.prefs.GetString(K::LastTargetWealth, ""), "1210");

    // Earnings below the target move nothing.
    score.wealth = 1000;
    // With 1000 against the saved target of 1210, neither the place nor the target changes. Only
    // the score's number was lowered; the test leaves the saved text at 5000.
    StoreManager::AssignKestruneLevel();
    EXPECT_EQ(score.playerPos, 48);
    EXPECT_EQ(run.prefs.GetString(K::LastTargetWealth, ""), "1210");
}

TEST(StoreManager, SeveralLevelsInOneCallSendOnlyTheLastOnesMilestone) {
    FacadeRun run;
    run.prefs.SetString(K::Wealth, "55");
    run.Splash(NoLoop);
    StoreManager& store = run.Store();
    run.ClearRecorded();
    // Twelve entries give the indexes 0 to 11, so level 11 is the highest and 55 meets its limit
    // exactly.
    store.kestruneLevelLimits.assign(12, 0);
    for (int i = 0; i < 12; ++i)
        store.kestruneLevelLimits[i] = i * 5;  // level 11 needs 55
    StoreManager::AssignKestruneLevel();
    EXPECT_EQ(store.kestruneLevel, 11);
    EXPECT_TRUE(run.social->appEvents.empty());  // 5 and 10 were passed on the way

    // The level is put back in the preferences as well as in the field, since it is held in both.
    // Wealth of 50 then equals the limit of level 10, and that is enough to reach it.
    run.prefs.SetInt(K::KestruneLevel, 9);
    store.kestruneLevel = 9;
    run.prefs.SetString(K::Wealth, "50");
    StoreManager::AssignKestruneLevel();
    EXPECT_EQ(store.kestruneLevel, 10);
    // Level 10 is now where the call ends and not a level passed on the way, so its milestone goes
    // out, once to each service.
    EXPECT_EQ(run.social->appEvents, std::vector<std::string>{"level_started_10"});
    ASSERT_EQ(run.analytics->events.size(), 1u);
    EXPECT_EQ(run.analytics->events[0].first, "level_started_10");
}

TEST(StoreManager, LiveEventLevelUsesTheBlueDiamondsAndSendsNothing) {
    FacadeRun run;
    // The two currencies are set far apart: 120 blue diamonds could raise a level, ordinary wealth
    // of 0 could not. A mix-up between them would show in one of the two levels.
    run.prefs.SetString(K::BlueDiamondWealth, "120");
    run.prefs.SetString(K::Wealth, "0");
    run.Splash(NoLoop);
    StoreManager& store = run.Store();
    store.kestruneLevelLimits = {0, 0, 50, 100, 200};
    StoreManager::AssignKestruneLevelLiveEvent();
    // 120 lies between the 100 of level 3 and the 200 of level 4, so the event level is 3. The
    // ordinary level stays at 1.
    EXPECT_EQ(store.kestruneLevelLiveEvent, 3);
    EXPECT_EQ(store.kestruneLevel, 1);
    EXPECT_EQ(run.prefs.GetInt(K::KestruneLevelLiveEvent, 0), 3);
    EXPECT_TRUE(run.social->appEvents.empty());
}

TEST(StoreManager, RewardedAdPushesADueInterstitialBack) {
    struct Case {
        float dueIn;      // seconds until the next interstitial
        float expectDue;  // afterwards
    };
    // The increment of 30 works as a minimum wait. An interstitial due in 10 seconds moves to 30,
    // while one due in 40 is already further away and stays.
    for (const Case& c : {Case{10, 30}, Case{40, 40}}) {
        SCOPED_TRACE(c.dueIn);
        FacadeRun run;
        run.Splash([](ABManager& ab) {
            ab.isInterstitial = false;
            // The reset switch is off, as restarting the clock would make the next interstitial
            // due in 60 seconds and hide the effect of the increment.
            ab.isRwResetInterstitalTime = false;
            ab.rwIncrementInterstitalTime = 30;
            ab.interstitialIntervalTime = 60;
            ab.firstInterstitialTime = 100;
        });
        AdManager::Statics& ads = AdManager::State();
        // With the first interstitial marked as watched, the 60 second interval decides the due
        // time and not the first time of 100.
        ads.isWillWatchFirstInterstitial = false;
        // The due time is the last show plus 60. For 10 seconds to go, the last show is put 50
        // seconds into the past; the check below adds the 60 back.
        ads._lastInterstitialShowTime = run.Now() + c.dueIn - 60;
        StoreManager::Rewarded();
        EXPECT_NEAR(ads._lastInterstitialShowTime + 60 - run.Now(), c.expectDue, 0.01);
    }
}

TEST(StoreManager, InterstitialLoopOffersAtTheFirstTimeThenEveryPeriod) {
    FacadeRun run;
    run.SplashReady([](ABManager& ab) {
        ab.isInterstitial = true;
        ab.isShowStageCompletedPopUpBeforeInterstitial = false;
        ab.firstInterstitialTime = 10;
        ab.interstitialCheckTime = 5;
        ab.interstitialIntervalTime = 0;
    });
    // SplashReady took 2.1 seconds, so this ends just short of the first time of 10. The next half
    // second passes it, at about 10.1.
    run.Rt().RunSeconds(7.5);  // 9.6 s since start
    EXPECT_EQ(run.InterstitialShows(), 0u);
    run.Rt().RunSeconds(0.5);
    EXPECT_EQ(run.InterstitialShows(), 1u);
    // The next check falls five seconds after the first. The interval is 0, so nothing but the
    // loop's period and the loaded ad decides the second show.
    run.Rt().RunSeconds(5);  // closed, reloaded, offered again
    EXPECT_EQ(run.InterstitialShows(), 2u);
    EXPECT_EQ(run.Store().totalWatchedInterstitialCount, 2);
}

TEST(StoreManager, NoFirstInterstitialTimeMeansNoOccasions) {
    FacadeRun run;
    run.SplashReady([](ABManager& ab) {
        ab.isInterstitial = true;
        ab.isShowStageCompletedPopUpBeforeInterstitial = false;
        ab.firstInterstitialTime = 0;
        // A check every second with no interval would give many shows in 30 seconds. The first
        // time of 0 is thus what keeps the loop from offering anything.
        ab.interstitialCheckTime = 1;
        ab.interstitialIntervalTime = 0;
    });
    run.Rt().RunSeconds(30);
    EXPECT_EQ(run.InterstitialShows(), 0u);
}

TEST(StoreManager, CountersAndFlags) {
    FacadeRun run;
    run.prefs.SetInt(K::TotalWatchedRewardedUntilFirstInter, 4);
    run.Splash(NoLoop);
    StoreManager& store = run.Store();
    // The seeded 4 shows that the counter was loaded at the start, and the increase below
    // continues from it to 5.
    EXPECT_EQ(store.totalWatchedRewardedUntilFirstInter, 4);
    store.IncreaseTotalWatchedRewardedUntilFirstInter();
    store.IncreaseTotalWatchedRewardedAfterFirstInter();
    store.IncreaseRewardSystemBoundedWithTimeTotalWatchedCount();
    EXPECT_EQ(run.prefs.GetInt(K::TotalWatchedRewardedUntilFirstInter, 0), 5);
    EXPECT_EQ(run.prefs.GetInt(K::TotalWatchedRewardedAfterFirstInter, 0), 1);
    EXPECT_EQ(run.prefs.GetInt(K::RewardSystemBoundedWithTimeTotalWatchedCount, 0), 1);
    store.ResetTotalWatchedRewardedUntilFirstInter();
    // The default of -1 proves that the reset saved a 0 and didn't just delete the key.
    EXPECT_EQ(run.prefs.GetInt(K::TotalWatchedRewardedUntilFirstInter, -1), 0);

    EXPECT_FALSE(StoreManager::IsStartBundlePopUpShown());
    StoreManager::SetStartBundlePopUpShown(true);
    EXPECT_TRUE(StoreManager::IsStartBundlePopUpShown());
    // The two popup flags are kept apart: setting the bundle's flag leaves this one false.
    EXPECT_FALSE(StoreManager::IsStartSkipItSubscriptionPopUpShown());
}

}  // namespace
