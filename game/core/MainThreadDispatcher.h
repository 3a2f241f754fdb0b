#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "game/core/Singleton.h"

namespace Core::Threading {

// A first-in first-out queue of actions that any thread may append to and the main thread
// drains. The drain holds the (re-entrant) lock while it runs the actions, so an action that
// dispatches another one from the main thread re-enters it and the new action runs in the
// same drain, while other threads wait for the drain to end.
class ActionQueue final {
public:
    void Enqueue(std::function<void()> action);
    // Runs actions until the queue is empty; empty entries are skipped. An action that throws
    // ends the drain; the rest wait for the next one.
    void Drain();
    void Clear();
    size_t Count() const;

private:
    mutable std::recursive_mutex lock;
    std::deque<std::function<void()>> actions;
};

// Hands work from other threads (JobScheduler jobs, SDK callbacks) to the main thread: the
// queue is drained every frame in this component's update. The queue belongs to the run
// context, so it outlives any one dispatcher and a relaunch starts with an empty one.
class MainThreadDispatcher final : public Patterns::Creational::Singleton<MainThreadDispatcher> {
public:
    MainThreadDispatcher();

    // Appends the action; any thread. Throws ArgumentError("action") when it is empty.
    void Dispatch(std::function<void()> action);

    // The run context's queue. Take it on the main thread; it may then be used from any thread
    // for as long as the run context lives.
    static ActionQueue& ExecutionQueue();

protected:
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    ActionQueue* queue;
};

}  // namespace Core::Threading
