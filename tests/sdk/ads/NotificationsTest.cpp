/*
 * Tests how ad events and queued actions reach their receivers: notifications call their handlers
 * directly and in order, while actions from other threads wait in a queue for the next frame. Both
 * belong to a single run of the game, so the last test ends one harness and starts another to
 * prove that nothing is carried over.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Runtime.h"
#include "sdk/ads/AdsNotification.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Harness;
using VantorGames::Advertisements::AdsNotification;
using VantorGames::Advertisements::VTAdvertisementManager;

TEST(AdsNotification, HandlersRunInSubscriptionOrderAndUnknownIdsChangeNothing) {
    AdsNotification<const std::string&> notification;
    std::vector<std::string> calls;
    auto a = notification.Subscribe([&](const std::string& s) { calls.push_back("a:" + s); });
    notification.Subscribe([&](const std::string& s) { calls.push_back("b:" + s); });
    // A null handler is refused: it gets id 0 and does not add to the count.
    EXPECT_EQ(notification.Subscribe(nullptr), 0u);
    notification.Unsubscribe(999);
    EXPECT_EQ(notification.Count(), 2u);
    notification.Invoke("x");
    notification.Unsubscribe(a);
    notification.Invoke("y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b:x", "b:y"}));
}

TEST(AdsNotification, SubscribersFromManyThreadsAreAllKept) {
    AdsNotification<> notification;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto id = notification.Subscribe([&] { ++calls; });
                if (i % 2)
                    notification.Unsubscribe(id);
            }
        });
    }
    // All threads must be done before the count is read.
    for (auto& thread : threads)
        thread.join();
    // 8 threads with 200 subscriptions each make 1600; each thread removes those with an odd
    // index, leaving 8 x 100. An entry lost between threads would change the sum.
    EXPECT_EQ(notification.Count(), 800u);
    notification.Invoke();
    EXPECT_EQ(calls.load(), 800);
}

TEST(AdsMainThreadQueue, ActionsFromAnotherThreadRunNextFrameInOrder) {
    Harness h;
    VTAdvertisementManager::Instance();
    std::vector<std::string> ran;
    std::thread other([&] {
        VTAdvertisementManager::ExecuteOnMainThread([&] {
            ran.push_back("first");
            // Queued while the queue drains: still this frame.
            VTAdvertisementManager::ExecuteOnMainThread([&] { ran.push_back("nested"); });
        });
        VTAdvertisementManager::ExecuteOnMainThread(nullptr);
        VTAdvertisementManager::ExecuteOnMainThread([&] { ran.push_back("second"); });
    });
    other.join();
    // The other thread has finished, so all its actions are queued, yet none runs before a frame.
    EXPECT_TRUE(ran.empty());
    h.runtime->Frame();
    // "nested" joins the end of the queue, behind "second", which was already waiting; the null
    // action leaves no trace.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "nested"}));
}

TEST(AdsMainThreadQueue, EachRunHasItsOwnNotificationsAndQueue) {
    int calls = 0;
    {
        Harness h;
        // The first run ends with a handler and an action still waiting. If either survived into
        // the second run, calls would no longer be 0.
        VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent().Subscribe([&] { ++calls; });
        VTAdvertisementManager::ExecuteOnMainThread([&] { ++calls; });
    }
    Harness relaunched;
    // The queue of the new run is drained with a manager in place, so a leftover action would
    // show.
    VTAdvertisementManager::Instance();
    relaunched.runtime->Frame();
    VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent().Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(VTAdvertisementManager::OnVantorAdsInterstitialDismissedEvent().Count(), 0u);
}
