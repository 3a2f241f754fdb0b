/*
 * Reads the date texts of a war as UTC date ticks and judges from the outcome text whether the war
 * is over. Parse moves a Cursor once from left to right over the date, then an optional time,
 * fraction and zone, and subtracts the zone offset at the end. Its checks give up with 0 at the
 * first mismatch, so callers cannot tell a missing text from an unreadable one, nor either from
 * the first instant of year 1.
 */
#include "social/team/WarModels.h"

#include <cctype>
#include <string_view>

namespace KestruneSocial::Team::War::Model::Response {
namespace {

// A cursor over the text; every reader fails (false) without moving on a mismatch.
struct Cursor {
    std::string_view text;
    size_t at = 0;

    bool Done() const { return at == text.size(); }
    bool Take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool TakeAny(std::string_view chars) {
        if (at < text.size() && chars.find(text[at]) != std::string_view::npos) {
            ++at;
            return true;
        }
        return false;
    }
    // Exactly `digits` decimal digits.
    bool Number(int digits, int& out) {
        // The subtraction cannot wrap, because the readers never move the position past the end.
        if (text.size() - at < static_cast<size_t>(digits))
            return false;
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text[at + i];
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
            value = value * 10 + (c - '0');
        }
        // Position and result change only after every digit has passed, so a failed read leaves
        // both as they were.
        at += digits;
        out = value;
        return true;
    }
};

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : Days[month - 1];
}

// The date ticks of the text, or 0 when it is not an ISO 8601 date-time we read.
Engine::DateTicks Parse(std::string_view text) {
    Cursor c{text};
    Engine::CivilTime civil;
    if (!c.Number(4, civil.year) || !c.Take('-') || !c.Number(2, civil.month) || !c.Take('-') ||
        !c.Number(2, civil.day)) {
        return 0;
    }
    // The month is tested before the day, as DaysInMonth relies on it.
    if (civil.year < 1 || civil.month < 1 || civil.month > 12 || civil.day < 1 ||
        civil.day > DaysInMonth(civil.year, civil.month)) {
        return 0;
    }
    Engine::DateTicks fraction = 0;
    Engine::DateTicks offset = 0;
    if (c.TakeAny("Tt ")) {
        if (!c.Number(2, civil.hour) || !c.Take(':') || !c.Number(2, civil.minute))
            return 0;
        if (c.Take(':')) {
            if (!c.Number(2, civil.second))
                return 0;
            if (c.TakeAny(".,")) {
                // Date ticks hold seven fraction digits; further ones are dropped.
                int digits = 0;
                // The first digit is worth a tenth of a second: ".25" gives 2 * 1,000,000 + 5 *
                // 100,000 = 2,500,000 ticks.
                Engine::DateTicks scale = 1'000'000;
                while (!c.Done() && std::isdigit(static_cast<unsigned char>(c.text[c.at]))) {
                    if (digits < 7) {
                        fraction += (c.text[c.at] - '0') * scale;
                        scale /= 10;
                    }
                    ++digits;
                    ++c.at;
                }
                if (digits == 0)
                    return 0;
            }
        }
        // Hour 24 and a leap second of 60 are refused.
        if (civil.hour > 23 || civil.minute > 59 || civil.second > 59)
            return 0;
        if (c.TakeAny("Zz")) {
            // UTC already.
        } else if (!c.Done()) {
            // Kept before TakeAny moves past it, for the negation below.
            const char sign = c.text[c.at];
            if (!c.TakeAny("+-"))
                return 0;
            int hours = 0, minutes = 0;
            if (!c.Number(2, hours))
                return 0;
            if (c.Take(':')) {
                if (!c.Number(2, minutes))
                    return 0;
            } else if (!c.Done() && !c.Number(2, minutes)) {
                return 0;
            }
            if (hours > 14 || minutes > 59)
                return 0;
            offset = (hours * 60 + minutes) * 60 * Engine::DateTicksPerSecond;
            if (sign == '-')
                offset = -offset;
        }
    }
    if (!c.Done())
        return 0;
    const Engine::DateTicks local = Engine::FromCivil(civil) + fraction;
    // A text ahead of UTC moves back: 12:00 at "+02:30" becomes 09:30.
    const Engine::DateTicks utc = local - offset;
    // Years 1 to 9999 only, as every date of the system.
    constexpr Engine::DateTicks MaxTicks = 3'155'378'975'999'999'999;
    // A valid local date can still leave the range through its offset, as midnight on 0001-01-01
    // at "+01:00" does.
    if (utc < 0 || utc > MaxTicks)
        return 0;
    return utc;
}

}  // namespace

Engine::DateTicks WarState::ParseUtc(const std::optional<std::string>& text) {
    return text ? Parse(*text) : 0;
}

Engine::DateTicks WarState::EndDateUtc() const {
    return ParseUtc(EndDate);
}

Engine::DateTicks WarState::StartDateUtc() const {
    return ParseUtc(Phase1StartDate);
}

bool WarState::IsFinished() const {
    return Outcome && !Outcome->empty() && *Outcome != "unfinished";
}

}  // namespace KestruneSocial::Team::War::Model::Response
