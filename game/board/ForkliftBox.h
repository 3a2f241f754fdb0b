#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Rotamint {

class Forklift;

// One of the forklift's two boxes: it collects coins in its trigger (`moneyParent`, tagged
// "ForkliftBoxArea") until their volume fills it, then calls the forklift, and reappears at its
// own spot (at the scene's root) when the other box is taken. Main thread only.
class ForkliftBox final : public Engine::Component {
public:
    static constexpr float AppearDelay = 0.5f;
    static constexpr float GrowTime = 0.4f;

    float maxVolume = 0;
    Engine::Ref<Engine::Object> moneyParent;
    bool isCollecting = true;
    Engine::Ref<Forklift> forklift;
    Engine::Vector3 startScale = Engine::Vector3::One();  // read when the box starts
    Engine::Vector3 startPosition;  // template: where it reappears (it has no parent then)

    // Called by a coin right after it came under `moneyParent`: a full box calls the forklift,
    // unless it is driving.
    void CheckCount();
    void Clear();
    void ResetBox();
    // Shows the box again at its spot, growing from nothing after a short wait; it collects
    // once grown.
    void StartAppear();

    static void Describe(Engine::Fields<ForkliftBox>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint
