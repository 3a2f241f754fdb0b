/*
 * Moves callbacks from posting threads to the frame loop through two lists under one mutex.
 * Posting fills the pending list, and each frame swaps it out and runs the batch in posting order.
 */
#include "platform/CallbackDispatcher.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace Platform {

CallbackDispatcher& CallbackDispatcher::Of(Engine::Runtime& runtime) {
    if (auto* existing = runtime.GetModule<CallbackDispatcher>())
        return *existing;
    return runtime.AddModule<CallbackDispatcher>();
}

void CallbackDispatcher::Post(const void* owner, std::function<void()> callback) {
    if (!callback)
        return;
    std::lock_guard lock(mutex);
    pending.push_back({owner, std::move(callback)});
}

void CallbackDispatcher::Cancel(const void* owner) {
    std::lock_guard lock(mutex);
    std::erase_if(pending, [owner](const Entry& e) { return e.owner == owner; });
    // Entries of the running batch are emptied, not erased, because the delivery loop walks them
    // by index. If entry 0 cancels the owner of entry 1, the loop finds entry 1 empty and skips
    // it.
    for (Entry& e : delivering) {
        if (e.owner == owner)
            e.callback = nullptr;
    }
}

size_t CallbackDispatcher::PendingCount() const {
    std::lock_guard lock(mutex);
    return pending.size();
}

void CallbackDispatcher::SampleInput(Engine::Runtime&) {
    {
        std::lock_guard lock(mutex);
        delivering.swap(pending);
    }
    for (size_t i = 0;; ++i) {
        std::function<void()> callback;
        {
            std::lock_guard lock(mutex);
            if (i >= delivering.size())
                break;
            // An owner cancelled by an earlier callback of this batch gets no further calls.
            callback = std::move(delivering[i].callback);
        }
        if (!callback)
            continue;
        try {
            // The mutex is released here because a callback may itself post or cancel, and locking
            // a std::mutex twice on one thread would deadlock.
            callback();
        } catch (const std::exception& e) {
            Engine::Log::Error("CallbackDispatcher",
                               std::string("A device callback failed: ") + e.what());
        }
    }
    std::lock_guard lock(mutex);
    delivering.clear();
}

}  // namespace Platform
