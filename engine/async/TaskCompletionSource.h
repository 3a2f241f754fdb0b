#pragma once
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"

namespace Engine::Async {

// The producer side of a Task<T>: callback-style code (a request routine's callbacks, a socket
// event) completes it once with a value, a failure or a cancellation. The first outcome wins;
// later attempts are ignored and report false. Copies share one task, so a source can be
// captured by several callbacks. Main thread only.
template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state(std::make_shared<Detail::State<T>>()) {}

    Async::Task<T> Task() const { return Async::Task<T>(state); }

    template <typename U = T>
    requires(!std::is_void_v<T>) bool TrySetResult(U&& value) const {
        return state->TrySetResult(T(std::forward<U>(value)));
    }
    bool TrySetResult() const requires std::is_void_v<T> { return state->TrySetResult(); }
    bool TrySetException(std::exception_ptr error) const {
        return state->TrySetException(std::move(error));
    }
    template <typename E>
    bool TrySetException(E error) const {
        return state->TrySetException(std::make_exception_ptr(std::move(error)));
    }
    bool TrySetCanceled() const { return state->TrySetCanceled(); }

    bool IsCompleted() const { return state->IsDone(); }

private:
    std::shared_ptr<Detail::State<T>> state;
};

}  // namespace Engine::Async
