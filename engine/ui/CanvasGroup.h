#pragma once
#include "engine/Component.h"

namespace Engine::UI {

// Alpha and interaction switches for a whole subtree. A group that is not interactable makes
// every selectable control below it refuse presses; one that does not block raycasts lets
// touches pass through its controls. Groups combine down the hierarchy until one ignores its
// parents. Only active, enabled groups count. Main thread only.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value < 0 ? 0 : (value > 1 ? 1 : value); }

    // The combined verdict of the groups on the object and above it.
    static bool AllowsInteraction(const Object& object);
    static bool BlocksRaycasts(const Object& object);
    static float CombinedAlpha(const Object& object);

    static void Describe(Fields<CanvasGroup>& f);
};

}  // namespace Engine::UI
