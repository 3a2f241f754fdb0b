#pragma once
#include <memory>

#include "engine/Event.h"

namespace Core::UI {

// Something a UIView can present: it raises OnUpdatedEvent whenever its data changed.
// The lifetime token lets a view that outlives its bound object notice that it is gone and
// leave its event alone. Main thread only.
class IPresentable {
public:
    Engine::Event<> OnUpdatedEvent;

    IPresentable() = default;
    // A copy is a new presentable: the subscribers stay with the original.
    IPresentable(const IPresentable&) {}
    IPresentable& operator=(const IPresentable&) { return *this; }
    virtual ~IPresentable() = default;

    std::weak_ptr<const void> Lifetime() const { return alive; }

private:
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
};

}  // namespace Core::UI
