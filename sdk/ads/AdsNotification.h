#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace VantorGames::Advertisements {

// One of the ads manager's notifications: a multicast list of handlers that any thread may
// subscribe to or leave. The list is copy-on-write: a change builds a new list and swaps it
// in, so raising takes the current list once and calls every handler in subscription order
// outside the lock, and a change made meanwhile (also by a handler) never tears that list.
// Handlers run on the thread that raises (the ads manager raises on the main thread).
template <typename... Args>
class AdsNotification final {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    // The id to leave with; an empty handler is not added (0).
    Id Subscribe(Handler handler) {
        if (!handler)
            return 0;
        const Id id = nextId.fetch_add(1);
        auto entry = std::make_shared<const Entry>(Entry{id, std::move(handler)});
        std::lock_guard lock(mutex);
        auto next = std::make_shared<List>(*list);
        next->push_back(std::move(entry));
        list = std::move(next);
        return id;
    }

    // Leaving with an id that is not subscribed leaves the list as it is.
    void Unsubscribe(Id id) {
        std::lock_guard lock(mutex);
        auto next = std::make_shared<List>();
        for (const auto& entry : *list) {
            if (entry->id != id)
                next->push_back(entry);
        }
        if (next->size() != list->size())
            list = std::move(next);
    }

    void Invoke(Args... args) const {
        // The snapshot is held for the whole loop: a handler that leaves (or makes another
        // leave) must not free the handlers still being called.
        const std::shared_ptr<const List> snapshot = Snapshot();
        for (const auto& entry : *snapshot)
            entry->handler(args...);
    }

    size_t Count() const { return Snapshot()->size(); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<const Entry>>;

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(mutex);
        return list;
    }

    mutable std::mutex mutex;
    std::shared_ptr<const List> list = std::make_shared<const List>();
    std::atomic<Id> nextId{1};
};

}  // namespace VantorGames::Advertisements
