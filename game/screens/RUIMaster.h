#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Operations.h"
#include "engine/Ref.h"

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
}  // namespace Engine::UI

namespace Rotamint::UI {

// How a panel or popup comes in and goes out.
enum class AnimationType { alpha = 0, horizontal = 1, vertical = 2, popup = 3, popupAlert = 4 };

// The base of every panel and popup of the small panel framework: an object with a canvas group
// and a rectangle that animates in by its animation type, runs the events bound to its start and
// end, and can be hidden at once. Its registry key is Id. Main thread only.
class RUIMaster : public Engine::Component {
public:
    std::string Id;
    AnimationType animationType = AnimationType::alpha;
    float animationTime = 0.5f;
    Engine::BoundEvent onBegin, onEnd;
    // Filled by code for one close, emptied after it.
    Engine::Event<> dynamicOnEnd;
    Engine::Ref<Engine::UI::CanvasGroup> myCanvasGroup;
    Engine::Ref<Engine::UI::RectTransform> myRectTransform;

    // Animates in; with a close time above 0 the panel closes itself that many seconds later.
    virtual void Open(float closeTime);
    // The open animation's end: the begin events run and the panel takes presses.
    virtual void AnimationBegin();
    virtual void Close();
    // Hidden at once, without animation.
    virtual void ShotDown();
    // The close animation's end: the end events run, then the panel is hidden.
    virtual void AnimationFinish();

    static void Describe(Engine::Fields<RUIMaster>& f);

protected:
    void OnWake() override;

private:
    // What a finished tween calls, through a handle: the panel may be gone by then.
    std::function<void()> AfterTween(bool opening);
};

}  // namespace Rotamint::UI
