#include "engine/Time.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Engine {

namespace {

// The float as the number it reads as (its shortest decimal form), so 0.1f is a tenth of a
// second to the tick and not 0.100000001 s.
Ticks ConvertAsWritten(float seconds) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, seconds);
    *end = '\0';
    return SecondsToTicks(std::strtod(buffer, nullptr));
}

}  // namespace

Ticks SecondsToTicks(float seconds) {
    // Game code converts the same few durations many times a second, and the conversion goes
    // through text: the last answers are kept, by the float's bits, per thread.
    struct Entry {
        uint32_t bits = 0;
        bool used = false;
        Ticks ticks = 0;
    };
    thread_local std::array<Entry, 64> recent{};
    const uint32_t bits = std::bit_cast<uint32_t>(seconds);
    Entry& entry = recent[(bits ^ (bits >> 11) ^ (bits >> 23)) % recent.size()];
    if (!entry.used || entry.bits != bits)
        entry = {bits, true, ConvertAsWritten(seconds)};
    return entry.ticks;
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
