/*
 * Calls a handler at a fixed interval, in one of two ways that Start chooses between: a background
 * thread waiting on a condition variable, or registration with the run context's manual ticks.
 * `enabled` is the switch shared by both; Start and Stop exchange it, so a repeated call returns
 * at once. Both ways end in Raise, which checks the switch again before calling the handler.
 */
#include "platform/SystemTimer.h"

#include <algorithm>
#include <chrono>

#include "engine/Runtime.h"

namespace Platform {
namespace {

struct TicksSlot {
    std::unique_ptr<ManualTimerTicks> ticks;
};

}  // namespace

// An interval of zero or less becomes 1 ms, since a zero wait would make Run spin.
SystemTimer::SystemTimer(int intervalMilliseconds)
    : interval(intervalMilliseconds > 0 ? intervalMilliseconds : 1) {}

SystemTimer::~SystemTimer() {
    Stop();
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

void SystemTimer::Start() {
    if (enabled.exchange(true))
        return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (ManualTimerTicks* ticks = runtime ? ManualTimerTicks::Of(*runtime) : nullptr) {
        manual = ticks;
        ticks->Add(*this);
        return;
    }
    JoinUnlessSelf();
    thread = std::thread([this] { Run(); });
}

void SystemTimer::Stop() {
    if (!enabled.exchange(false))
        return;
    if (manual) {
        manual->Remove(*this);
        manual = nullptr;
        return;
    }
    { std::lock_guard lock(mutex); }
    // Passing through the mutex first keeps this wake-up from falling between Run's test of
    // `enabled` and its wait, where it would be lost until the interval ended.
    wake.notify_all();
    JoinUnlessSelf();
}

void SystemTimer::JoinUnlessSelf() {
    // A handler that stops its own timer cannot wait for its own thread; the thread ends by
    // itself once the handler returns and is joined by the next Start or the destructor.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

void SystemTimer::Run() {
    std::unique_lock lock(mutex);
    while (enabled.load()) {
        // True means stopped, false means the interval passed; spurious wake-ups go back to
        // waiting.
        bool stopped = wake.wait_for(lock, std::chrono::milliseconds(interval),
                                     [this] { return !enabled.load(); });
        if (stopped)
            break;
        // The handler runs unlocked because a Stop from inside it locks this same mutex.
        lock.unlock();
        Raise();
        lock.lock();
    }
}

void SystemTimer::Raise() {
    if (enabled.load() && elapsed)
        elapsed();
}

ManualTimerTicks& ManualTimerTicks::Install(Engine::Runtime& runtime) {
    auto& slot = runtime.Statics<TicksSlot>();
    if (!slot.ticks)
        slot.ticks = std::make_unique<ManualTimerTicks>();
    return *slot.ticks;
}

ManualTimerTicks* ManualTimerTicks::Of(Engine::Runtime& runtime) {
    return runtime.Statics<TicksSlot>().ticks.get();
}

// Timers that outlive the ticks forget them, so a later Stop does not reach into a destroyed
// object.
ManualTimerTicks::~ManualTimerTicks() {
    for (SystemTimer* timer : timers)
        timer->manual = nullptr;
}

void ManualTimerTicks::Tick() {
    // Handlers may start or stop timers and so change the list; a timer started during this tick
    // waits for the next.
    std::vector<SystemTimer*> snapshot = timers;
    for (SystemTimer* timer : snapshot) {
        // A handler may stop its own or another timer: only those still started are raised.
        if (std::find(timers.begin(), timers.end(), timer) != timers.end())
            timer->Raise();
    }
}

size_t ManualTimerTicks::RunningCount() const {
    return timers.size();
}

void ManualTimerTicks::Add(SystemTimer& timer) {
    timers.push_back(&timer);
}

void ManualTimerTicks::Remove(SystemTimer& timer) {
    std::erase(timers, &timer);
}

}  // namespace Platform
