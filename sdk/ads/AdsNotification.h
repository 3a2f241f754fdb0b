#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace VantorGames::Advertisements {

// One of the ads manager's notifications: a multicast list of handlers that any thread may
// subscribe to or leave. Changing the list builds a new one and swaps it in with a
// compare-and-swap loop, so a change never blocks and never tears a list being raised;
// raising reads the list once and calls every handler in subscription order. Handlers run on
// the thread that raises (the ads manager raises on the main thread).
template <typename... Args>
class AdsNotification final {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    // The id to leave with; an empty handler is not added (0).
    Id Subscribe(Handler handler) {
        if (!handler) return 0;
        const Id id = nextId.fetch_add(1);
        auto entry = std::make_shared<const Entry>(Entry{id, std::move(handler)});
        std::shared_ptr<const List> current = list.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = std::make_shared<List>(current ? *current : List());
            copy->push_back(entry);
            next = std::move(copy);
        } while (!list.compare_exchange_weak(current, next));
        return id;
    }

    // Leaving with an id that is not subscribed leaves the list as it is.
    void Unsubscribe(Id id) {
        std::shared_ptr<const List> current = list.load();
        std::shared_ptr<const List> next;
        do {
            if (!current) return;
            auto copy = std::make_shared<List>();
            for (const auto& entry : *current) {
                if (entry->id != id) copy->push_back(entry);
            }
            if (copy->size() == current->size()) return;
            next = std::move(copy);
        } while (!list.compare_exchange_weak(current, next));
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = list.load();
        if (!snapshot) return;
        for (const auto& entry : *snapshot) entry->handler(args...);
    }

    size_t Count() const {
        std::shared_ptr<const List> snapshot = list.load();
        return snapshot ? snapshot->size() : 0;
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<const Entry>>;

    std::atomic<std::shared_ptr<const List>> list;
    std::atomic<Id> nextId{1};
};

}  // namespace VantorGames::Advertisements
