/*
 * Runs an endless flight loop and gathers coins on contact. OnStart launches Fly, which alternates
 * a rest with a flight between two markers. Independently of that loop, OnContactBegin attaches a
 * touched coin to the drone and pulls it to the centre before it disappears.
 */
#include "game/board/Drone.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "game/board/Coin.h"

namespace Rotamint {

void Drone::OnStart() {
    StartRoutine(Fly());
}

Engine::Routine Drone::Fly() {
    for (;;) {
        co_await Engine::WaitSeconds(moveTime);
        // The markers are looked up again each round; without a start marker the flight begins
        // wherever the drone is.
        const Engine::Object* from = startPos.Get();
        const Engine::Object* to = finishPos.Get();
        if (from)
            GetTransform().SetPosition(from->GetTransform().Position());
        if (to) {
            Engine::Tweens::Move(GetObject(), to->GetTransform().Position(), FlightTime)
                .SetEase(Engine::Ease::Linear)
                .SetLink(*this);
        }
        // The tween runs by itself, so the loop waits out its 3 seconds; with a moveTime of 2 a
        // round takes about 5.
        co_await Engine::WaitSeconds(FlightTime);
    }
}

void Drone::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.isTrigger || !contact.other || !contact.other->CompareTag(Coin::Tag))
        return;
    Coin* coin = contact.other->GetComponent<Coin>();
    if (!coin)
        return;
    Engine::Object& taken = coin->GetObject();
    // As a child the coin follows the moving drone, and a local target of zero stays the drone's
    // centre.
    taken.SetParent(&GetObject());
    // The coin may be gone before the one-second pull ends, so the callback looks it up again.
    Engine::Ref<Coin> held = coin;
    Engine::Tweens::LocalMove(taken, Engine::Vector3::Zero(), PickUpTime).OnComplete([held] {
        if (Coin* c = held.Get())
            c->DisappearCoinSuddenly();
    });
}

void Drone::Describe(Engine::Fields<Drone>& f) {
    f("moveTime", &Drone::moveTime)("startPos", &Drone::startPos)("finishPos", &Drone::finishPos);
}

ENGINE_REGISTER_COMPONENT(Drone, "Drone");

}  // namespace Rotamint
