/*
 * Drives the ad facade through launches of the splash scene and checks when ads show, when callers
 * get their answer and how the interstitial clock moves. A test builds a FacadeRun, hands its
 * remote values to Splash or SplashReady, steps time, calls the static AdManager methods and reads
 * the results from the headless SDK's records, the store's counts and AdManager::State(). Time
 * moves only while a test runs frames, so a callback counted straight after a call ran inside that
 * call.
 */
#include "game/ads/AdManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "game/ads/BannerCloseIcon.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "platform/HeadlessAdMediation.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "tests/game/ads/FacadeRun.h"

namespace {

using Platform::HeadlessAdMediation;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::AdManager;
using Rotamint::Managers::BackupManager;
using TestSupport::FacadeRun;
using VantorGames::Advertisements::VTAdvertisementManager;
using VantorGames::Advertisements::VTRewardedAdResult;
namespace Model = VantorGames::Model;

// The interstitial switches a test starts from: no stage popup, no loop of its own.
auto Interval(float seconds) {
    // The seconds are captured by value because the returned function runs later, inside Splash,
    // when the argument is gone.
    return [seconds](ABManager& ab) {
        ab.interstitialIntervalTime = seconds;
        ab.isShowStageCompletedPopUpBeforeInterstitial = false;
        ab.isInterstitial = false;
        ab.isRwResetInterstitalTime = false;
    };
}

TEST(AdManager, StartsTheAdsManagerAndShowsTheBannerOnceReady) {
    FacadeRun run;
    run.Splash(Interval(30));
    EXPECT_TRUE(AdManager::State().isWillWatchFirstInterstitial);
    EXPECT_FALSE(AdManager::State().isSdkInitialized);
    // Splash ran a single frame, which is too early for the SDK to be ready. These 2.1 seconds are
    // the same wait as in SplashReady and cover the first interstitial and rewarded loads.
    run.Rt().RunSeconds(2.1);

    EXPECT_TRUE(AdManager::State().isSdkInitialized);
    EXPECT_EQ(run.sdk->initializeCalls, 1);
    ASSERT_FALSE(run.sdk->banners.empty());
    EXPECT_TRUE(run.sdk->banners.begin()->second.visible);
    EXPECT_TRUE(AdManager::IsInterstitialAvailable());
    EXPECT_TRUE(AdManager::IsRewardedAvailable());

    AdManager::HideBanner();
    EXPECT_FALSE(run.sdk->banners.begin()->second.visible);
    AdManager::ShowBanner();
    EXPECT_TRUE(run.sdk->banners.begin()->second.visible);
}

TEST(AdManager, InterstitialOccasionsAnswerAtOnceUntilTheyMayShow) {
    struct Case {
        const char* name;
        float interval;
        double at;  // seconds after the ads are ready
        bool removedAds;
        bool shows;
    };
    // The first two cases differ only in the waiting time against a 30 second interval. The last
    // one has an interval of 0, so the purchase alone can hold the ad back.
    for (const Case& c :
         {Case{"interval not over", 30, 8, false, false},
          Case{"interval over", 30, 30, false, true}, Case{"ads bought away", 0, 1, true, false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a launch of its own, because a show moves the interstitial clock and
        // clears the first-interstitial flag.
        FacadeRun run;
        run.SplashReady(Interval(c.interval));
        if (c.removedAds)
            BackupManager::Instance()->isBoughtRemoveAds = true;
        run.Rt().RunSeconds(c.at);

        int closed = 0;
        AdManager::DisplayInterstitial("test", [&] { ++closed; });
        // No frame has run since the call. An occasion that shows nothing must already have called
        // back, while one that shows an ad must still be waiting for the close.
        EXPECT_EQ(closed, c.shows ? 0 : 1);
        EXPECT_EQ(run.InterstitialShows(), c.shows ? 1u : 0u);
        if (!c.shows)
            continue;
        run.UntilAdClosed();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(AdManager::State().isWillWatchFirstInterstitial);
        // The clock is compared with the time after the close. The tolerance of 0.05 s leaves room
        // for a few frames between the two.
        EXPECT_NEAR(AdManager::State()._lastInterstitialShowTime, run.Now(), 0.05);
    }
}

TEST(AdManager, EachCloseHandlerRunsOnceAtItsOwnClose) {
    FacadeRun run;
    run.SplashReady(Interval(0));
    int first = 0, second = 0;
    AdManager::WatchInterstitial([&] { ++first; });
    run.UntilAdClosed();
    EXPECT_EQ(first, 1);

    run.Rt().RunSeconds(3);  // the next interstitial loads
    ASSERT_TRUE(AdManager::IsInterstitialAvailable());
    AdManager::WatchInterstitial([&] { ++second; });
    run.UntilAdClosed();
    // The first handler still stands at 1 after the second close, so a handler is dropped once it
    // has run and is not called for later ads.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(run.InterstitialShows(), 2u);
    EXPECT_EQ(run.Store().totalWatchedInterstitialCount, 2);
}

TEST(AdManager, AnInterstitialThatCannotShowStillAnswersItsCaller) {
    FacadeRun run;
    run.SplashReady(Interval(0));
    HeadlessAdMediation::ShowOutcome fails;
    fails.displays = false;
    // The failure is scripted for every interstitial unit loaded so far, so the show fails
    // whichever of them the ads manager picks.
    for (const auto& load : run.sdk->loads) {
        if (load.format == HeadlessAdMediation::Format::Interstitial)
            run.sdk->ScriptShow(load.adUnitId, fails);
    }
    int closed = 0;
    AdManager::WatchInterstitial([&] { ++closed; });
    // No ad opens here, so there is no close to wait for. The refusal gets three frames to travel
    // back to the caller.
    run.Rt().RunFrames(3);
    EXPECT_EQ(closed, 1);
    // Not watched: no count, no milestone, and the first interstitial is still to come.
    EXPECT_EQ(run.Store().totalWatchedInterstitialCount, 0);
    EXPECT_EQ(run.Rt().Prefs().GetInt("totalWatchedInterstitialCount", 0), 0);
    EXPECT_TRUE(AdManager::State().isWillWatchFirstInterstitial);
}

TEST(AdManager, ASecondFacadeLeavesTheFirstOnesStateAndTheAdsManagersSetup) {
    FacadeRun run;
    run.SplashReady(Interval(0));
    AdManager::WatchInterstitial({});
    run.UntilAdClosed();
    const float clock = AdManager::State()._lastInterstitialShowTime;
    ASSERT_FALSE(AdManager::State().isWillWatchFirstInterstitial);
    // Five seconds pass before the second facade wakes, so a clock set again at that moment would
    // differ from the saved one.
    run.Rt().RunSeconds(5);

    Engine::LogCapture log;
    run.Rt().CreateObject("AdManager (second)").AddComponent<AdManager>();
    // One frame lets the new component wake and be removed. After it a single AdManager is left,
    // with the statics as the first one had them.
    run.Rt().Frame();
    EXPECT_EQ(run.Rt().FindAll<AdManager>().size(), 1u);
    EXPECT_EQ(AdManager::State()._lastInterstitialShowTime, clock);
    EXPECT_FALSE(AdManager::State().isWillWatchFirstInterstitial);
    EXPECT_EQ(run.Queued("ads_init"), 1u) << "the ads manager is configured once";
    EXPECT_TRUE(log.Contains("A second ad facade woke; the first one is kept"));
}

TEST(AdManager, StageCompletedPopupWithoutAGameScreenAnswersAtOnce) {
    FacadeRun run;
    run.SplashReady([](ABManager& ab) {
        // The common switches go first and the popup switch after them. In the other order
        // Interval would turn the popup off again and the test would take the plain path.
        Interval(0)(ab);
        ab.isShowStageCompletedPopUpBeforeInterstitial = true;
    });
    int closed = 0;
    AdManager::DisplayInterstitial("test", [&] { ++closed; });
    // Only the splash scene is loaded, so there is no game screen to carry the popup. The caller
    // is answered within the call and no ad is asked for.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(run.InterstitialShows(), 0u);
}

TEST(AdManager, RewardedResultGoesToTheLastReceiver) {
    FacadeRun run;
    run.Splash(Interval(30));
    std::vector<VTRewardedAdResult> early, late;
    // Before the SDK is ready nothing shows, but the receiver is kept.
    EXPECT_FALSE(
        AdManager::DisplayRewarded("early", [&](VTRewardedAdResult r) { early.push_back(r); }));
    run.Rt().RunSeconds(2.1);
    ASSERT_TRUE(AdManager::IsRewardedAvailable());

    // Another caller's ad (asked of the ads manager directly) reaches the stored receiver.
    VTAdvertisementManager::Instance().showRewardedVideo(Model::RewardedAdCategory::Other,
                                                         Model::RewardedAdSource::Other, "other");
    run.UntilAdClosed();
    // The early call returned false, yet its receiver gets the result of an ad started later by
    // someone else: the facade stores the receiver even when it can't show.
    EXPECT_EQ(early, std::vector{VTRewardedAdResult::Finished});

    // Gives the next rewarded ad time to load after the first was used up.
    run.Rt().RunSeconds(3);
    ASSERT_TRUE(
        AdManager::DisplayRewarded("late", [&](VTRewardedAdResult r) { late.push_back(r); }));
    EXPECT_EQ(run.RewardedShows(), 2u);
    run.UntilAdClosed();
    // The late receiver replaced the early one instead of joining it, so the early list keeps its
    // single result.
    EXPECT_EQ(early.size(), 1u);
    EXPECT_EQ(late, std::vector{VTRewardedAdResult::Finished});
}

TEST(AdManager, RewardedAdRestartsTheInterstitialClockWhenSwitchedOn) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        FacadeRun run;
        run.SplashReady([reset](ABManager& ab) {
            Interval(30)(ab);
            ab.isRwResetInterstitalTime = reset;
            // With an increment of 0 a rewarded ad can't push the interstitial back either, which
            // leaves the reset switch as the only thing that may move the clock.
            ab.rwIncrementInterstitalTime = 0;
        });
        const float before = AdManager::State()._lastInterstitialShowTime;
        run.Rt().RunSeconds(5);
        // A null receiver is allowed. The clock is read without running a frame, so the restart
        // has to happen within this call and not at the ad's close.
        ASSERT_TRUE(AdManager::DisplayRewarded("test", nullptr));
        EXPECT_NEAR(AdManager::State()._lastInterstitialShowTime, reset ? run.Now() : before, 0.01);
    }
}

TEST(BannerCloseIcon, HiddenUnlessTheRemoteSwitchShowsIt) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        FacadeRun run;
        run.Splash([on](ABManager& ab) { ab.isBannerCloseIconOn = on; });
        Engine::Object& icon = run.Rt().CreateObject("BannerCloseIcon");
        icon.AddComponent<Rotamint::BannerCloseIcon>();
        // The icon reads the switch once its component runs, so its active state is checked after
        // a frame and not right after AddComponent.
        run.Rt().Frame();
        EXPECT_EQ(icon.ActiveSelf(), on);
    }
}

}  // namespace
