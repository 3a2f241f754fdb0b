#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine::UI {
class Image;
class InputField;
}  // namespace Engine::UI

namespace Rotamint::UI {

// The name-change pop-up's cancel: clears the field and closes the pop-up. Main thread only.
class CancelNickChangeButton : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<Engine::UI::InputField> inputField;
    Engine::Ref<Engine::Object> wrongEntry;
    Engine::Ref<Engine::UI::Image> surroundRectangle;
    Engine::Color transparentColor{1, 1, 1, 0};

    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<CancelNickChangeButton>& f);
};

}  // namespace Rotamint::UI
