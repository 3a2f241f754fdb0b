/*
 * Measures the coins under `moneyParent` and calls the plane when they reach `maxVolume`. Emptying
 * comes later and from the other side: the plane's contact calls `ResetBox`, which clears the
 * coins while the box is scaled to nothing.
 */
#include "game/board/PlaneBox.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/board/CoinCollection.h"
#include "game/board/Plane.h"

namespace Rotamint {

void PlaneBox::OnStart() {
    startScale = GetTransform().localScale;
}

void PlaneBox::CheckCount() {
    Plane* carrier = plane.Get();
    // Tested before the volume is worked out, so coins landing during a flight cost no count.
    if (carrier && carrier->isMoving)
        return;
    if (CoinCollection::Volume(moneyParent.Get()) >= maxVolume && carrier)
        carrier->Move();
}

void PlaneBox::Clear() {
    CoinCollection::Clear(moneyParent.Get());
}

void PlaneBox::ResetBox() {
    // Guards the whole 0.75 s of shrinking and growing: a second contact in that time starts no
    // second sequence.
    if (!isCollecting)
        return;
    isCollecting = false;
    Engine::Sequence reset = Engine::Tweens::NewSequence();
    reset.Append(Engine::Tweens::Scale(GetObject(), 0, ShrinkTime))
        .AppendCallback([this] { Clear(); })
        .Append(Engine::Tweens::Scale(GetObject(), startScale, GrowTime))
        .AppendCallback([this] { isCollecting = true; });
    reset.SetLink(*this);
}

void PlaneBox::Describe(Engine::Fields<PlaneBox>& f) {
    f("maxVolume", &PlaneBox::maxVolume)("moneyParent", &PlaneBox::moneyParent)(
        "isCollecting", &PlaneBox::isCollecting)("plane", &PlaneBox::plane)("startScale",
                                                                            &PlaneBox::startScale);
}

ENGINE_REGISTER_COMPONENT(PlaneBox, "PlaneBox");

}  // namespace Rotamint
