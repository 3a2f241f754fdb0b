#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Platform {

class ManualTimerTicks;

// The platform's system timer: once started, it raises its elapsed handler every interval on
// a background thread of its own until stopped. The handler must only touch what is safe from
// another thread (atomics). Start, Stop and the destructor may be called from the main thread;
// Stop may also be called from inside the handler. When the run context that starts the timer
// has manual ticks installed (tests), no thread is made: each ManualTimerTicks::Tick raises the
// handler of every started timer once, so a test decides exactly when a second has passed.
class SystemTimer final {
public:
    using Handler = std::function<void()>;

    explicit SystemTimer(int intervalMilliseconds);
    ~SystemTimer();
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;

    // Attaches the elapsed handler; attach before Start.
    void SetElapsed(Handler handler) { elapsed = std::move(handler); }
    void Start();
    void Stop();
    bool Enabled() const { return enabled.load(); }
    int Interval() const { return interval; }

private:
    friend class ManualTimerTicks;

    void Run();
    void Raise();
    void JoinUnlessSelf();

    int interval;
    Handler elapsed;
    std::atomic<bool> enabled{false};
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    ManualTimerTicks* manual = nullptr;
};

// The tick source of tests: installed on a run context, it replaces the timers' threads.
// Main thread only.
class ManualTimerTicks final {
public:
    // Installs manual ticks on the run context (timers started afterwards use them).
    static ManualTimerTicks& Install(Engine::Runtime& runtime);
    // The installed ticks, or null.
    static ManualTimerTicks* Of(Engine::Runtime& runtime);

    // One elapsed interval for every started timer, in the order they were started.
    void Tick();
    void Tick(int count) {
        for (int i = 0; i < count; ++i)
            Tick();
    }
    size_t RunningCount() const;

    ManualTimerTicks() = default;
    ~ManualTimerTicks();

private:
    friend class SystemTimer;
    void Add(SystemTimer& timer);
    void Remove(SystemTimer& timer);

    std::vector<SystemTimer*> timers;
};

}  // namespace Platform
