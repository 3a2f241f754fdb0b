#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"

namespace Engine {
class SpriteRenderer;
namespace UI {
class Image;
}
}  // namespace Engine

namespace Rotamint {

namespace Managers {
class ScoreManager;
}

// The state icon of a rewarded button or board object, showing in advance which road a tap
// takes: the ticket sprite while the player holds a ticket, the ad sprite while a rewarded ad
// can be shown, and a spinning loading sprite otherwise. It decides once a second, and at once
// when ScoreManager spends a ticket (the icon registers itself there when it starts).
// Main thread only.
class LoadingReward final : public Engine::Component {
public:
    enum class Look { Ticket, Advertisement, Loading };

    static constexpr float RestAngle = 30;         // a popup's icon rests tilted
    static constexpr float SpinTime = 300;         // seconds of one long spin
    static constexpr float PollSpin = -72000;      // degrees about z, from the poll
    static constexpr float ImmediateSpin = 36000;  // degrees about z, from UpdateIconImmediately

    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;  // a board icon, or none
    Engine::Ref<Engine::UI::Image> image;                // a screen icon, or none
    Engine::Sprite rewardIcon, loadingIcon, ticketIcon;
    float waitTime = 1;  // seconds between two decisions
    bool isPopUp = false;
    bool isMultiplierParent = false;
    // A multiplier line's button, shown only while a reward can be taken.
    Engine::Ref<Engine::Object> multiplierParentButton;
    Engine::Ref<Managers::ScoreManager> scoreManager;

    // Runs the decision once now.
    void UpdateIconImmediately();
    Look CurrentLook() const { return look; }

    static void Describe(Engine::Fields<LoadingReward>& f);

protected:
    void OnEnabled() override;
    void OnStart() override;

private:
    void RestartPoll();
    Engine::Routine Poll();
    void Decide(float spinDegrees);

    Engine::RoutineHandle poll;
    Look look = Look::Loading;
    bool started = false;
};

}  // namespace Rotamint
