#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Rotamint {

class Plane;

// A box that collects coins in its trigger (`moneyParent`, tagged "PlaneBoxArea") until their
// volume fills it and then sends its plane; the plane passing over it (its object is tagged
// "PlaneBox") shrinks it away, empties it into the pool and brings it back. Main thread only.
class PlaneBox final : public Engine::Component {
public:
    static constexpr float ShrinkTime = 0.4f;
    static constexpr float GrowTime = 0.35f;

    float maxVolume = 0;
    Engine::Ref<Engine::Object> moneyParent;
    bool isCollecting = true;
    Engine::Ref<Plane> plane;
    Engine::Vector3 startScale = Engine::Vector3::One();  // read when the box starts

    // Called by a coin right after it came under `moneyParent`: a full box sends the plane,
    // unless it is flying.
    void CheckCount();
    void Clear();
    // Shrinks the box, empties it and grows it back; nothing unless it is collecting.
    void ResetBox();

    static void Describe(Engine::Fields<PlaneBox>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint
