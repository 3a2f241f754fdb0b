#pragma once
#include "engine/Component.h"

namespace Rotamint {

// A decorative gear of a loading screen: once started it turns 45 degrees back and rests;
// it pays nothing and passes nothing on. Main thread only.
class OutsideGearLoadingScene final : public Engine::Component {
public:
    float rotateTime = 0.25f;  // template
    float moveTime = 0;        // template
    bool isRotating = false;

    void StartRotate();

    static void Describe(Engine::Fields<OutsideGearLoadingScene>& f);
};

}  // namespace Rotamint
