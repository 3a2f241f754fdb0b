#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Button;
}

namespace Core::UI {

// Base of the small one-action buttons: on waking it finds the button control of its object
// and listens to its clicks, which run DoAction; when destroyed it stops listening.
// Subclasses implement DoAction and may extend the other steps. Main thread only.
class UIButton : public Engine::Component {
protected:
    // Waking runs InitializeDependencies, then ListenEvents.
    void OnWake() override;
    // Takes the object's button control; throws std::runtime_error("Button component not
    // found!") when the object has none, so the wake fails and nothing listens.
    virtual void InitializeDependencies();
    void OnDestroyed() override;
    virtual void DestroySafely();
    virtual void ListenEvents();
    virtual void UnsubscribeFromEvents();
    virtual void DoAction() = 0;

    Engine::Ref<Engine::UI::Button> _button;

private:
    Engine::Event<>::Id clickListener = 0;
};

}  // namespace Core::UI
