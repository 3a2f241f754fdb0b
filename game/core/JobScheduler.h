#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Core::Threading {

// Runs actions one after another, first in first out, on a worker thread of its own.
// ScheduleJob may be called from any thread; the queue is only touched under its lock.
// Jobs must not touch engine objects: hand results back through MainThreadDispatcher.
class JobScheduler final {
public:
    // Starts the worker.
    JobScheduler();
    // Disposes.
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Appends the action; throws ArgumentError("action") when it is empty.
    void ScheduleJob(std::function<void()> action);
    // Drops the jobs not yet started and stops the worker; a job already running finishes
    // first. Safe to call twice, and from inside a job.
    void Dispose();

    // How long the idle worker waits before it looks at the queue again, in milliseconds;
    // a scheduled job wakes it at once.
    std::atomic<int32_t> threadSleepTime{10};

private:
    void Run();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> _scheduledJobs;
    bool stopping = false;
    std::thread _jobThread;
};

}  // namespace Core::Threading
