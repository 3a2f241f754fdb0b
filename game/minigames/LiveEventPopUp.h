#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Animator;
class Object;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint::UI {

class UIManager;

// The live-event menu: the current event's title, a once-a-second countdown to its opening
// or its end, the enter (or, in the event map, exit) button, and an optional description.
// The cycle refreshes it at each change. Main thread only.
class LiveEventPopUp final : public Engine::Component {
public:
    static constexpr std::string_view OpeningDescription =
        "Remember, you have ONE WEEK to complete it.\nAfter the week is up, any unfinished "
        "progress will be lost.";
    static constexpr std::string_view AlmostOverDescription =
        "The event will end in a short time and your progress will be gone. Finish missions "
        "before the event ends!";
    static constexpr std::string_view StartsIn = "Starts in:";
    static constexpr std::string_view EndsIn = "Ends in:";
    static constexpr std::string_view TimeIsUp = "Time is up. Check back later for new events.";
    static constexpr std::string_view NoActiveEvents = "There are no active events right now.";
    static constexpr std::string_view Exit = "Exit";

    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::UI::Text> buttonText, headerText;
    Engine::Ref<Engine::Object> timeParentGO;
    Engine::Ref<Engine::UI::Text> timeText, eventSituationText;
    Engine::Vector3 eventDisabledTextPos, eventEnabledTextPos;
    int32_t eventDisabledTextSize = 0, eventEnabledTextSize = 0;
    Engine::Ref<Engine::Animator> buttonAnimator;
    Engine::Ref<Engine::Object> exitIcon, timerTextParent;
    Engine::Ref<Engine::UI::Text> descriptionText;
    Engine::Ref<Engine::Object> descriptionParent, iconParent;
    Engine::Vector3 timerTextParentPositionWhenDescriptionEnabled,
        timerTextParentPositionWhenDescriptionDisabled, iconParentPositionWhenDescriptionEnabled,
        iconParentPositionWhenDescriptionDisabled;
    float updateTextWaitTime = 1;
    Engine::Ref<UIManager> uIManager;

    // Nothing while the menu is hidden; otherwise the refresh starts anew, with the
    // description shown (isForcedToOpen) or hidden.
    void StartUpdateText(bool isForcedToOpen, const std::string& descriptionTextValue);

    static void Describe(Engine::Fields<LiveEventPopUp>& f);

protected:
    void OnEnabled() override;

private:
    Engine::Routine UpdateText();
    void SetSituation(std::string_view text, bool enabledLayout);
    void SetButton(bool interactable, bool animated);
    Engine::RoutineHandle updating;
};

}  // namespace Rotamint::UI
