#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {
class Animator;
class Object;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {

// The money gift shown before a paced interstitial: a press shows the interstitial (whose
// close runs the caller's callback), credits the gift and closes after a two-second reward
// animation. Shown through the object two levels above. Main thread only.
class StageCompletedPopUp final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<Engine::UI::Text> descriptionText;
    double giveMoneyAmount = 0;
    std::function<void()> closeCallback;
    Engine::Ref<Engine::Animator> lootBoxAnimator;
    std::vector<Engine::Ref<Engine::UI::Image>> closingImagesOnPress;
    std::vector<Engine::Ref<Engine::UI::Text>> closingTextsOnPress;

    void StageCompletedPopUpOpen(std::function<void()> onClose);
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnClaimPressed();
    void RewardedComplete() { OnClaimPressed(); }

    static void Describe(Engine::Fields<StageCompletedPopUp>& f);

private:
    // Set by the first claim of an opening: the gift and the interstitial come once, however
    // often the claim is pressed while the popup closes.
    bool claimed = false;

    Engine::Object* Root() const;
    void SwitchClosing(bool on);
    Engine::Routine CloseAfterAnimation();
};

}  // namespace Rotamint
