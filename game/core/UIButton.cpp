#include "game/core/UIButton.h"

#include <stdexcept>

#include "engine/ui/Button.h"

namespace Core::UI {

void UIButton::OnWake() {
    InitializeDependencies();
    ListenEvents();
}

void UIButton::InitializeDependencies() {
    _button = GetComponent<Engine::UI::Button>();
    if (!_button)
        throw std::runtime_error("Button component not found!");
}

void UIButton::OnDestroyed() {
    DestroySafely();
}

void UIButton::DestroySafely() {
    UnsubscribeFromEvents();
}

void UIButton::ListenEvents() {
    Engine::UI::Button* button = _button.Get();
    if (!button || clickListener)
        return;
    // The handler holds a weak handle: a click that reaches it after this component is gone
    // (the button outliving it) does nothing.
    Engine::Ref<UIButton> self(this);
    clickListener = button->onClick.Subscribe([self] {
        if (UIButton* target = self.Get())
            target->DoAction();
    });
}

void UIButton::UnsubscribeFromEvents() {
    if (Engine::UI::Button* button = _button.Get(); button && clickListener) {
        button->onClick.Unsubscribe(clickListener);
    }
    clickListener = 0;
}

}  // namespace Core::UI
