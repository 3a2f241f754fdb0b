#include "engine/Time.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Engine {

Ticks SecondsToTicks(float seconds) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, seconds);
    *end = '\0';
    return SecondsToTicks(std::strtod(buffer, nullptr));
}

Ticks SecondsToTicks(double seconds) {
    if (!std::isfinite(seconds))
        return seconds > 0 ? INT64_MAX / 2 : 0;
    double t = seconds * static_cast<double>(TicksPerSecond);
    if (t >= 9.0e18)
        return INT64_MAX / 2;
    if (t <= -9.0e18)
        return INT64_MIN / 2;
    return static_cast<Ticks>(std::llround(t));
}

float Time::DeltaTime() const {
    if (inPhysicsStep)
        return FixedDeltaTime();
    return static_cast<float>(TicksToSeconds(scaledDelta));
}

}  // namespace Engine
