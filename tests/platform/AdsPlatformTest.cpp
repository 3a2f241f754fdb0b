/*
 * Checks the platform pieces that hand results back to the game later rather than inside the call:
 * a callback queue emptied once a frame, a timer driven by manual ticks, and an ad mediation with
 * scripted outcomes. Each test records what arrives and compares it with the expected order or
 * count, first without running a frame or tick and then after one. The Runtime is declared first,
 * so it exists before the pieces that depend on it and outlives them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Runtime.h"
#include "platform/CallbackDispatcher.h"
#include "platform/HeadlessAdMediation.h"
#include "platform/SystemTimer.h"

using Engine::Runtime;

TEST(CallbackDispatcher, DeliversNextFrameAndNeverInsideTheCall) {
    Runtime rt;
    auto& dispatcher = Platform::CallbackDispatcher::Of(rt);
    std::vector<std::string> ran;
    // Only the addresses matter: they are the keys that Cancel uses to find an owner's callbacks.
    int owner = 0, other = 0;
    dispatcher.Post(&owner, [&] {
        ran.push_back("a");
        // A callback posted during delivery waits for the next frame, so one that keeps posting
        // itself cannot hold up the current frame forever.
        dispatcher.Post(&owner, [&] { ran.push_back("posted during delivery"); });
        dispatcher.Cancel(&other);  // withdraws what is still due in this batch too
    });
    dispatcher.Post(&other, [&] { ran.push_back("cancelled"); });
    // An exception stays within its own callback: "b", queued behind it, still runs, and Frame()
    // itself does not throw.
    dispatcher.Post(&owner, [&] { throw std::runtime_error("broken callback"); });
    dispatcher.Post(&owner, [&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    rt.Frame();
    // The whole list is compared, so it also shows that the cancelled callback and the newly
    // posted one did not run in this frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    rt.Frame();
    EXPECT_EQ(ran.back(), "posted during delivery");
    // Cancelled and failed callbacks must not stay in the queue either.
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(SystemTimer, ManualTicksRaiseStartedTimersUntilTheyStop) {
    Runtime rt;
    // Installed before the timer is made, so that the timer is driven by Tick() and not by real
    // time.
    auto& ticks = Platform::ManualTimerTicks::Install(rt);
    int raised = 0;
    auto timer = std::make_unique<Platform::SystemTimer>(1000);
    timer->SetElapsed([&] {
        if (++raised == 3)
            timer->Stop();  // a handler may stop its own timer
    });
    ticks.Tick();
    EXPECT_EQ(raised, 0) << "not started";
    timer->Start();
    // Starting a running timer again must not register it twice, or each tick would raise it
    // twice.
    timer->Start();
    EXPECT_EQ(ticks.RunningCount(), 1u);
    // The handler stops the timer on the third of the five ticks, so the last two raise nothing.
    ticks.Tick(5);
    EXPECT_EQ(raised, 3);
    EXPECT_FALSE(timer->Enabled());
    timer->Start();
    // The timer is destroyed while running. Had it stayed registered, the last Tick() would call
    // into freed memory.
    timer.reset();  // a destroyed timer leaves the ticks
    EXPECT_EQ(ticks.RunningCount(), 0u);
    ticks.Tick();
}

TEST(HeadlessAdMediation, ScriptedOutcomesArriveAFrameLater) {
    Runtime rt;
    Platform::HeadlessAdMediation sdk;
    // Writes down the interstitial events, each with its ad unit, in one list, so that order can
    // be compared across event types. Rewarded and banner events are ignored.
    struct Listener final : Platform::AdMediationListener {
        std::vector<std::string> calls;
        void Note(std::string what, const std::string& unit) { calls.push_back(what + " " + unit); }
        void OnSdkInitialized() override { calls.push_back("init"); }
        void OnInterstitialLoaded(const std::string& u, const Platform::AdInfo&) override {
            Note("loaded", u);
        }
        void OnInterstitialLoadFailed(const std::string& u, const Platform::AdErrorInfo&) override {
            Note("failed", u);
        }
        void OnInterstitialDisplayed(const std::string& u, const Platform::AdInfo&) override {
            Note("displayed", u);
        }
        void OnInterstitialClicked(const std::string& u, const Platform::AdInfo&) override {
            Note("clicked", u);
        }
        void OnInterstitialHidden(const std::string& u, const Platform::AdInfo&) override {
            Note("hidden", u);
        }
        void OnInterstitialDisplayFailed(const std::string& u, const Platform::AdErrorInfo& e,
                                         const Platform::AdInfo&) override {
            // The error's name goes into the entry, so the expected list also checks why the
            // display failed.
            Note("display failed " + std::string(Platform::ErrorCodeName(e.code)), u);
        }
        void OnRewardedLoaded(const std::string&, const Platform::AdInfo&) override {}
        void OnRewardedLoadFailed(const std::string&, const Platform::AdErrorInfo&) override {}
        void OnRewardedDisplayed(const std::string&, const Platform::AdInfo&) override {}
        void OnRewardedClicked(const std::string&, const Platform::AdInfo&) override {}
        void OnRewardedHidden(const std::string&, const Platform::AdInfo&) override {}
        void OnRewardedDisplayFailed(const std::string&, const Platform::AdErrorInfo&,
                                     const Platform::AdInfo&) override {}
        void OnRewardedReceivedReward(const std::string&, const Platform::AdReward&,
                                      const Platform::AdInfo&) override {}
        void OnBannerLoaded(const std::string&, const Platform::AdInfo&) override {}
        void OnBannerClicked(const std::string&, const Platform::AdInfo&) override {}
        void OnBannerLoadFailed(const std::string&, const Platform::AdErrorInfo&) override {}
        void OnBannerCollapsed(const std::string&, const Platform::AdInfo&) override {}
        void OnBannerExpanded(const std::string&, const Platform::AdInfo&) override {}
        void OnInterstitialRevenuePaid(const std::string& u, const Platform::AdInfo&) override {
            // Kept because the revenue event is expected on a different thread from the one that
            // runs the frames.
            revenueThread = std::this_thread::get_id();
            Note("paid", u);
        }
        void OnRewardedRevenuePaid(const std::string&, const Platform::AdInfo&) override {}
        void OnBannerRevenuePaid(const std::string&, const Platform::AdInfo&) override {}
        std::thread::id revenueThread;
    } listener;
    sdk.SetListener(&listener);
    Platform::HeadlessAdMediation::LoadOutcome noFill;
    noFill.fills = false;
    // Applies to one load only: the second load of the same unit below succeeds without a new
    // script.
    sdk.ScriptLoad("u", noFill);
    sdk.InitializeSdk();
    sdk.LoadInterstitial("u");
    // Nothing has been loaded, so this show is answered with a failure instead of being dropped.
    sdk.ShowInterstitial("u");
    EXPECT_TRUE(listener.calls.empty());
    rt.Frame();
    // One frame delivers all three answers, in the order of the calls.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"init", "failed u",
                                                        "display failed FullscreenAdNotReady u"}));
    listener.calls.clear();
    sdk.LoadInterstitial("u");
    // The ad becomes ready through the delivered answer, so a frame has to pass before it can be
    // shown.
    rt.Frame();
    EXPECT_TRUE(sdk.IsInterstitialReady("u"));
    sdk.ShowInterstitial("u");
    sdk.ShowInterstitial("u");  // not ready any more
    // "hidden u" belongs to the first show but comes last, after the second show has already
    // failed.
    rt.RunFrames(2);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"loaded u", "displayed u", "paid u",
                                        "display failed FullscreenAdNotReady u", "hidden u"}));
    // An id that was never set would differ as well; the "paid u" entry above proves that this one
    // was.
    EXPECT_NE(listener.revenueThread, std::this_thread::get_id());
    // The listener is declared after the mediation and so destroyed before it. Clearing it here
    // keeps the mediation from holding a pointer to a dead object.
    sdk.SetListener(nullptr);
}
