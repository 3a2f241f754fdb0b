/*
 * Coins that touch the grinder set off a burst and then vanish. The contact handler uses the next
 * particle system in the list, places it at the coin's height and tints it, then hands the coin to
 * a routine that shrinks it and asks its Coin component to disappear.
 */
#include "game/minigames/Grinder.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/fx/Material.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "game/board/Coin.h"

namespace Rotamint::LiveEvent {

void Grinder::OnContactBegin(const Engine::Contact& contact) {
    Engine::Object* coin = contact.other;
    if (!coin || coin->Tag() != "Coin" || particles.empty())
        return;
    // The index and list are both public, so the index is brought back into range before use.
    if (lastParticleIndex >= particles.size())
        lastParticleIndex = 0;
    if (Engine::ParticleSystem* burst = particles[lastParticleIndex].Get()) {
        Engine::Vector3 at = coin->GetTransform().Position();
        at.x = ParticleX;
        burst->GetObject().GetTransform().SetPosition(at);
        if (const Engine::Renderer* look = coin->GetComponent<Engine::Renderer>()) {
            if (const Engine::Material* material = look->SharedMaterial())
                burst->startColor = material->color;
        }
        burst->Play();
    }
    // With three systems the order is 0, 1, 2, 0; an empty entry still uses up its turn.
    lastParticleIndex = (lastParticleIndex + 1) % particles.size();
    StartRoutine(Swallow(coin));
}

Engine::Routine Grinder::Swallow(Engine::Ref<Engine::Object> coin) {
    if (Engine::Object* o = coin.Get())
        Engine::Tweens::Scale(*o, Engine::Vector3{}, ShrinkTime);
    co_await Engine::WaitSeconds(ShrinkTime);
    // The coin is looked up again because it can be gone after the wait.
    if (Engine::Object* o = coin.Get()) {
        if (Coin* c = o->GetComponent<Coin>())
            c->DisappearCoinSuddenly();
    }
}

void Grinder::Describe(Engine::Fields<Grinder>& f) {
    f("particles", &Grinder::particles);
}

ENGINE_REGISTER_COMPONENT(Grinder, "Grinder");

}  // namespace Rotamint::LiveEvent
