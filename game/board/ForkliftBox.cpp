/*
 * Measures the coins gathered in one box and calls the forklift once they reach maxVolume. Clear
 * and ResetBox empty the box, and StartAppear brings it back after it was carried off, growing to
 * the scale that OnStart recorded.
 */
#include "game/board/ForkliftBox.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/board/CoinCollection.h"
#include "game/board/Forklift.h"

namespace Rotamint {

void ForkliftBox::OnStart() {
    startScale = GetTransform().localScale;
}

void ForkliftBox::CheckCount() {
    Forklift* carrier = forklift.Get();
    if (carrier && carrier->isMoving)
        return;
    if (CoinCollection::Volume(moneyParent.Get()) >= maxVolume && carrier)
        carrier->Move(this);
}

void ForkliftBox::Clear() {
    CoinCollection::Clear(moneyParent.Get());
}

void ForkliftBox::ResetBox() {
    isCollecting = false;
    Clear();
}

void ForkliftBox::StartAppear() {
    Engine::Object& box = GetObject();
    box.SetActive(true);
    // Detached before the position is set: under the forklift, localPosition would be relative to
    // it, while without a parent it is a place in the scene.
    box.SetParent(nullptr);
    box.GetTransform().localPosition = startPosition;
    box.GetTransform().localScale = Engine::Vector3::Zero();
    isCollecting = false;
    // Collecting resumes when the growth ends, 0.5 + 0.4 = 0.9 seconds after the call.
    Engine::Tweens::Scale(box, startScale, GrowTime)
        .SetDelay(AppearDelay)
        .SetLink(*this)
        .OnComplete([this] { isCollecting = true; });
}

void ForkliftBox::Describe(Engine::Fields<ForkliftBox>& f) {
    f("maxVolume", &ForkliftBox::maxVolume)("moneyParent", &ForkliftBox::moneyParent)(
        "isCollecting", &ForkliftBox::isCollecting)("forklift", &ForkliftBox::forklift)(
        "startScale", &ForkliftBox::startScale)("startPosition", &ForkliftBox::startPosition);
}

ENGINE_REGISTER_COMPONENT(ForkliftBox, "ForkliftBox");

}  // namespace Rotamint
