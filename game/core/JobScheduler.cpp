#include "game/core/JobScheduler.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "game/core/ArgumentError.h"

namespace Core::Threading {

JobScheduler::JobScheduler() : _jobThread([this] { Run(); }) {}

JobScheduler::~JobScheduler() {
    Dispose();
    // Destroyed by its own job: the last resort is to let the worker run out on its own.
    if (_jobThread.joinable())
        _jobThread.detach();
}

void JobScheduler::ScheduleJob(std::function<void()> action) {
    if (!action)
        throw ArgumentError("action");
    {
        std::lock_guard guard(lock);
        _scheduledJobs.push_back(std::move(action));
    }
    wake.notify_one();
}

void JobScheduler::Dispose() {
    {
        std::lock_guard guard(lock);
        _scheduledJobs.clear();
        stopping = true;
    }
    wake.notify_all();
    // A job that disposes its own scheduler cannot wait for itself: the worker ends when the
    // job returns, and the destructor joins it.
    if (_jobThread.joinable() && _jobThread.get_id() != std::this_thread::get_id()) {
        _jobThread.join();
    }
}

void JobScheduler::Run() {
    std::unique_lock guard(lock);
    while (!stopping) {
        if (_scheduledJobs.empty()) {
            wake.wait_for(guard, std::chrono::milliseconds(threadSleepTime.load()),
                          [this] { return stopping || !_scheduledJobs.empty(); });
            continue;
        }
        std::function<void()> job = std::move(_scheduledJobs.front());
        _scheduledJobs.pop_front();
        guard.unlock();
        // An exception must not end the process from a worker thread; it ends only its job.
        try {
            if (job)
                job();
        } catch (const std::exception& e) {
            Engine::Log::Error("JobScheduler", std::string("a job failed: ") + e.what());
        } catch (...) {
            Engine::Log::Error("JobScheduler", "a job failed");
        }
        guard.lock();
    }
}

}  // namespace Core::Threading
