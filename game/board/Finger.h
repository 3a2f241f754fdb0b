#pragma once
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Animator;
class Material;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

// The auto-clicker's hand on a map (`LevelHelper.finger`): while the boost runs it walks in,
// taps the machine (every main gear turns as if pressed) and counts down with a number and a
// filling ring, then walks home. Its remaining time is saved on pause and on a map switch, and
// a map that starts with time left resumes the boost. Main thread only.
class Finger final : public Engine::Component {
public:
    static constexpr std::string_view TimerKey = "autoClickerTimer";
    static constexpr std::string_view ArcProperty = "_Arc1";
    static constexpr float WalkTime = 2;

    Engine::Vector3 startPos, targetPos;  // template: the hand's local rest and working spots
    Engine::Vector3 targetPosLv2;         // template: not used
    Engine::Ref<Engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    Engine::Ref<Engine::Animator> anim;                     // tapping, on only while the hand works
    Engine::Ref<Engine::Renderer> fingerTimerFillerSprite;  // the ring
    Engine::Material* fingerTimerFillerMat = nullptr;       // the ring's own material
    Engine::Ref<Engine::UI::Text> fingerTimerText;
    Engine::Ref<Engine::Object> fingerTimerParent;
    float remainedTime = 0;
    Engine::Ref<Engine::ParticleSystem> clickParticle;
    bool startCounting = false;
    float startTime = 0;   // seconds counted
    float fingerTime = 0;  // the countdown's length

    // Starts the hand for `time` seconds of tapping (after its walk in).
    void StartAnimation(float time);
    // Sends the hand home; a second call only starts the walk home again.
    void StopAnimation();
    // An event of the tapping animation.
    void PlayClickParticle();
    // The remaining time as saved: whole seconds.
    int32_t SavedSeconds() const;

    static void Describe(Engine::Fields<Finger>& f);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnAppPause(bool paused) override;

private:
    void StartRing(float time);
    void ShowNumber();
    void SetArc(float degrees);

    Engine::Tween walk;
    Engine::Tween ring;
};

}  // namespace Rotamint
