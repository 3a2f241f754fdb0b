/*
 * Carries work from any thread to the main one: Dispatch appends to a queue kept in the run
 * context's statics, and the component's update drains it once a frame. One recursive lock guards
 * each access to the deque.
 */
#include "game/core/MainThreadDispatcher.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/core/ArgumentError.h"

namespace Core::Threading {

void ActionQueue::Enqueue(std::function<void()> action) {
    std::lock_guard guard(lock);
    actions.push_back(std::move(action));
}

void ActionQueue::Drain() {
    std::lock_guard guard(lock);
    while (!actions.empty()) {
        // The action is moved out and popped before it runs, so one that throws is already gone
        // and cannot run again in the next drain.
        std::function<void()> action = std::move(actions.front());
        actions.pop_front();
        if (action)
            action();
    }
}

void ActionQueue::Clear() {
    std::lock_guard guard(lock);
    actions.clear();
}

size_t ActionQueue::Count() const {
    std::lock_guard guard(lock);
    return actions.size();
}

// The address is taken once here, so Dispatch on another thread needs no lookup in the Runtime.
MainThreadDispatcher::MainThreadDispatcher() : queue(&ExecutionQueue()) {}

ActionQueue& MainThreadDispatcher::ExecutionQueue() {
    return Engine::Runtime::Get().Statics<ActionQueue>();
}

void MainThreadDispatcher::Dispatch(std::function<void()> action) {
    if (!action)
        throw ArgumentError("action");
    queue->Enqueue(std::move(action));
}

void MainThreadDispatcher::OnUpdate() {
    queue->Drain();
}

void MainThreadDispatcher::OnDestroyed() {
    // A second copy that removes itself on waking must not throw away what was dispatched to
    // the one that stays.
    MainThreadDispatcher* instance = Engine::InstanceOf<MainThreadDispatcher>().Get();
    if (instance && instance != this && !instance->IsPendingDestroy())
        return;
    queue->Clear();
}

ENGINE_REGISTER_COMPONENT(MainThreadDispatcher, "MainThreadDispatcher");

}  // namespace Core::Threading
