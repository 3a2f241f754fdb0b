/*
 * Exercises a queue that carries actions to the thread running the engine's frames: Dispatch only
 * stores an action, and a later Frame runs it. The cases cover order, the hand-over from a worker,
 * and what becomes of queued actions when the dispatcher is destroyed or the runtime is launched
 * again.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "engine/Runtime.h"
#include "game/core/ArgumentError.h"
#include "game/core/JobScheduler.h"
#include "game/core/MainThreadDispatcher.h"

using Core::Threading::MainThreadDispatcher;
using Engine::Runtime;

TEST(MainThreadDispatcher, DrainsInOrderEachFrameIncludingActionsDispatchedDuringTheDrain) {
    Runtime rt;
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
    rt.Frame();  // started
    std::vector<std::string> log;
    dispatcher->Dispatch([&] {
        log.push_back("first");
        // Lands behind "second", which is queued by the time the drain starts, yet still runs
        // within the same Frame.
        dispatcher->Dispatch([&] { log.push_back("nested"); });
    });
    dispatcher->Dispatch([&] { log.push_back("second"); });
    EXPECT_TRUE(log.empty());  // nothing runs inside Dispatch
    rt.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "nested"}));
    EXPECT_EQ(MainThreadDispatcher::ExecutionQueue().Count(), 0u);
    EXPECT_THROW(dispatcher->Dispatch({}), Core::ArgumentError);
}

TEST(MainThreadDispatcher, BringsAWorkersResultBackToTheMainThread) {
    Runtime rt;
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
    rt.Frame();
    std::thread::id ranOn;
    int result = 0;
    std::promise<void> queued;
    Core::Threading::JobScheduler jobs;
    jobs.ScheduleJob([&] {
        int computed = 6 * 7;
        // The value is captured by copy because the worker's local is gone by the time a frame
        // runs this action.
        dispatcher->Dispatch([&, computed] {
            result = computed;
            ranOn = std::this_thread::get_id();
        });
        // Signalled after Dispatch returns, so the test thread knows the action is queued; a
        // result still at 0 then shows that the worker did not run it.
        queued.set_value();
    });
    queued.get_future().get();
    EXPECT_EQ(result, 0);
    rt.Frame();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThreadDispatcher, DestroyingTheDispatcherEmptiesTheQueueButARemovedCopyDoesNot) {
    Runtime rt;
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
    int runs = 0;
    dispatcher->Dispatch([&] { ++runs; });
    rt.CreateObject("Copy").AddComponent<MainThreadDispatcher>();  // removes itself
    rt.Frame();
    EXPECT_EQ(runs, 1);

    dispatcher->Dispatch([&] { ++runs; });
    rt.Destroy(dispatcher->GetObject());
    rt.Frame();
    EXPECT_EQ(MainThreadDispatcher::ExecutionQueue().Count(), 0u);
    MainThreadDispatcher::Instance();
    rt.RunFrames(2);
    // Still 1 after a new dispatcher has had two frames, so the second action was discarded and
    // not merely delayed.
    EXPECT_EQ(runs, 1);
}

TEST(MainThreadDispatcher, ARelaunchStartsWithAnEmptyQueue) {
    {
        Runtime rt;
        MainThreadDispatcher::Instance()->Dispatch([] {});
        EXPECT_EQ(MainThreadDispatcher::ExecutionQueue().Count(), 1u);
    }
    Runtime relaunch;
    EXPECT_EQ(MainThreadDispatcher::ExecutionQueue().Count(), 0u);
}
