#pragma once
#include <memory>
#include <type_traits>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

namespace Engine::Async {

// Completes after `seconds` of scaled game time, at the frame step (a time scale of zero holds
// it); completed at once for seconds ≤ 0. Cancelled through the token, it fails with
// OperationCanceledException and its timer is dropped. Needs a current run context.
Task<void> Delay(double seconds, CancellationToken token = {});

// The task's outcome, unless the token is cancelled first: then an OperationCanceledException
// (the task itself runs on; only the wait for it ends).
template <typename T>
Task<T> WithCancellation(Task<T> task, CancellationToken token) {
    if (task.IsCompleted() || !token.CanBeCanceled())
        return task;
    if (token.IsCancellationRequested())
        return Task<T>::Canceled();
    TaskCompletionSource<T> source;
    auto registration = std::make_shared<CancellationRegistration>(
        token.Register([source] { source.TrySetCanceled(); }));
    task.ContinueWith([source, registration](const Task<T>& task) {
        registration->Dispose();
        if (task.IsCompletedSuccessfully()) {
            if constexpr (std::is_void_v<T>) {
                source.TrySetResult();
            } else {
                source.TrySetResult(task.Result());
            }
        } else {
            source.TrySetException(task.Exception());
        }
    });
    return source.Task();
}

}  // namespace Engine::Async
