#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// Scales its object down to `minScale` and up to `maxScale`, linearly, for as long as it
// lives. Main thread only.
class UIScaleEffect : public Engine::Component {
public:
    float scaleSpeedTime = 0.5f;
    float maxScale = 1.1f, minScale = 0.9f;

    static void Describe(Engine::Fields<UIScaleEffect>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint::UI
