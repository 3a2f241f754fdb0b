/*
 * Builds a task that ends with whichever comes first, a scaled-time timer or the token's
 * cancellation, each side dropping the other when it wins.
 */
#include "engine/async/Awaitables.h"

#include "engine/Runtime.h"
#include "engine/async/AsyncModule.h"

namespace Engine::Async {

Task<void> Delay(double seconds, CancellationToken token) {
    if (token.IsCancellationRequested())
        return Task<void>::Canceled();
    if (seconds <= 0)
        return Task<void>::Completed();
    TaskCompletionSource<void> source;
    AsyncModule& module = AsyncModule::Of(Runtime::Get());
    // Shared and empty at first: the timer's callback needs the registration, and the
    // registration's callback needs the timer's id, so it is filled in afterwards.
    auto registration = std::make_shared<CancellationRegistration>();
    const uint64_t timer = module.AddTimer(SecondsToTicks(seconds), [source, registration] {
        registration->Dispose();
        source.TrySetResult();
    });
    if (token.CanBeCanceled()) {
        AsyncModule* owner = &module;
        std::weak_ptr<const void> lifetime = module.Lifetime();
        *registration = token.Register([source, owner, lifetime, timer] {
            if (!lifetime.expired())
                owner->CancelTimer(timer);
            source.TrySetCanceled();
        });
    }
    return source.Task();
}

}  // namespace Engine::Async
