/*
 * Checks a scheduler that runs queued jobs one after another on its own worker thread. Promises
 * make the test thread wait for the worker, so no case depends on sleeping. An exception from a
 * job is read back through the engine's log, and a scheduler's scope is closed first where the
 * final state matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "game/core/ArgumentError.h"
#include "game/core/JobScheduler.h"

using Core::Threading::JobScheduler;

TEST(JobScheduler, RunsJobsInOrderOnItsOwnThread) {
    JobScheduler scheduler;
    std::mutex lock;
    std::vector<int> order;
    std::thread::id worker;
    std::promise<void> done;
    for (int i = 0; i < 5; ++i) {
        scheduler.ScheduleJob([&, i] {
            std::lock_guard guard(lock);
            order.push_back(i);
            worker = std::this_thread::get_id();
        });
    }
    // Queued last, so its completion proves that the five pushes before it have run.
    scheduler.ScheduleJob([&] { done.set_value(); });
    done.get_future().get();
    std::lock_guard guard(lock);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(JobScheduler, AFailingJobEndsOnlyItself) {
    Engine::LogCapture log;
    std::promise<void> done;
    {
        JobScheduler scheduler;
        scheduler.ScheduleJob([] { throw std::runtime_error("disk full"); });
        scheduler.ScheduleJob([&] { done.set_value(); });
        // Returns only if the second job runs, which shows the worker outlived the exception.
        done.get_future().get();
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "disk full"));
}

TEST(JobScheduler, DisposeDropsTheJobsNotYetStarted) {
    std::promise<void> gate;
    std::atomic<bool> laterRan{false};
    {
        JobScheduler scheduler;
        std::shared_future<void> open = gate.get_future().share();
        // The first job holds the worker until the second is queued, then disposes.
        scheduler.ScheduleJob([&, open] {
            open.wait();
            scheduler.Dispose();
        });
        // Queued while the first job still waits on the gate, so it cannot have started when
        // Dispose runs.
        scheduler.ScheduleJob([&] { laterRan = true; });
        gate.set_value();
    }  // joins the worker
    EXPECT_FALSE(laterRan);

    JobScheduler another;
    EXPECT_THROW(another.ScheduleJob({}), Core::ArgumentError);
    another.Dispose();
    another.Dispose();
}
