#pragma once
#include <concepts>
#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "game/core/ArgumentError.h"
#include "game/core/IPresentable.h"

namespace Core::UI {

// Base of a component that shows one presentable object and redraws it whenever the object
// reports a change. Subclasses implement UpdateView. Main thread only.
template <typename T>
requires std::derived_from<T, IPresentable>
class UIView : public Engine::Component {
public:
    // Binds the view to obj and draws it once; a null obj throws ArgumentError("obj") and
    // leaves the binding as it was.
    virtual void Setup(T* obj) {
        if (!obj)
            throw ArgumentError("obj");
        // A view bound again must not stay subscribed to its previous object, whose event
        // would otherwise keep a handler pointing at this view after it is gone.
        UnsubscribeFromEvents();
        _boundObject = obj;
        boundLifetime = obj->Lifetime();
        Engine::Ref<UIView> self(this);
        subscription = obj->OnUpdatedEvent.Subscribe([self] {
            if (UIView* view = self.Get())
                view->UpdateView();
        });
        UpdateView();
    }

    // The presented object, or null when none is bound or it no longer exists.
    T* GetBoundObject() const { return boundLifetime.expired() ? nullptr : _boundObject; }

protected:
    virtual void UpdateView() = 0;
    virtual void DestroySafely() { UnsubscribeFromEvents(); }
    virtual void UnsubscribeFromEvents() {
        if (T* bound = GetBoundObject(); bound && subscription) {
            bound->OnUpdatedEvent.Unsubscribe(subscription);
        }
        subscription = 0;
    }

    void OnDestroyed() final { DestroySafely(); }

    T* _boundObject = nullptr;

private:
    std::weak_ptr<const void> boundLifetime;
    typename Engine::Event<>::Id subscription = 0;
};

}  // namespace Core::UI
