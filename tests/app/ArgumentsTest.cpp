#include "app/Arguments.h"

#include <gtest/gtest.h>

namespace {

// 2026-03-01T08:30:00Z in date ticks.
Engine::DateTicks March1At0830() {
    Engine::CivilTime c;
    c.year = 2026;
    c.month = 3;
    c.day = 1;
    c.hour = 8;
    c.minute = 30;
    return Engine::FromCivil(c);
}

}  // namespace

// The start instant of a replay: the offset moves it to UTC the right way, the fraction is kept
// to the clock's 100 ns, and a day the calendar lacks is refused rather than rolled over.
TEST(Arguments, IsoInstantsReadAsUtc) {
    const Engine::DateTicks base = March1At0830();
    const Engine::DateTicks hour = 3600 * Engine::DateTicksPerSecond;
    struct Case {
        const char* text;
        Engine::DateTicks expected;
    };
    const Case good[] = {
        {"2026-03-01T08:30:00Z", base},
        {"2026-03-01T08:30:00", base},
        {"2026-03-01T09:30:00+01:00", base},
        {"2026-03-01T03:00:00-0530", base},
        {"2026-03-01T08:30:00.25Z", base + Engine::DateTicksPerSecond / 4},
        {"2026-03-01T08:30:00.0000001Z", base + 1},
        {"2026-03-01T08:30:00-01:00", base + hour},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(App::ParseIsoInstant(c.text), c.expected);
    }
    for (const char* bad : {"", "yesterday", "2026-03-01", "2026-02-29T00:00:00Z",
                            "2026-13-01T00:00:00Z", "2026-03-01T24:00:00Z", "2026-03-01T08:30:00.Z",
                            "2026-03-01T08:30:00+1", "2026-03-01T08:30:00Zulu"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(App::ParseIsoInstant(bad), std::nullopt);
    }
    EXPECT_TRUE(App::ParseIsoInstant("2028-02-29T00:00:00Z")) << "a leap day";
}
