/*
 * Polls the keyboard each frame and turns key presses into calls on the panel and popup
 * registries, or into a scene load.
 */
#include "game/screens/Sample.h"

#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/screens/RUIPanel.h"
#include "game/screens/RUIPopup.h"
#include "game/screens/RUIPopupChild.h"

namespace Rotamint::UI {

void Sample::OnUpdate() {
    // The key checks are independent, so A and S pressed in the same frame run both opens, "test"
    // first.
    const Engine::Input& input = Engine::Input::Of(GetRuntime());
    if (input.GetKeyDown("a"))
        RUIPanel::Open("test");
    if (input.GetKeyDown("s"))
        RUIPanel::Open("test2");
    if (input.GetKeyDown("w")) {
        // Text and title are set before OnOpen, so the popup never opens with old wording.
        if (RUIPopupChild* popup = RUIPopup::Get("message"))
            popup->SetText("Bildirim Deniyrouz ")->SetTitle("Bildirim !")->OnOpen();
    }
    if (input.GetKeyDown("q"))
        GetRuntime().LoadScene(0);
}

ENGINE_REGISTER_COMPONENT(Sample, "Sample");

}  // namespace Rotamint::UI
