/*
 * Ties the pace of an animator to whether the screen is pressed, and passes the animation's coin
 * event on to the line above. Waking fetches the animator; starting subscribes to presses and
 * reads the animator's own speed as the base for later changes.
 */
#include "game/board/Pipe.h"

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "game/board/LevelManager.h"
#include "game/board/MultiplierParent.h"

namespace Rotamint {

void Pipe::OnWake() {
    anim = GetComponent<Engine::Animator>();
}

void Pipe::OnStart() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levelManager = levels;
        Engine::Ref<Pipe> self = this;
        // The handler captures a Ref instead of `this`, so a call that comes after the pipe is
        // gone does nothing.
        pressSubscription = levels->OnPressScreen.Subscribe([self](bool pressed) {
            if (Pipe* pipe = self.Get())
                pipe->OnPressScreen(pressed);
        });
    }
    if (const Engine::Animator* animator = anim.Get())
        startSpeed = animator->speed;
    if (const Engine::Object* parent = GetObject().Parent())
        multiplierParent = parent->GetComponentInParent<MultiplierParent>();
}

void Pipe::OnDestroyed() {
    // An id of 0 means that no subscription was made.
    if (LevelManager* levels = levelManager.Get(); levels && pressSubscription)
        levels->OnPressScreen.Unsubscribe(pressSubscription);
}

void Pipe::OnPressScreen(bool pressed) {
    // Derived from the start speed, not the current one, so presses do not pile up: 2 becomes 3
    // while pressed and 2 again on release.
    const float speed = pressed ? startSpeed * PressedFactor : startSpeed;
    if (speed == _currentSpeed)
        return;
    if (Engine::Animator* animator = anim.Get())
        animator->speed = speed;
    _currentSpeed = speed;
}

void Pipe::InstantiateCoin() {
    if (MultiplierParent* line = multiplierParent.Get())
        line->InstantiateCoin();
}

void Pipe::Describe(Engine::Fields<Pipe>& f) {
    f("anim", &Pipe::anim)
        .Optional("the animator on its own object, taken when it wakes")(
            "startSpeed", &Pipe::startSpeed)("multiplierParent", &Pipe::multiplierParent)
        .Optional("the line above it, found when it starts")("levelManager", &Pipe::levelManager)
        .Optional("found when it starts");
}

ENGINE_REGISTER_COMPONENT(Pipe, "Pipe");
ENGINE_REGISTER_OPERATION(Pipe, "InstantiateCoin", &Pipe::InstantiateCoin);

}  // namespace Rotamint
