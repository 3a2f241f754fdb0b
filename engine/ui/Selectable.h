#pragma once
#include "engine/Component.h"

namespace Engine::UI {

// Base of the controls a player operates (button, toggle, slider, text field): its own
// interactable switch, combined with the canvas groups above it. Main thread only.
class Selectable : public Component {
public:
    bool interactable = true;

    // Own switch and every canvas group above allow it (activity is not part of this).
    bool IsInteractable() const;
    // Interactable, and active and enabled: what a press needs.
    bool CanOperate() const { return IsInteractable() && IsActiveAndEnabled(); }

    static void Describe(Fields<Selectable>& f);
};

}  // namespace Engine::UI
