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

// The pencil on the player's leaderboard row: a click opens the name-change pop-up with an
// empty, focused field. Main thread only.
class OpenChangeNickTab : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    Engine::Ref<Engine::UI::InputField> inputField;
    Engine::Ref<Engine::Object> wrongEntry;
    Engine::Ref<Engine::UI::Image> surroundRectangle;
    Engine::Color transparentColor{1, 1, 1, 0};

    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<OpenChangeNickTab>& f);
};

}  // namespace Rotamint::UI
