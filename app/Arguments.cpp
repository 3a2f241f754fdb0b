/*
 * Turns the text of command-line arguments into values a run can use, and throws UsageError where
 * a value is unusable. The two number parsers share one strict reader that takes the whole text or
 * nothing, and then apply their own range. The instant parser moves a single position through the
 * text with small helpers and reports failure as an empty optional instead of an exception.
 * Nothing here keeps state, so the checks can run in any order.
 */
#include "app/Arguments.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/Time.h"

namespace App {
namespace {

// About 31 years: the game clocks hold a few hundred years of ticks, and a run's end is the
// current time plus this.
constexpr double MaxRunSeconds = 1e9;
constexpr double MaxFrameDelta = 60;

// from_chars skips no leading space and accepts no plus sign, and the test of `end` refuses
// trailing text such as "5s". It does read "inf" and "nan", which is why isfinite is needed.
std::optional<double> Finite(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads `digits` decimal digits at `pos`, moving past them.
std::optional<int> Digits(std::string_view text, size_t& pos, size_t digits) {
    // Tested before the loop, which indexes the text without further checks.
    if (pos + digits > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Moved only on success, so a failed read leaves the position where it was.
    pos += digits;
    return value;
}

bool Take(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// `month` must be 1 to 12, since it indexes the table. 2000 and 2024 are leap years, 1900 is not.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

double ParseRunSeconds(const std::string& text) {
    std::optional<double> value = Finite(text);
    if (!value || *value < 0 || *value > MaxRunSeconds) {
        throw UsageError("--seconds must be a number of game seconds from 0 to 1e9, not '" + text +
                         "'");
    }
    return *value;
}

double ParseFrameDelta(const std::string& text) {
    std::optional<double> value = Finite(text);
    // The upper bound comes first so that a value such as 1e300 never reaches the tick conversion.
    // Comparing ticks instead of seconds refuses 0 as well as a fraction too small to make one
    // tick.
    if (!value || *value > MaxFrameDelta || Engine::SecondsToTicks(*value) < 1) {
        throw UsageError(
            "--frame-dt must be a number of seconds from one tick (1/705600000) to 60, not '" +
            text + "'");
    }
    return *value;
}

std::optional<Engine::DateTicks> ParseIsoInstant(std::string_view text) {
    size_t pos = 0;
    Engine::CivilTime c;
    auto year = Digits(text, pos, 4);
    if (!year || !Take(text, pos, '-'))
        return std::nullopt;
    auto month = Digits(text, pos, 2);
    if (!month || !Take(text, pos, '-'))
        return std::nullopt;
    auto day = Digits(text, pos, 2);
    if (!day || !(Take(text, pos, 'T') || Take(text, pos, 't') || Take(text, pos, ' ')))
        return std::nullopt;
    auto hour = Digits(text, pos, 2);
    if (!hour || !Take(text, pos, ':'))
        return std::nullopt;
    auto minute = Digits(text, pos, 2);
    if (!minute || !Take(text, pos, ':'))
        return std::nullopt;
    auto second = Digits(text, pos, 2);
    if (!second)
        return std::nullopt;
    // The month is tested before DaysInMonth uses it. 2024-02-29 passes, 2026-02-29 does not, and
    // a leap second written as 60 is refused.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) ||
        *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    Engine::DateTicks fraction = 0;
    if (Take(text, pos, '.') || Take(text, pos, ',')) {
        // Down to the clock's 100 ns; further digits cannot be told apart.
        Engine::DateTicks scale = Engine::DateTicksPerSecond;
        size_t first = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // For ".25" the scale goes to 1000000 and then 100000, giving 2000000 + 500000 =
            // 2500000 ticks. After seven digits it is 0, so more digits are read past but add
            // nothing.
            scale /= 10;
            fraction += (text[pos] - '0') * scale;
            ++pos;
        }
        // A point or comma needs at least one digit after it.
        if (pos == first)
            return std::nullopt;
    }
    int64_t offsetMinutes = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        auto oh = Digits(text, pos, 2);
        if (!oh)
            return std::nullopt;
        // The colon is optional, so the result is ignored: "+0530" equals "+05:30".
        Take(text, pos, ':');
        auto om = Digits(text, pos, 2);
        if (!om || *oh > 23 || *om > 59)
            return std::nullopt;
        offsetMinutes = sign * (*oh * 60 + *om);
    }
    // Anything left over makes the whole text invalid.
    if (pos != text.size())
        return std::nullopt;
    c.year = *year;
    c.month = *month;
    c.day = *day;
    c.hour = *hour;
    c.minute = *minute;
    c.second = *second;
    // The offset is how far local time is ahead of UTC, so it is subtracted: 10:30 at +02:00 gives
    // 120 minutes and becomes 08:30 UTC.
    return Engine::FromCivil(c) + fraction - offsetMinutes * 60 * Engine::DateTicksPerSecond;
}

void CheckSaveFolder(const std::string& folder) {
    if (folder.empty())
        throw UsageError("--save must name a folder, not ''");
}

void CheckScript(const std::string& script) {
    std::error_code ec;
    if (script.empty())
        throw UsageError("--script must name a file or -, not ''");
    // "-" stands for standard input and is not looked up on disk. With the error code a failed
    // lookup does not throw, and a path that does not exist passes this check.
    if (script != "-" && std::filesystem::is_directory(script, ec))
        throw UsageError("--script '" + script + "' is a folder, not a script file");
}

}  // namespace App
