/*
 * Compares game time with a stored deadline and restarts the period from the current time, so a
 * late call skips missed periods.
 */
#include "game/screens/TazoTimer.h"

#include "engine/Runtime.h"

namespace Rotamint::UI {

bool TazoTimer::Repeat(float time) {
    const float now = static_cast<float>(Engine::Runtime::Get().GetTime().TimeSeconds());
    if (!repeatBool) {
        repeatBool = true;
        offsetTime = now + time;
        return true;
    }
    if (now >= offsetTime) {
        offsetTime = now + time;
        return true;
    }
    return false;
}

}  // namespace Rotamint::UI
