#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// A multicast event: handlers run synchronously, in subscription order, over the handlers
// subscribed when Invoke starts, so a handler may subscribe or unsubscribe others (or itself)
// safely. A handler removed during an invoke still runs in that invoke only if it was reached
// before removal; removed handlers are skipped.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Event() = default;
    // A copy takes the handlers subscribed, never the state of an invoke under way.
    Event(const Event& other) : handlers(other.Live()), nextId(other.nextId) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            std::vector<Entry> live = other.Live();
            handlers = std::move(live);
            removed = false;
            nextId = other.nextId;
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    Id Subscribe(Handler handler) {
        Id id = nextId++;
        handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // Unknown ids are ignored.
    void Unsubscribe(Id id) {
        if (invoking == 0) {
            std::erase_if(handlers, [id](const Entry& e) { return e.id == id; });
            return;
        }
        // An invoke is walking the list: the entry stays in place, marked, until it is done.
        for (Entry& e : handlers) {
            if (e.id == id) {
                e.id = Removed;
                removed = true;
            }
        }
    }
    void Clear() {
        if (invoking == 0) {
            handlers.clear();
            return;
        }
        for (Entry& e : handlers)
            e.id = Removed;
        removed = !handlers.empty();
    }
    bool HasSubscribers() const { return Count() > 0; }
    size_t Count() const {
        if (!removed)
            return handlers.size();
        size_t count = 0;
        for (const Entry& e : handlers)
            count += e.id != Removed;
        return count;
    }

    // Walks the list in place rather than over a copy (an invoke is nearly every message of a
    // socket): entries are only marked while it runs, and each handler is held by its own
    // allocation, so neither a handler added (which may move the list) nor one removed (which
    // may be the one running) disturbs the walk.
    void Invoke(Args... args) const {
        if (handlers.empty())
            return;
        Walk walk{*this};
        const size_t count = handlers.size();
        for (size_t i = 0; i < count && i < handlers.size(); ++i) {
            const Entry& e = handlers[i];
            if (e.id != Removed) {
                Handler* handler = e.handler.get();
                (*handler)(args...);
            }
        }
    }

private:
    static constexpr Id Removed = 0;  // ids start at 1

    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> Live() const {
        std::vector<Entry> live;
        live.reserve(handlers.size());
        for (const Entry& e : handlers) {
            if (e.id != Removed)
                live.push_back(e);
        }
        return live;
    }
    // Counts the invokes under way; the last to end drops the entries removed meanwhile.
    struct Walk {
        const Event& event;
        explicit Walk(const Event& e) : event(e) { ++event.invoking; }
        ~Walk() {
            if (--event.invoking == 0 && event.removed) {
                event.removed = false;
                std::erase_if(event.handlers, [](const Entry& e) { return e.id == Removed; });
            }
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
    };

    mutable std::vector<Entry> handlers;
    mutable int invoking = 0;
    mutable bool removed = false;
    Id nextId = 1;
};

}  // namespace Engine
