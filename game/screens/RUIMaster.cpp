/*
 * Opens and closes panels and popups by tween. Open starts the tween for the panel's animation
 * type and its completion runs AnimationBegin; Close does the same towards AnimationFinish, which
 * raises the end events and calls ShotDown to park the panel out of view. Panels also record
 * themselves as active and switch the fixed bars, while popups add texts and an answer callback.
 * Slide distances come from RCanvas, so a canvas must have woken before a panel is closed or
 * parked.
 */
#include "game/screens/RUIMaster.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/fx/DelayedCalls.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/RCanvas.h"
#include "game/screens/RUIFixPanel.h"
#include "game/screens/RUIPanel.h"
#include "game/screens/RUIPanelChild.h"
#include "game/screens/RUIPopupChild.h"
#include "game/screens/RUISetText.h"

namespace Rotamint::UI {
namespace {

constexpr std::string_view PopupBackground = "Panel-Background";
// The alert shrinks to half size while it fades, where the plain popup shrinks to nothing;
// ShotDown then sets both to zero.
constexpr float PopupAlertClosedScale = 0.5f;

void SetLocalY(Engine::Object& o, float y) {
    Engine::Transform& t = o.GetTransform();
    t.localPosition = {t.localPosition.x, y, t.localPosition.z};
}

void SetLocalX(Engine::Object& o, float x) {
    Engine::Transform& t = o.GetTransform();
    t.localPosition = {x, t.localPosition.y, t.localPosition.z};
}

}  // namespace

// ---- RUIMaster -------------------------------------------------------------------------------

void RUIMaster::OnWake() {
    myCanvasGroup = GetComponent<Engine::UI::CanvasGroup>();
    myRectTransform = GetComponent<Engine::UI::RectTransform>();
}

// The callback holds a Ref instead of this, so a tween that ends after the panel is destroyed does
// nothing.
std::function<void()> RUIMaster::AfterTween(bool opening) {
    Engine::Ref<RUIMaster> self = this;
    return [self, opening] {
        if (RUIMaster* panel = self.Get()) {
            if (opening)
                panel->AnimationBegin();
            else
                panel->AnimationFinish();
        }
    };
}

void RUIMaster::Open(float closeTime) {
    Engine::Object& o = GetObject();
    Engine::UI::CanvasGroup* group = myCanvasGroup.Get();
    Engine::UI::RectTransform* rect = myRectTransform.Get();
    switch (animationType) {
        case AnimationType::alpha:
            // ShotDown parks a fading panel two canvas heights away, so it has to be brought back
            // before it can fade in.
            SetLocalY(o, 0);
            if (group)
                Engine::Tweens::Fade(*group, 1, animationTime).OnComplete(AfterTween(true));
            break;
        case AnimationType::horizontal:
        case AnimationType::vertical:
            // Closing left the alpha at 0 and a slide does not fade, so the panel is made opaque
            // before it moves.
            if (group && group->alpha < 1)
                group->SetAlpha(1);
            if (rect)
                Engine::Tweens::AnchorPos(*rect, {0, 0}, animationTime)
                    .OnComplete(AfterTween(true));
            break;
        case AnimationType::popup:
        case AnimationType::popupAlert:
            // Two tweens, so the begin runs twice: once as each ends.
            Engine::Tweens::Scale(o, 1, animationTime)
                .SetEase(Engine::Ease::InOutBack)
                .OnComplete(AfterTween(true));
            if (group)
                Engine::Tweens::Fade(*group, 1, animationTime).OnComplete(AfterTween(true));
            break;
    }
    // Zero or less means no self-close. The time counts from this call, so it includes the opening
    // animation: with 3 and an animation of 0.5, the panel stands fully open for about 2.5.
    if (closeTime > 0)
        Engine::DelayedCalls::Invoke(*this, "Close", closeTime);
}

void RUIMaster::AnimationBegin() {
    onBegin.Invoke();
    // Input is accepted only from here, after onBegin has been raised, and not while the panel is
    // still moving in.
    if (Engine::UI::CanvasGroup* group = myCanvasGroup.Get())
        group->interactable = true;
}

void RUIMaster::Close() {
    Engine::Object& o = GetObject();
    Engine::UI::CanvasGroup* group = myCanvasGroup.Get();
    const Engine::Vector2 canvas = RCanvas::canvasSize();
    switch (animationType) {
        case AnimationType::alpha:
            if (group)
                Engine::Tweens::Fade(*group, 0, animationTime).OnComplete(AfterTween(false));
            break;
        case AnimationType::horizontal:
            // The horizontal type works along Y with the canvas height and the vertical type along
            // X with the width. ShotDown uses the same axes, so the two must be changed together.
            Engine::Tweens::LocalMoveY(o, canvas.y, animationTime).OnComplete(AfterTween(false));
            break;
        case AnimationType::vertical:
            Engine::Tweens::LocalMoveX(o, canvas.x, animationTime).OnComplete(AfterTween(false));
            break;
        case AnimationType::popup:
        case AnimationType::popupAlert: {
            const float scale = animationType == AnimationType::popup ? 0 : PopupAlertClosedScale;
            Engine::Tweens::Scale(o, scale, animationTime)
                .SetEase(Engine::Ease::InOutBack)
                .OnComplete(AfterTween(false));
            // With a canvas group both tweens end in AnimationFinish, which therefore runs twice
            // for one closing.
            if (group)
                Engine::Tweens::Fade(*group, 0, animationTime).OnComplete(AfterTween(false));
            break;
        }
    }
}

void RUIMaster::AnimationFinish() {
    onEnd.Invoke();
    dynamicOnEnd.Invoke();
    // Subscribers here are for one closing; clearing keeps them from running again on a popup's
    // second finish or at the next closing.
    dynamicOnEnd.Clear();
    if (Engine::UI::CanvasGroup* group = myCanvasGroup.Get()) {
        // Done for all types, because ShotDown leaves the group alone for a popup and leaves the
        // alpha alone for the slides.
        group->interactable = false;
        group->SetAlpha(0);
    }
    ShotDown();
}

// Puts the panel straight into its closed state, with no tween and no events. On a canvas 1080 by
// 1920 a horizontal panel is parked at y = 3840 and a vertical one at x = 2160, twice the distance
// Close uses.
void RUIMaster::ShotDown() {
    Engine::Object& o = GetObject();
    Engine::UI::CanvasGroup* group = myCanvasGroup.Get();
    const Engine::Vector2 canvas = RCanvas::canvasSize();
    switch (animationType) {
        case AnimationType::alpha:
            if (group) {
                group->SetAlpha(0);
                group->interactable = false;
            }
            SetLocalY(o, 2 * canvas.y);
            break;
        case AnimationType::horizontal:
            if (group)
                group->interactable = false;
            SetLocalY(o, 2 * canvas.y);
            break;
        case AnimationType::vertical:
            if (group)
                group->interactable = false;
            SetLocalX(o, 2 * canvas.x);
            break;
        case AnimationType::popup:
            o.GetTransform().localScale = Engine::Vector3::Zero();
            break;
        // Reached by popupAlert, and by a type not listed above.
        default:
            if (group) {
                group->SetAlpha(0);
                group->interactable = false;
            }
            o.GetTransform().localScale = Engine::Vector3::Zero();
    }
}

void RUIMaster::Describe(Engine::Fields<RUIMaster>& f) {
    f("Id", &RUIMaster::Id)("animationType", &RUIMaster::animationType)(
        "animationTime", &RUIMaster::animationTime)("onBegin", &RUIMaster::onBegin)(
        "onEnd", &RUIMaster::onEnd);
}

// ---- RUIPanelChild ---------------------------------------------------------------------------

void RUIPanelChild::Open(float closeTime) {
    RUIMaster::Open(closeTime);
    // Recorded as soon as opening starts, before the animation has ended.
    if (RUIPanel* registry = RUIPanel::instance())
        registry->activePanel = this;
}

void RUIPanelChild::AnimationBegin() {
    RUIMaster::AnimationBegin();
    // The fixed bars change only once the panel has arrived, matched by this panel's Id.
    RUIFixPanel::FixOpen(Id);
}

void RUIPanelChild::Describe(Engine::Fields<RUIPanelChild>& f) {
    f.Inherit<RUIMaster>();
    f("backId", &RUIPanelChild::backId);
}

// ---- RUIPopupChild ---------------------------------------------------------------------------

void RUIPopupChild::OnWake() {
    // Returned by the methods below, so that calls can be chained, as in
    // OnOpen()->SetTitle(...)->SetText(...).
    m = this;
    RUIMaster::OnWake();
    const Engine::Object* background = GetObject().FindChild(PopupBackground);
    // Without the background both text references stay empty, and SetTitle and SetText then do
    // nothing.
    if (!background)
        return;
    for (RUISetText* text : background->GetComponentsInChildren<RUISetText>()) {
        // The first text of each type wins; later ones keep their own content.
        if (text->textType == RUITextType::title && !popupTitle)
            popupTitle = text;
        else if (text->textType == RUITextType::text && !popupText)
            popupText = text;
    }
}

RUIPopupChild* RUIPopupChild::OnOpen() {
    // Zero turns the self-close off, so the popup waits for an answer or an explicit Close.
    Open(0);
    return m;
}

RUIPopupChild* RUIPopupChild::SetTitle(const std::string& title) {
    if (RUISetText* text = popupTitle.Get())
        text->SetText(title);
    return m;
}

RUIPopupChild* RUIPopupChild::SetText(const std::string& value) {
    if (RUISetText* text = popupText.Get())
        text->SetText(value);
    return m;
}

RUIPopupChild* RUIPopupChild::AddCallback(std::function<void(CallbackResult)> added) {
    if (!callback) {
        callback = std::move(added);
    } else {
        // Wraps the earlier callbacks with the new one, so they run in the order added: A, then B,
        // then C. The old callback is moved into the wrapper before the member is assigned.
        callback = [first = std::move(callback), second = std::move(added)](CallbackResult r) {
            first(r);
            second(r);
        };
    }
    return m;
}

RUIPopupChild* RUIPopupChild::AddOnEndCallback(std::function<void()> action) {
    // Lasts for one closing, since AnimationFinish clears the list after raising it.
    dynamicOnEnd.Subscribe(std::move(action));
    return m;
}

void RUIPopupChild::CallbackInvoke(CallbackResult result) {
    // An answer with nothing to tell still closes the popup.
    if (std::function<void(CallbackResult)> answer = std::move(callback))
        answer(result);
    // A moved-from std::function has no specified value, so it is emptied explicitly. This also
    // drops a callback added by the answer itself, and the next opening starts with none.
    callback = nullptr;
    Close();
}

void RUIPopupChild::Describe(Engine::Fields<RUIPopupChild>& f) {
    f.Inherit<RUIMaster>();
}

// ---- RUISetText ------------------------------------------------------------------------------

void RUISetText::OnWake() {
    // Stays empty on an object without a Text, and SetText then has no effect.
    t = GetComponent<Engine::UI::Text>();
}

void RUISetText::SetText(const std::string& value) {
    if (Engine::UI::Text* text = t.Get())
        text->text = value;
}

void RUISetText::Describe(Engine::Fields<RUISetText>& f) {
    f("textType", &RUISetText::textType);
}

ENGINE_REGISTER_COMPONENT(RUIPanelChild, "RUIPanelChild");
ENGINE_REGISTER_COMPONENT(RUIPopupChild, "RUIPopupChild");
ENGINE_REGISTER_COMPONENT(RUISetText, "RUISetText");
// The self-close of a panel opened with a close time.
ENGINE_REGISTER_OPERATION(RUIMaster, "Close", &RUIMaster::Close);

}  // namespace Rotamint::UI
