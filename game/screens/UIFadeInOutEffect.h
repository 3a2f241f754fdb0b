#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// Fades its object's graphic down to `fadeValeu` and back up, linearly, for as long as it
// lives. Main thread only.
class UIFadeInOutEffect : public Engine::Component {
public:
    float fadeValeu = 0.3f;
    float fadeTime = 0.5f;

    static void Describe(Engine::Fields<UIFadeInOutEffect>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint::UI
