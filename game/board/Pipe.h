#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace Engine {
class Animator;
}

namespace Rotamint {

class LevelManager;
class MultiplierParent;

// The pipe of a coin line: an event of its animation throws one of the line's coins, and it
// plays half as fast again while the screen is pressed, so pressing throws more coins.
// Main thread only.
class Pipe final : public Engine::Component {
public:
    static constexpr float PressedFactor = 1.5f;

    Engine::Ref<Engine::Animator> anim;  // taken when the pipe wakes
    float startSpeed = 0;
    float _currentSpeed = 0;
    Engine::Ref<MultiplierParent> multiplierParent;  // the line above the pipe's parent
    Engine::Ref<LevelManager> levelManager;

    void OnPressScreen(bool pressed);
    // The animation event: throws one coin of the line.
    void InstantiateCoin();

    static void Describe(Engine::Fields<Pipe>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Event<bool>::Id pressSubscription = 0;
};

}  // namespace Rotamint
