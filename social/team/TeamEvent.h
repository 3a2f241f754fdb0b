#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace KestruneSocial::Team {

// A multicast event of the team client. Adding or removing a handler swaps the whole handler
// list in one atomic exchange, retried until no other change came in between, so subscriptions
// may change from any thread; raising reads the list once and calls every handler in
// subscription order on the raising thread. A handler's exception goes back to the raiser.
template <typename... Args>
class TeamEvent final {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    // The id to remove the handler with; an empty handler is not added (0).
    Id Subscribe(Handler handler) {
        if (!handler)
            return 0;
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

    // An id that is not subscribed leaves the list as it is.
    void Unsubscribe(Id id) {
        std::shared_ptr<const List> current = list.load();
        std::shared_ptr<const List> next;
        do {
            if (!current)
                return;
            auto copy = std::make_shared<List>();
            for (const auto& entry : *current) {
                if (entry->id != id)
                    copy->push_back(entry);
            }
            if (copy->size() == current->size())
                return;
            next = std::move(copy);
        } while (!list.compare_exchange_weak(current, next));
    }

    bool HasSubscribers() const {
        std::shared_ptr<const List> snapshot = list.load();
        return snapshot && !snapshot->empty();
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = list.load();
        if (!snapshot)
            return;
        for (const auto& entry : *snapshot)
            entry->handler(args...);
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

}  // namespace KestruneSocial::Team
