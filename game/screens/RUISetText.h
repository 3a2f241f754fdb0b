#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::UI {

enum class RUITextType { title = 0, text = 1 };

// A text of a framework popup, marked as its title or its body. Main thread only.
class RUISetText final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> t;
    RUITextType textType = RUITextType::title;

    void SetText(const std::string& value);

    static void Describe(Engine::Fields<RUISetText>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
