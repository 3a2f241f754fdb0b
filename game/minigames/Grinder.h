#pragma once
#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Object;
class ParticleSystem;
}  // namespace Engine

namespace Rotamint::LiveEvent {

// The grinder of the live-event map: coins that fall into it burst in the colour of the coin,
// from its particle systems in turn, shrink away and go back to the pool unpaid.
// Main thread only.
class Grinder final : public Engine::Component {
public:
    static constexpr float ParticleX = 3;
    static constexpr float ShrinkTime = 1;

    size_t lastParticleIndex = 0;
    std::vector<Engine::Ref<Engine::ParticleSystem>> particles;

    static void Describe(Engine::Fields<Grinder>& f);

protected:
    void OnContactBegin(const Engine::Contact& contact) override;

private:
    Engine::Routine Swallow(Engine::Ref<Engine::Object> coin);
};

}  // namespace Rotamint::LiveEvent
