#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// A multicast event: handlers run synchronously, in subscription order, over a snapshot taken
// when Invoke starts, so a handler may subscribe or unsubscribe others (or itself) safely.
// A handler removed during an invoke still runs in that invoke only if it was reached before
// removal; removed handlers are skipped.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Handler handler) {
        Id id = nextId++;
        handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // Unknown ids are ignored.
    void Unsubscribe(Id id) {
        std::erase_if(handlers, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers.clear(); }
    bool HasSubscribers() const { return !handlers.empty(); }
    size_t Count() const { return handlers.size(); }

    void Invoke(Args... args) const {
        if (handlers.empty())
            return;
        std::vector<Entry> snapshot = handlers;
        for (const Entry& e : snapshot) {
            if (IsSubscribed(e.id))
                (*e.handler)(args...);
        }
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    bool IsSubscribed(Id id) const {
        for (const Entry& e : handlers) {
            if (e.id == id)
                return true;
        }
        return false;
    }

    std::vector<Entry> handlers;
    Id nextId = 1;
};

}  // namespace Engine
