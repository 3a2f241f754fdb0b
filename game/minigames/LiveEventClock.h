#pragma once
#include <optional>
#include <string>

#include "engine/WallClock.h"

namespace Rotamint::UI {

// What the live-event screens read of the cycle: the current event while one remains, its
// title, the time it has left and the countdown form they show it in. Main thread only.

// The current event's index while it is below the number of event maps (and its remote
// lists); none once the last event is over.
std::optional<size_t> CurrentLiveEvent();
// The current event's display title, or the last title when no event remains.
std::string LiveEventTitle();
// "6D 23H" with at least a whole day, "59M 05S" when the hours component is 0 or less, else
// "23H 59M".
std::string LiveEventCountdown(Engine::DateTicks span);
// The current event's time left: its length in minutes less the time since it opened.
Engine::DateTicks LiveEventTimeLeft(size_t event);
// The time left to the current event's opening, plus one second as the menu shows it.
Engine::DateTicks LiveEventTimeToOpen(size_t event);

}  // namespace Rotamint::UI
