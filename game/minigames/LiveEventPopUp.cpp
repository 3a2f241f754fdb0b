/*
 * One routine, held in updating, redraws the menu from the saved flags, the date master and the
 * current event. Each pass works out afresh whether the event is waiting, running or over, so
 * nothing has to be told to it between passes. StartUpdateText sets the description layout and
 * replaces the routine, and OnEnabled does this whenever the menu is switched on. Once the event
 * is over the routine ends, and a later change shows only after another start.
 */
#include "game/minigames/LiveEventPopUp.h"

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/LiveEventClock.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

namespace {

// References that are unset or whose object is gone are skipped, here and in Place, so a scene may
// leave parts out.
void Show(const Engine::Ref<Engine::Object>& object, bool value) {
    if (Engine::Object* o = object.Get())
        o->SetActive(value);
}

void Place(const Engine::Ref<Engine::Object>& object, Engine::Vector3 at) {
    if (Engine::Object* o = object.Get())
        o->GetTransform().localPosition = at;
}

bool InEventMap() {
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    return score && score->isInEvent;
}

}  // namespace

void LiveEventPopUp::OnEnabled() {
    // Switching the menu on hides the description. A caller that wants it shown must call
    // StartUpdateText after the menu is active, since a call on a hidden menu returns at once.
    StartUpdateText(false, "");
}

void LiveEventPopUp::StartUpdateText(bool isForcedToOpen, const std::string& descriptionTextValue) {
    if (!GetObject().ActiveInHierarchy())
        return;
    // The old routine must stop first, or two of them would write the same texts side by side.
    StopRoutine(updating);
    updating = {};
    Show(descriptionParent, isForcedToOpen);
    if (isForcedToOpen) {
        if (Engine::UI::Text* text = descriptionText.Get())
            text->text = descriptionTextValue;
        Place(timerTextParent, timerTextParentPositionWhenDescriptionEnabled);
        Place(iconParent, iconParentPositionWhenDescriptionEnabled);
    } else {
        // Both branches set the positions, since an earlier call may have left the other layout in
        // place.
        Place(timerTextParent, timerTextParentPositionWhenDescriptionDisabled);
        Place(iconParent, iconParentPositionWhenDescriptionDisabled);
    }
    updating = StartRoutine(UpdateText());
}

void LiveEventPopUp::SetSituation(std::string_view text, bool enabledLayout) {
    Engine::UI::Text* situation = eventSituationText.Get();
    // An unchanged text also skips position and size. This works because each text is passed with
    // one fixed layout: the two countdown captions with the enabled one, the two closing messages
    // with the disabled one. A text used with both layouts would keep the old one.
    if (!situation || situation->text == text)
        return;
    situation->text = std::string(text);
    situation->GetObject().GetTransform().localPosition =
        enabledLayout ? eventEnabledTextPos : eventDisabledTextPos;
    situation->fontSize =
        static_cast<float>(enabledLayout ? eventEnabledTextSize : eventDisabledTextSize);
}

void LiveEventPopUp::SetButton(bool interactable, bool animated) {
    if (Engine::UI::Button* b = button.Get())
        b->interactable = interactable;
    if (Engine::Animator* a = buttonAnimator.Get())
        a->SetEnabled(animated);
}

Engine::Routine LiveEventPopUp::UpdateText() {
    using K = Managers::DateMaster::Keys;
    while (true) {
        if (Engine::UI::Text* header = headerText.Get()) {
            std::string title = LiveEventTitle();
            if (header->text != title)
                header->text = std::move(title);
        }
        const bool inEvent = InEventMap();
        // Outside the event map the caption is left as it is; only Exit is ever written here.
        if (inEvent) {
            if (Engine::UI::Text* text = buttonText.Get())
                text->text = std::string(Exit);
        }
        Engine::PreferenceStore& prefs = Prefs();
        // A flag that was never saved reads as 0, so a fresh store counts as not opened and not
        // resetting.
        const bool opened = prefs.GetInt(K::IsLiveEventOpened, 0) == 1;
        const bool resetting = prefs.GetInt(K::IsLiveEventResetting, 0) == 1;
        const Managers::DateMaster* dates = Managers::DateMaster::Instance();
        const bool timeUp = dates && dates->isLiveEventTimeUp;
        std::optional<size_t> n = CurrentLiveEvent();

        // Tested before timeUp, so a time-up mark that is still set does not hide the next
        // countdown: not opened, not resetting, timeUp true and an event left gives "Starts in:".
        // A reset or the lack of an event falls through to the next branch.
        if (!opened && n && !resetting) {
            SetButton(false, false);
            SetSituation(StartsIn, true);
            Show(exitIcon, true);
            Show(timeParentGO, true);
            if (Engine::UI::Text* text = timeText.Get())
                text->text = LiveEventCountdown(LiveEventTimeToOpen(*n));
        } else if (timeUp || resetting || !n) {
            // Over: in the event map the button stays usable so that the player can leave.
            if (inEvent) {
                SetButton(true, true);
                SetSituation(TimeIsUp, false);
                Show(exitIcon, false);
            } else {
                SetButton(false, false);
                SetSituation(NoActiveEvents, false);
            }
            Show(timeParentGO, false);
            // Nothing is left to count down, so the loop ends instead of waiting.
            co_return;
        } else {
            // Reached only with an opened event, time remaining, no reset and n set, so reading *n
            // below is valid.
            SetButton(true, true);
            SetSituation(EndsIn, true);
            Show(exitIcon, true);
            Show(timeParentGO, true);
            if (Engine::UI::Text* text = timeText.Get())
                text->text = LiveEventCountdown(LiveEventTimeLeft(*n));
        }
        // The wait only paces the redraw. The time is taken anew in each pass, so a late pass
        // shows the right value and no error builds up.
        co_await Engine::WaitSeconds(updateTextWaitTime);
    }
}

void LiveEventPopUp::Describe(Engine::Fields<LiveEventPopUp>& f) {
    using P = LiveEventPopUp;
    f("button", &P::button)("buttonText", &P::buttonText)("headerText", &P::headerText)(
        "timeParentGO", &P::timeParentGO)("timeText", &P::timeText)(
        "eventSituationText", &P::eventSituationText)("eventDisabledTextPos",
                                                      &P::eventDisabledTextPos)(
        "eventEnabledTextPos", &P::eventEnabledTextPos)("eventDisabledTextSize",
                                                        &P::eventDisabledTextSize)(
        "eventEnabledTextSize", &P::eventEnabledTextSize)("buttonAnimator", &P::buttonAnimator)(
        "exitIcon", &P::exitIcon)("timerTextParent", &P::timerTextParent)(
        "descriptionText", &P::descriptionText)("descriptionParent", &P::descriptionParent)(
        "iconParent", &P::iconParent)("timerTextParentPositionWhenDescriptionEnabled",
                                      &P::timerTextParentPositionWhenDescriptionEnabled)(
        "timerTextParentPositionWhenDescriptionDisabled",
        &P::timerTextParentPositionWhenDescriptionDisabled)(
        "iconParentPositionWhenDescriptionEnabled", &P::iconParentPositionWhenDescriptionEnabled)(
        "iconParentPositionWhenDescriptionDisabled", &P::iconParentPositionWhenDescriptionDisabled)(
        "updateTextWaitTime", &P::updateTextWaitTime)("uIManager", &P::uIManager);
}

ENGINE_REGISTER_COMPONENT(LiveEventPopUp, "LiveEventPopUp");

}  // namespace Rotamint::UI
