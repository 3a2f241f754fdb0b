#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint::UI {

class RUIPopupChild;

// The registry of the framework's popups: when it starts it hides every popup below it and
// lists it by id for the run. Main thread only.
class RUIPopup final : public Engine::Component {
public:
    using List = std::map<std::string, Engine::Ref<RUIPopupChild>, std::less<>>;

    RUIPopup* m = nullptr;
    Engine::Ref<RUIPopupChild> activePopup;  // not read

    // The run's popups by id.
    static List& popupList();
    // Null when the id is not registered.
    static RUIPopupChild* Get(std::string_view panelId);

    static void Describe(Engine::Fields<RUIPopup>& f);

protected:
    void OnWake() override;
    void OnStart() override;
};

}  // namespace Rotamint::UI
