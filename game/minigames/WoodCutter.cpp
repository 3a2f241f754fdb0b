/*
 * Plays a particle effect while a log touches the cutter: contact callbacks filter by tag and
 * start or stop it. The same two actions are registered as operations, so they can also be run by
 * name.
 */
#include "game/minigames/WoodCutter.h"

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Contact.h"

namespace Rotamint::LiveEvent {

WoodCutter* WoodCutter::Instance() {
    return Engine::InstanceOf<WoodCutter>().Get();
}

// The first instance to wake keeps the shared slot. A later one destroys its whole object, not
// just this component, and returns before it can replace the first.
void WoodCutter::OnWake() {
    Engine::Ref<WoodCutter>& instance = Engine::InstanceOf<WoodCutter>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void WoodCutter::PlayParticle() {
    if (Engine::ParticleSystem* p = woodParticle.Get())
        p->Play();
}

void WoodCutter::StopParticle() {
    if (Engine::ParticleSystem* p = woodParticle.Get())
        p->Stop();
}

void WoodCutter::OnContactBegin(const Engine::Contact& contact) {
    if (contact.other && contact.other->Tag() == LogTag)
        PlayParticle();
}

// Contacts with other tags are ignored here too, so they cannot stop the effect a log started.
void WoodCutter::OnContactExit(const Engine::Contact& contact) {
    if (contact.other && contact.other->Tag() == LogTag)
        StopParticle();
}

void WoodCutter::Describe(Engine::Fields<WoodCutter>& f) {
    f("woodParticle", &WoodCutter::woodParticle);
}

ENGINE_REGISTER_COMPONENT(WoodCutter, "WoodCutter");
ENGINE_REGISTER_OPERATION(WoodCutter, "PlayParticle", &WoodCutter::PlayParticle);
ENGINE_REGISTER_OPERATION(WoodCutter, "StopParticle", &WoodCutter::StopParticle);

}  // namespace Rotamint::LiveEvent
