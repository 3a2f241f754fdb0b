#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Engine::UI {

void Text::Describe(Fields<Text>& f) {
    f("text", &Text::text)("color", &Text::color)("fontSize", &Text::fontSize);
}

void Button::Describe(Fields<Button>& f) { f("interactable", &Button::interactable); }

bool Button::Click() {
    if (!CanClick()) return false;
    onClick.Invoke();
    return true;
}

ENGINE_REGISTER_COMPONENT(Text, "Text");
ENGINE_REGISTER_COMPONENT(Button, "Button");

}  // namespace Engine::UI
