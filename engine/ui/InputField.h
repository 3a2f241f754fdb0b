#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

class Text;

// A one-line text field (the nick change). The text is what the player typed; it is shown
// through the field's text control. A character limit above 0 cuts longer texts, counted in
// UTF-16 code units as the device's keyboard counts them. Main thread only.
class InputField : public Selectable {
public:
    std::string text;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& GetText() const { return text; }
    // Sets the text (cut to the limit), shows it and tells the listeners when it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Gives the field the keyboard focus; false when it cannot be operated.
    bool Select();
    // Ends editing: the focus goes and the end-of-edit listeners hear the text.
    void Deselect();
    bool IsFocused() const { return focused; }

    // UTF-16 code units of a UTF-8 text.
    static size_t Utf16Length(std::string_view utf8);

    static void Describe(Fields<InputField>& f);

protected:
    void OnDisabled() override { focused = false; }

private:
    void Show();
    bool focused = false;
};

}  // namespace Engine::UI
