#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine {
class ParticleSystem;
}

namespace Rotamint::LiveEvent {

// The wood cutter of the live-event belt, a scene singleton: its sawdust plays while a log is
// in its trigger. Logs break themselves as they leave it. Main thread only.
class WoodCutter final : public Engine::Component {
public:
    static constexpr const char* LogTag = "WoodParentLiveEvent";

    static WoodCutter* Instance();

    Engine::Ref<Engine::ParticleSystem> woodParticle;

    void PlayParticle();
    void StopParticle();

    static void Describe(Engine::Fields<WoodCutter>& f);

protected:
    void OnWake() override;
    void OnContactBegin(const Engine::Contact& contact) override;
    void OnContactExit(const Engine::Contact& contact) override;
};

}  // namespace Rotamint::LiveEvent
