/*
 * Opened starts a routine that rewrites the countdown and waits, over and over, until Closed stops
 * it or no live event is current.
 */
#include "game/minigames/AchievementRemainedTime.h"

#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/ui/Text.h"
#include "game/minigames/LiveEventClock.h"

namespace Rotamint::UI {

void AchievementRemainedTime::Opened() {
    // Stops an earlier loop first, so opening twice leaves just one running.
    StopAllRoutines();
    StartRoutine(UpdateText());
}

void AchievementRemainedTime::Closed() {
    StopAllRoutines();
}

Engine::Routine AchievementRemainedTime::UpdateText() {
    // The event is looked up each round; once none is current the loop ends and the label keeps
    // its last text.
    while (std::optional<size_t> n = CurrentLiveEvent()) {
        if (Engine::UI::Text* text = remainedText.Get())
            text->text = "Ends in:" + LiveEventCountdown(LiveEventTimeLeft(*n));
        co_await Engine::WaitSeconds(updateTextTime);
    }
}

void AchievementRemainedTime::Describe(Engine::Fields<AchievementRemainedTime>& f) {
    f("remainedText", &AchievementRemainedTime::remainedText);
}

ENGINE_REGISTER_COMPONENT(AchievementRemainedTime, "AchievementRemainedTime");
ENGINE_REGISTER_OPERATION(AchievementRemainedTime, "Opened", &AchievementRemainedTime::Opened);
ENGINE_REGISTER_OPERATION(AchievementRemainedTime, "Closed", &AchievementRemainedTime::Closed);

}  // namespace Rotamint::UI
