/*
 * Holds a UTC instant that moves when it is told to, derives local time through a replaceable zone
 * function, and converts ticks to and from calendar fields. The zone answers for UTC instants, so
 * going from local time back to UTC needs a search for the offset. Both calendar conversions go
 * through a day count in which years start in March.
 */
#include "engine/WallClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Engine {

WallClock::WallClock() : utcNow(SystemUtcNow()), zone(SystemZone()) {}

DateTicks WallClock::ToUtc(DateTicks local) const {
    // The offset is looked up at the local instant taken as UTC, then once more at the result,
    // which settles every instant but the hour a daylight-saving change skips or repeats.
    DateTicks guess = local - zone(local);
    // With an offset of +1 h that becomes +2 h at 01:00 UTC, local 01:30 first finds +2 h and the
    // guess 23:30 of the day before; there the offset is +1 h, which gives 00:30 UTC.
    return local - zone(guess);
}

void WallClock::AdvanceSeconds(double seconds) {
    // Rounds to the nearest tick, so 1/60 s adds 166,667 ticks.
    utcNow += static_cast<DateTicks>(std::llround(seconds * DateTicksPerSecond));
}

void WallClock::SetFixedOffsetMinutes(int minutes) {
    DateTicks offset = static_cast<DateTicks>(minutes) * 60 * DateTicksPerSecond;
    zone = [offset](DateTicks) { return offset; };
}

DateTicks WallClock::SystemUtcNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return UnixEpochDateTicks + ticks;
}

WallClock::Zone WallClock::SystemZone() {
    return [](DateTicks utc) -> DateTicks {
        std::time_t t = static_cast<std::time_t>((utc - UnixEpochDateTicks) / DateTicksPerSecond);
        std::tm local{};
        localtime_r(&t, &local);
        // tm_gmtoff counts seconds east of UTC with daylight saving included, so adding the result
        // to UTC gives local time.
        return static_cast<DateTicks>(local.tm_gmtoff) * DateTicksPerSecond;
    };
}

namespace {

// Days from 0001-01-01 to y-m-d (Howard Hinnant's civil algorithms, shifted to year 1).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last:
    // 2024-02-29 becomes day 365, counted from 0, of the year that began in March 2023.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysFrom1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
    return daysFrom1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

}  // namespace

CivilTime ToCivil(DateTicks ticks) {
    int64_t totalSeconds = ticks / DateTicksPerSecond;
    int64_t days = totalSeconds / 86400;
    int64_t rem = totalSeconds % 86400;
    // Counts days from 0000-03-01 instead. Tick 0 gives z = 306, then mp = 10, d = 1, m = 1 and,
    // with the January carry, year 1.
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    CivilTime c;
    c.year = static_cast<int>(y + (m <= 2));
    c.month = static_cast<int>(m);
    c.day = static_cast<int>(d);
    c.hour = static_cast<int>(rem / 3600);
    c.minute = static_cast<int>(rem % 3600 / 60);
    c.second = static_cast<int>(rem % 60);
    // Ticks below a millisecond are dropped here, so a round trip through FromCivil loses them.
    c.millisecond = static_cast<int>(ticks % DateTicksPerSecond / DateTicksPerMillisecond);
    return c;
}

DateTicks FromCivil(const CivilTime& c) {
    int64_t days =
        DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    int64_t seconds = days * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
    return seconds * DateTicksPerSecond +
           static_cast<int64_t>(c.millisecond) * DateTicksPerMillisecond;
}

}  // namespace Engine
