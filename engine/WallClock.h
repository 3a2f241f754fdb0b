#pragma once
#include <cstdint>
#include <functional>

namespace Engine {

// Date-time ticks: 100 ns since 0001-01-01 00:00, the form the game saves its timestamps in.
using DateTicks = int64_t;
inline constexpr DateTicks DateTicksPerSecond = 10'000'000;
inline constexpr DateTicks DateTicksPerMillisecond = 10'000;
inline constexpr DateTicks UnixEpochDateTicks = 621'355'968'000'000'000;

// The wall clock the game reads (UTC, local and Unix milliseconds). Headless: it starts at an
// instant chosen by the harness (the system clock unless a test sets one) and moves with the
// unscaled game time of each frame, plus whatever the harness adds while the application is
// "away". Local time comes from an injectable zone; spans are always taken between UTC instants.
class WallClock final {
public:
    // Offset of local time from UTC, in date ticks, at a UTC instant.
    using Zone = std::function<DateTicks(DateTicks utc)>;

    WallClock();

    DateTicks UtcNow() const { return utcNow; }
    DateTicks LocalNow() const { return ToLocal(utcNow); }
    int64_t UnixMilliseconds() const {
        return (utcNow - UnixEpochDateTicks) / DateTicksPerMillisecond;
    }
    DateTicks ToLocal(DateTicks utc) const { return utc + zone(utc); }
    DateTicks ToUtc(DateTicks local) const;

    void SetUtcNow(DateTicks utc) { utcNow = utc; }
    void SetUnixMilliseconds(int64_t ms) {
        utcNow = UnixEpochDateTicks + ms * DateTicksPerMillisecond;
    }
    void Advance(DateTicks delta) { utcNow += delta; }
    void AdvanceSeconds(double seconds);
    void SetZone(Zone z) { zone = std::move(z); }
    void SetFixedOffsetMinutes(int minutes);

    static DateTicks SystemUtcNow();
    static Zone SystemZone();

private:
    DateTicks utcNow;
    Zone zone;
};

// Calendar helpers for date ticks (proleptic Gregorian).
struct CivilTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int millisecond = 0;
};
CivilTime ToCivil(DateTicks ticks);
DateTicks FromCivil(const CivilTime& c);

}  // namespace Engine
