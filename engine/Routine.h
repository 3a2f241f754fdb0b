#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/Time.h"

namespace Engine {

class Component;
class Scheduler;
struct RoutineTask;

// A resumable routine: a C++20 coroutine returning Routine, started with
// Component::StartRoutine. Inside it, co_await one of the waits below, or another Routine
// (which then runs as a nested step of this one and returns here when it ends).
//
//   Engine::Routine Blink() {
//       while (true) {
//           co_await Engine::WaitSeconds(0.5f);
//           ...
//       }
//   }
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation)
                    return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a routine runs it as a nested step.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() {
        if (handle && handle.promise().exception) {
            std::rethrow_exception(handle.promise().exception);
        }
    }

private:
    void Reset() {
        if (handle)
            handle.destroy();
        handle = {};
    }
    Handle handle;
};

// Identifies one started routine for StopRoutine. Zero is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { NextFrame, ScaledTime, RealTime, EndOfFrame, PhysicsStep, Until };

namespace Detail {
// Parks the routine that owns `h` on a wait; the scheduler resumes it.
void Park(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, Ticks duration,
          std::function<bool()> predicate);
}  // namespace Detail

template <WaitKind Kind>
struct WaitAwaiter {
    Ticks duration = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        Detail::Park(h, Kind, duration, {});
    }
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
inline WaitAwaiter<WaitKind::NextFrame> WaitNextFrame() {
    return {};
}
// Resumes in the first frame whose scaled time is at least `seconds` after the wait began;
// a wait of zero or less resumes next frame.
inline WaitAwaiter<WaitKind::ScaledTime> WaitSeconds(float seconds) {
    return {SecondsToTicks(seconds)};
}
// The same in unscaled time: a time scale of zero does not hold it.
inline WaitAwaiter<WaitKind::RealTime> WaitRealSeconds(float seconds) {
    return {SecondsToTicks(seconds)};
}
// Resumes after late update, at the end of the current frame.
inline WaitAwaiter<WaitKind::EndOfFrame> WaitEndOfFrame() {
    return {};
}
// Resumes after the next physics step (which may be several frames away).
inline WaitAwaiter<WaitKind::PhysicsStep> WaitPhysicsStep() {
    return {};
}

// Continues at once when the predicate already holds, else checks it in every routine phase.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        Detail::Park(h, WaitKind::Until, 0, predicate);
    }
    void await_resume() const noexcept {}
};
struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> p) : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

}  // namespace Engine
