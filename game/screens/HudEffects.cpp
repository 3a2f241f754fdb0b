// The small HUD widgets without state of their own: notices, effects and tab order.
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "game/screens/FakeNextLevel.h"
#include "game/screens/LuckHint.h"
#include "game/screens/RisingLabel.h"
#include "game/screens/TabController.h"
#include "game/screens/UIFadeInOutEffect.h"
#include "game/screens/UIScaleEffect.h"

namespace Rotamint::UI {

namespace {
// Gives small HUD widgets their motion through tweens. The two notices remember their resting
// position at start and replay a rise from it on each press, one by 40 over 2 seconds and the
// other by 20 over 4. The fade and scale effects need no input: they begin at start and repeat
// without end.
constexpr float NoticeRise = 40, NoticeTime = 2;
constexpr float HintRise = 20, HintTime = 4;
}  // namespace

void FakeNextLevel::OnStart() {
    // Taken before any press has moved the notice, so repeated presses all rise from the same spot
    // instead of climbing further each time.
    if (const Engine::Object* notice = notEnoughMoney.Get())
        notEnoughMoneyPosition = notice->GetTransform().localPosition;
}

void FakeNextLevel::MoveNotEnoughMoney() {
    RiseAndHide(notEnoughMoney, notEnoughMoneyPosition, NoticeRise, NoticeTime);
}

void FakeNextLevel::OnPointerDown(const Engine::UI::PointerEvent&) {
    MoveNotEnoughMoney();
}

void FakeNextLevel::Describe(Engine::Fields<FakeNextLevel>& f) {
    f("notEnoughMoney", &FakeNextLevel::notEnoughMoney);
}

void LuckHint::OnStart() {
    if (const Engine::Object* text = floatingText.Get())
        floatingTextPosition = text->GetTransform().localPosition;
}

void LuckHint::MoveNotEnoughText() {
    RiseAndHide(floatingText, floatingTextPosition, HintRise, HintTime);
}

void LuckHint::OnPointerClick(const Engine::UI::PointerEvent&) {
    MoveNotEnoughText();
}

void LuckHint::Describe(Engine::Fields<LuckHint>& f) {
    f("floatingText", &LuckHint::floatingText);
}

void UIFadeInOutEffect::OnStart() {
    if (Engine::UI::Graphic* graphic = GetComponent<Engine::UI::Graphic>()) {
        // Yoyo runs each second loop backwards, so the graphic goes from its starting alpha to
        // fadeValeu and back, and a full cycle lasts twice fadeTime.
        Engine::Tweens::Fade(*graphic, fadeValeu, fadeTime)
            .SetEase(Engine::Ease::Linear)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
}

void UIFadeInOutEffect::Describe(Engine::Fields<UIFadeInOutEffect>& f) {
    f("fadeValeu", &UIFadeInOutEffect::fadeValeu)("fadeTime", &UIFadeInOutEffect::fadeTime);
}

void UIScaleEffect::OnStart() {
    // Down to the small scale first, then between the two.
    Engine::Ref<UIScaleEffect> self(this);
    // The first leg starts from whatever scale the object has and is kept out of the loop. The
    // endless tween then starts at minScale, so it swings between minScale and maxScale and never
    // returns to the initial scale.
    Engine::Tweens::Scale(GetObject(), minScale, scaleSpeedTime)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self] {
            // The object may be destroyed during the first leg, in which case no loop is started.
            if (UIScaleEffect* e = self.Get()) {
                Engine::Tweens::Scale(e->GetObject(), e->maxScale, e->scaleSpeedTime)
                    .SetEase(Engine::Ease::Linear)
                    .SetLoops(-1, Engine::LoopType::Yoyo);
            }
        });
}

void UIScaleEffect::Describe(Engine::Fields<UIScaleEffect>& f) {
    f("scaleSpeedTime", &UIScaleEffect::scaleSpeedTime)("maxScale", &UIScaleEffect::maxScale)(
        "minScale", &UIScaleEffect::minScale);
}

void TabController::SetTabFront(Engine::Object& tabObject) {
    // The place comes from the tabCount field, not from counting the parent's children, so the
    // field has to be kept in step with the number of tabs.
    tabObject.SetSiblingIndex(tabCount);
}

void TabController::Describe(Engine::Fields<TabController>& f) {
    f("tabCount", &TabController::tabCount);
}

ENGINE_REGISTER_COMPONENT(FakeNextLevel, "FakeNextLevel");
ENGINE_REGISTER_COMPONENT(LuckHint, "LuckHint");
ENGINE_REGISTER_COMPONENT(UIFadeInOutEffect, "UIFadeInOutEffect");
ENGINE_REGISTER_COMPONENT(UIScaleEffect, "UIScaleEffect");
ENGINE_REGISTER_COMPONENT(TabController, "TabController");

}  // namespace Rotamint::UI
