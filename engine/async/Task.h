#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine::Async {

// The failure of an awaitable that was cancelled through its token, or whose completion
// source was cancelled. Awaiting such a task throws it.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
    explicit OperationCanceledException(const std::string& message) : std::runtime_error(message) {}
};

template <typename T>
class Task;
template <typename T>
class TaskCompletionSource;

namespace Detail {

// Frames of suspended task coroutines belong to the run context that made them: the context's
// async module destroys those still waiting when it is torn down, so an answer that never came
// leaks nothing. Defined in AsyncModule.cpp.
// A frame's place in its context's list of waiting frames: linked in place, so making and
// ending a coroutine costs no allocation of the list's own.
struct FrameLink {
    std::coroutine_handle<> frame;
    FrameLink* previous = nullptr;
    FrameLink* next = nullptr;
};
void* RegisterFrame(FrameLink& link);
void UnregisterFrame(void* registry, FrameLink& link);
void LogUnobservedFailure(const std::exception_ptr& error);

// What a task and its completion source share: the outcome once there is one, and what to run
// when it arrives. Continuations run synchronously, in the order they were added, on the
// thread that completes the task (the main thread: every completer here runs there).
class StateBase : public std::enable_shared_from_this<StateBase> {
public:
    enum class Status : uint8_t { Pending, Succeeded, Faulted, Canceled };

    StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;
    virtual ~StateBase() {
        if (status == Status::Faulted && !observed)
            LogUnobservedFailure(error);
    }

    Status GetStatus() const { return status; }
    bool IsDone() const { return status != Status::Pending; }
    const std::exception_ptr& Error() const { return error; }
    void MarkObserved() { observed = true; }

    // Runs `fn` when the outcome arrives, or at once when it already has.
    void OnCompleted(std::function<void()> fn) {
        if (IsDone()) {
            fn();
        } else if (!first) {
            first = std::move(fn);
        } else {
            continuations.push_back(std::move(fn));
        }
    }

    // First outcome wins; false when there already was one. A cancellation exception makes
    // the task cancelled rather than faulted.
    bool TrySetException(std::exception_ptr e) {
        if (IsDone())
            return false;
        error = std::move(e);
        status = IsCancellation(error) ? Status::Canceled : Status::Faulted;
        RunContinuations();
        return true;
    }
    bool TrySetCanceled() {
        return TrySetException(std::make_exception_ptr(OperationCanceledException()));
    }

    // Throws the failure of a faulted or cancelled task.
    void ThrowIfFailed() {
        observed = true;
        if (error)
            std::rethrow_exception(error);
    }

protected:
    void MarkSucceeded() {
        status = Status::Succeeded;
        RunContinuations();
    }

private:
    static bool IsCancellation(const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const OperationCanceledException&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    void RunContinuations() {
        if (!first)
            return;
        // A continuation may drop the last handle to this state.
        auto keep = shared_from_this();
        std::function<void()> head = std::exchange(first, {});
        std::vector<std::function<void()>> due = std::exchange(continuations, {});
        head();
        for (auto& fn : due)
            fn();
    }

    Status status = Status::Pending;
    std::exception_ptr error;
    bool observed = false;
    // Nearly every task has one waiter: it is kept here, without a list of its own; any
    // later ones follow it in `continuations`, in the order they came.
    std::function<void()> first;
    std::vector<std::function<void()>> continuations;
};

template <typename T>
class State final : public StateBase {
public:
    bool TrySetResult(T value) {
        if (IsDone())
            return false;
        result.emplace(std::move(value));
        MarkSucceeded();
        return true;
    }
    const T& Value() {
        ThrowIfFailed();
        return *result;
    }

private:
    std::optional<T> result;
};

template <>
class State<void> final : public StateBase {
public:
    bool TrySetResult() {
        if (IsDone())
            return false;
        MarkSucceeded();
        return true;
    }
    void Value() { ThrowIfFailed(); }
};

// The coroutine side of Task<T>. The body runs eagerly from the call; when it ends the frame is
// freed first and only then is the outcome published, so continuations never run on a frame
// that is about to go.
template <typename T>
class PromiseBase {
public:
    PromiseBase() : state(std::make_shared<State<T>>()) {}
    ~PromiseBase() {
        if (registry)
            UnregisterFrame(registry, link);
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() { outcome.template emplace<2>(std::current_exception()); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> h) noexcept {
            PromiseBase& self = h.promise();
            std::shared_ptr<State<T>> published = std::move(self.state);
            auto result = std::move(self.outcome);
            h.destroy();
            if (result.index() == 2) {
                published->TrySetException(std::get<2>(std::move(result)));
            } else if constexpr (std::is_void_v<T>) {
                published->TrySetResult();
            } else {
                published->TrySetResult(std::get<1>(std::move(result)));
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

protected:
    void Track(std::coroutine_handle<> h) {
        link.frame = h;
        registry = RegisterFrame(link);
    }

    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::shared_ptr<State<T>> state;
    std::variant<std::monostate, Stored, std::exception_ptr> outcome;
    FrameLink link;
    void* registry = nullptr;
};

template <typename T>
class Promise final : public PromiseBase<T> {
public:
    Task<T> get_return_object();
    template <typename U>
    void return_value(U&& value) {
        this->outcome.template emplace<1>(std::forward<U>(value));
    }
};

template <>
class Promise<void> final : public PromiseBase<void> {
public:
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace Detail

// An awaitable result: the return type of a coroutine that runs eagerly from its call to its
// first suspension, or the view of a completion source. It completes exactly once: with a value,
// a failure (awaiting rethrows it) or a cancellation (OperationCanceledException). Copies share
// one outcome, and any number of coroutines may await it; they resume synchronously when it
// completes, in the order they began to wait. A default-made task is not valid.
// Main thread only.
template <typename T = void>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::Promise<T>;
    using Status = Detail::StateBase::Status;

    Task() = default;
    explicit Task(std::shared_ptr<Detail::State<T>> state) : state(std::move(state)) {}

    template <typename U>
    requires(!std::is_void_v<T>) static Task FromResult(U&& value) {
        auto s = std::make_shared<Detail::State<T>>();
        s->TrySetResult(T(std::forward<U>(value)));
        return Task(std::move(s));
    }
    static Task Completed() requires std::is_void_v<T> {
        auto s = std::make_shared<Detail::State<T>>();
        s->TrySetResult();
        return Task(std::move(s));
    }
    static Task FromException(std::exception_ptr error) {
        auto s = std::make_shared<Detail::State<T>>();
        s->TrySetException(std::move(error));
        return Task(std::move(s));
    }
    static Task Canceled() {
        auto s = std::make_shared<Detail::State<T>>();
        s->TrySetCanceled();
        return Task(std::move(s));
    }

    bool IsValid() const { return static_cast<bool>(state); }
    bool IsCompleted() const { return state && state->IsDone(); }
    bool IsCompletedSuccessfully() const {
        return state && state->GetStatus() == Status::Succeeded;
    }
    bool IsFaulted() const { return state && state->GetStatus() == Status::Faulted; }
    bool IsCanceled() const { return state && state->GetStatus() == Status::Canceled; }
    // The failure (also of a cancellation), or null. Reading it counts as observing it.
    std::exception_ptr Exception() const {
        if (!state)
            return nullptr;
        state->MarkObserved();
        return state->Error();
    }
    // The failure, or null, without counting as observing it: for code that reports a failure
    // it passes on, whose awaiter still has to look at it.
    std::exception_ptr PeekException() const { return state ? state->Error() : nullptr; }
    // The value of a completed task; rethrows its failure. Only for completed tasks.
    decltype(auto) Result() const { return state->Value(); }

    // Runs `fn` once the task has completed (at once when it has).
    void OnCompleted(std::function<void()> fn) const { state->OnCompleted(std::move(fn)); }
    // The same, handing `fn` the completed task; the wait itself keeps no handle to the task,
    // so a task that never completes is not kept alive by it.
    void ContinueWith(std::function<void(const Task&)> fn) const {
        std::weak_ptr<Detail::State<T>> weak = state;
        state->OnCompleted([weak, fn = std::move(fn)] {
            if (auto s = weak.lock())
                fn(Task(std::move(s)));
        });
    }

    bool await_ready() const noexcept { return state->IsDone(); }
    void await_suspend(std::coroutine_handle<> waiting) const {
        state->OnCompleted([waiting] { waiting.resume(); });
    }
    T await_resume() const {
        if constexpr (std::is_void_v<T>) {
            state->Value();
        } else {
            return state->Value();
        }
    }

private:
    friend class TaskCompletionSource<T>;
    std::shared_ptr<Detail::State<T>> state;
};

namespace Detail {

template <typename T>
Task<T> Promise<T>::get_return_object() {
    this->Track(std::coroutine_handle<Promise>::from_promise(*this));
    return Task<T>(this->state);
}

inline Task<void> Promise<void>::get_return_object() {
    this->Track(std::coroutine_handle<Promise>::from_promise(*this));
    return Task<void>(this->state);
}

}  // namespace Detail
}  // namespace Engine::Async
