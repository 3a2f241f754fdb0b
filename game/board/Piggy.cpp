/*
 * Bobs the piggy's parts and hands the piggy to its pair once the coins under moneyParent reach
 * maxVolume. Bobbing restarts itself, while the volume is looked at only when CheckCount is
 * called.
 */
#include "game/board/Piggy.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/board/CoinCollection.h"
#include "game/board/PiggyParent.h"

namespace Rotamint {
namespace {

constexpr float BobHeight = 0.02f;
constexpr float BobTime = 0.5f;

}  // namespace

void Piggy::OnStart() {
    if (!movingObjects.empty())
        Bob(BobHeight);
}

// Moves are relative, so flipping the sign swings a part between its start height and 0.02 above:
// +0.02, then -0.02.
void Piggy::Bob(float step) {
    // The last part's move turns the direction round for all of them.
    Engine::Tween last;
    for (const Engine::Ref<Engine::Object>& ref : movingObjects) {
        if (Engine::Object* part = ref.Get())
            last = Engine::Tweens::LocalMoveY(*part, step, BobTime).SetRelative().SetLink(*this);
    }
    // Without a live part there is no tween, and the bobbing ends.
    if (last)
        last.OnComplete([this, step] { Bob(-step); });
}

void Piggy::CheckCount() {
    PiggyParent* pair = piggyParent.Get();
    // A full piggy isn't remembered during a move; CheckCount must be called again afterwards.
    if (pair && pair->isMoving)
        return;
    if (CoinCollection::Volume(moneyParent.Get()) >= maxVolume && pair)
        pair->MovePiggy(&GetObject());
}

void Piggy::Clear() {
    CoinCollection::Clear(moneyParent.Get());
}

void Piggy::Describe(Engine::Fields<Piggy>& f) {
    f("maxVolume", &Piggy::maxVolume)("moneyParent", &Piggy::moneyParent)(
        "isCollecting", &Piggy::isCollecting)("piggyParent", &Piggy::piggyParent)(
        "movingObjects", &Piggy::movingObjects);
}

ENGINE_REGISTER_COMPONENT(Piggy, "Piggy");

}  // namespace Rotamint
