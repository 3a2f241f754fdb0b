/*
 * Swaps the two trucks with two linear tweens of equal length: the full one runs to the go marker,
 * while the other jumps to the start marker and runs to the stand marker. `isMoving` is dropped by
 * the arrival, not by the departure. The incoming truck does not collect during its ride, and the
 * departing one is emptied once its own tween ends.
 */
#include "game/board/PiggyParent.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/board/Piggy.h"

namespace Rotamint {

void PiggyParent::MovePiggy(Engine::Object* piggy) {
    isMoving = true;
    Engine::Object* full = nullptr;
    Engine::Object* incoming = nullptr;
    Piggy* fullCs = nullptr;
    Piggy* incomingCs = nullptr;
    // An unset truck reference also yields null, so without the null test a null argument would
    // match it.
    if (piggy && piggy == piggy1.Get()) {
        full = piggy1.Get(), incoming = piggy2.Get();
        fullCs = piggy1Cs.Get(), incomingCs = piggy2Cs.Get();
    } else if (piggy && piggy == piggy2.Get()) {
        full = piggy2.Get(), incoming = piggy1.Get();
        fullCs = piggy2Cs.Get(), incomingCs = piggy1Cs.Get();
    } else {
        return;
    }
    if (incomingCs)
        incomingCs->isCollecting = false;

    const Engine::Object* go = piggyGoPosition.Get();
    if (full && go) {
        // The callback keeps a Ref and resolves it only after the 0.6 s drive, so a truck
        // component destroyed meanwhile is skipped.
        Engine::Ref<Piggy> emptied = fullCs;
        Engine::Tweens::LocalMove(*full, go->GetTransform().localPosition, SwapTime)
            .SetEase(Engine::Ease::Linear)
            .SetLink(*this)
            .OnComplete([emptied] {
                if (Piggy* p = emptied.Get())
                    p->Clear();
            });
    }
    const Engine::Object* start = piggyStartPosition.Get();
    const Engine::Object* stand = piggyStandPosition.Get();
    if (incoming && start && stand) {
        // Placed before the tween is made, so the ride begins at the start marker and not where
        // the truck's last departure left it.
        incoming->GetTransform().localPosition = start->GetTransform().localPosition;
        Engine::Ref<Piggy> arriving = incomingCs;
        Engine::Tweens::LocalMove(*incoming, stand->GetTransform().localPosition, SwapTime)
            .SetEase(Engine::Ease::Linear)
            .SetLink(*this)
            .OnComplete([this, arriving] {
                isMoving = false;
                if (Piggy* p = arriving.Get())
                    p->isCollecting = true;
            });
    } else {
        // Without the markers nothing would ever end the swap.
        isMoving = false;
        if (incomingCs)
            incomingCs->isCollecting = true;
    }
}

void PiggyParent::Describe(Engine::Fields<PiggyParent>& f) {
    using P = PiggyParent;
    f("piggy1", &P::piggy1)("piggy2", &P::piggy2)("piggy1Cs", &P::piggy1Cs)(
        "piggy2Cs", &P::piggy2Cs)("piggyStartPosition", &P::piggyStartPosition)(
        "piggyStandPosition", &P::piggyStandPosition)("piggyGoPosition", &P::piggyGoPosition)(
        "isMoving", &P::isMoving);
}

ENGINE_REGISTER_COMPONENT(PiggyParent, "PiggyParent");

}  // namespace Rotamint
