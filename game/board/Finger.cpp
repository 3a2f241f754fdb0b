/*
 * Drives the auto-clicker's hand and its countdown. StartAnimation sets the auto-click flags and
 * walks the hand in; when the walk completes, StartRing begins the count, which OnUpdate advances
 * until it calls StopAnimation. remainedTime feeds both the number on screen and the seconds
 * written to the preferences, from which OnStart resumes a boost. StopAnimation deals with the
 * hand and its timer display, not with the flags.
 */
#include "game/board/Finger.h"

#include <cmath>
#include <string>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Material.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/MainGear.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint {
namespace {

// The arc's value, in degrees, at the end of the countdown; over 60 seconds the ring gains 6
// degrees a second.
constexpr int FullRing = 360;

void SetShown(Engine::Object* object, bool value) {
    if (object)
        object->SetActive(value);
}

}  // namespace

void Finger::OnStart() {
    // Fetched before a boost can resume below, because SetArc does nothing while the material is
    // null.
    if (Engine::Renderer* ring = fingerTimerFillerSprite.Get())
        fingerTimerFillerMat = ring->GetMaterial();
    const int32_t saved = Prefs().GetInt(TimerKey, 0);
    if (saved <= 0)
        return;
    // A boost left running by a map switch goes on for the time it had left.
    StartAnimation(static_cast<float>(saved));
    // The routine is the score manager's, but it is started on this component and gets the same
    // time as the hand.
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        StartRoutine(score->CloseAutoClicker(static_cast<float>(saved)));
}

void Finger::StartAnimation(float time) {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeVisibilityOfAutoClicker(false);
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->isAutoClicker = true;
    if (const LevelHelper* board = LevelHelper::Instance()) {
        for (const Engine::Ref<MainGear>& ref : board->mainGears) {
            if (MainGear* gear = ref.Get())
                gear->isAutoClicking = true;
        }
    }

    if (Engine::SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Get())
        renderer->SetEnabled(true);
    // An unfinished walk home would otherwise move the hand at the same time as the new walk in.
    walk.Kill();
    walk = Engine::Tweens::LocalMove(GetObject(), targetPos, WalkTime)
               .SetLink(*this)
               .OnComplete([this, time] {
                   if (Engine::Animator* tapping = anim.Get())
                       tapping->SetEnabled(true);
                   StartRing(time);
               });

    // The timer is visible during the two-second walk in, with the full time and the arc at 0; the
    // count itself waits for StartRing.
    SetShown(fingerTimerParent.Get(), true);
    remainedTime = time;
    SetArc(0);
    ShowNumber();
}

void Finger::StartRing(float time) {
    fingerTime = time;
    startCounting = true;
    ring.Kill();
    // The ring is only the picture of the countdown: OnUpdate counts the seconds separately and
    // decides when the boost ends.
    ring =
        Engine::Tweens::ValueInt(
            0, FullRing, time, [this](int degrees) { SetArc(static_cast<float>(degrees)); }, this)
            .SetEase(Engine::Ease::Linear);
}

void Finger::OnUpdate() {
    if (!startCounting)
        return;
    startTime += GetTime().DeltaTime();
    // With a fingerTime of 10 and 3.4 seconds counted, 6.6 remain and the number shows 6.
    remainedTime = fingerTime - startTime;
    ShowNumber();
    if (startTime >= fingerTime) {
        // Zeroed so that the next countdown starts from nothing. The last frame can overshoot and
        // leave remainedTime slightly negative, hence its reset too.
        startTime = 0;
        startCounting = false;
        remainedTime = 0;
        StopAnimation();
    }
}

void Finger::StopAnimation() {
    if (Engine::Animator* tapping = anim.Get())
        tapping->SetEnabled(false);
    walk.Kill();
    walk = Engine::Tweens::LocalMove(GetObject(), startPos, WalkTime)
               .SetLink(*this)
               .OnComplete([this] {
                   // Hidden on arrival rather than at once, so the walk home is seen.
                   if (Engine::SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Get())
                       renderer->SetEnabled(false);
               });
    SetShown(fingerTimerParent.Get(), false);
}

void Finger::PlayClickParticle() {
    if (Engine::ParticleSystem* particles = clickParticle.Get())
        particles->Play();
}

// Rounds down: 12.9 is saved as 12, and 0.6 as 0, which OnStart takes as no boost to resume.
int32_t Finger::SavedSeconds() const {
    return remainedTime > 0 ? static_cast<int32_t>(std::trunc(remainedTime)) : 0;
}

// The flag is ignored, so the time is saved whichever value the engine passes.
void Finger::OnAppPause(bool) {
    Prefs().SetInt(TimerKey, SavedSeconds());
}

void Finger::ShowNumber() {
    if (Engine::UI::Text* number = fingerTimerText.Get())
        number->text = std::to_string(static_cast<int64_t>(std::trunc(remainedTime)));
}

void Finger::SetArc(float degrees) {
    if (fingerTimerFillerMat)
        fingerTimerFillerMat->SetFloat(ArcProperty, degrees);
}

void Finger::Describe(Engine::Fields<Finger>& f) {
    f("startPos", &Finger::startPos)("targetPos", &Finger::targetPos)(
        "targetPosLv2", &Finger::targetPosLv2)("skinnedMeshRenderer", &Finger::skinnedMeshRenderer)(
        "anim", &Finger::anim)("fingerTimerFillerSprite", &Finger::fingerTimerFillerSprite)(
        "fingerTimerText", &Finger::fingerTimerText)(
        "fingerTimerParent", &Finger::fingerTimerParent)("remainedTime", &Finger::remainedTime)(
        "clickParticle", &Finger::clickParticle);
}

ENGINE_REGISTER_COMPONENT(Finger, "Finger");
// Registered by name so that the tapping animation's event can call it.
ENGINE_REGISTER_OPERATION(Finger, "PlayClickParticle", &Finger::PlayClickParticle);

}  // namespace Rotamint
