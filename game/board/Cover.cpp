/*
 * Empties a coin container once enough volume has gathered. CheckCount compares the coins under
 * moneyParent with maxVolume, OpenCover slides the two doors apart, and the right door's
 * completion starts both Clear and the closing slide. Clear makes the coins fall through, waits,
 * and sends the ones it still owns back to the pool. isOpening links the two ends: Clear holds it
 * during the drop and CheckCount does not open while it is set.
 */
#include "game/board/Cover.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/board/Coin.h"
#include "game/board/CoinCollection.h"

namespace Rotamint {

void Cover::CheckCount() {
    // Reaching maxVolume exactly already counts as full.
    if (CoinCollection::Volume(moneyParent.Get()) >= maxVolume && !isOpening)
        OpenCover();
}

void Cover::OpenCover() {
    Engine::Object* left = cover1.Get();
    Engine::Object* right = cover2.Get();
    if (left) {
        // The doors mirror each other around x = 0: the left one goes to -1.92 and later back to
        // -1, the right one to 1.92 and back to 1.
        Engine::Tweens::LocalMoveX(*left, -OpenDoorX, DoorTime)
            .SetEase(Engine::Ease::Linear)
            .SetLink(*this);
    }
    // The clearing hangs on the right door's tween, so without that door it has to be started
    // directly.
    if (!right) {
        StartRoutine(Clear());
        return;
    }
    Engine::Tweens::LocalMoveX(*right, OpenDoorX, DoorTime)
        .SetEase(Engine::Ease::Linear)
        .SetLink(*this)
        .OnComplete([this] {
            StartRoutine(Clear());
            if (Engine::Object* l = cover1.Get()) {
                Engine::Tweens::LocalMoveX(*l, -ClosedDoorX, DoorTime)
                    .SetEase(Engine::Ease::Linear)
                    .SetLink(*this);
            }
            if (Engine::Object* r = cover2.Get()) {
                Engine::Tweens::LocalMoveX(*r, ClosedDoorX, DoorTime)
                    .SetEase(Engine::Ease::Linear)
                    .SetLink(*this);
            }
        });
}

Engine::Routine Cover::Clear() {
    isOpening = true;
    // The list is taken before the wait, so coins that land during it are not sent back by this
    // run.
    std::vector<std::pair<Engine::Ref<Coin>, uint32_t>> dropping;
    if (Engine::Object* parent = moneyParent.Get()) {
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            Coin* coin = parent->Child(i).GetComponent<Coin>();
            if (!coin)
                continue;
            // A trigger collider no longer blocks, which lets the coin fall through.
            if (Engine::Physics::Collider* collider = coin->myCollider.Get())
                collider->SetTrigger(true);
            dropping.emplace_back(coin, coin->Life());
        }
    }
    co_await Engine::WaitSeconds(openWaitTime);
    isOpening = false;
    for (const auto& [ref, life] : dropping) {
        // A coin that went back to the pool meanwhile and came out again is not ours any more.
        Coin* coin = ref.Get();
        if (coin && coin->Life() == life)
            coin->DisappearCoinSuddenly();
    }
}

void Cover::Describe(Engine::Fields<Cover>& f) {
    f("maxVolume", &Cover::maxVolume)("moneyParent", &Cover::moneyParent)(
        "isOpening", &Cover::isOpening)("cover1", &Cover::cover1)("cover2", &Cover::cover2)(
        "openWaitTime", &Cover::openWaitTime);
}

ENGINE_REGISTER_COMPONENT(Cover, "Cover");

}  // namespace Rotamint
