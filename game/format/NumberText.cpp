/*
 * Converts numbers to and from text without consulting the locale. Parsing trims white space
 * first, then checks the syntax by hand; the integer and truncating readers accumulate digits in
 * unsigned 64-bit arithmetic, while the floating-point readers rebuild a plain text for
 * std::from_chars. The narrower integer readers call the 64-bit ones and then check the range. The
 * two screen forms share one decimal breakdown of the value and lay out its digits as characters,
 * whereas FormatDouble writes the value directly. Nothing is kept between calls.
 */
#include "game/format/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace Rotamint {
namespace {

// Space and the ASCII range tab to carriage return, compared directly so that the C locale has no
// say, as it would with isspace.
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits of an integer part into a magnitude, refusing anything beyond `limit`.
std::optional<uint64_t> Magnitude(std::string_view digits, uint64_t limit) {
    uint64_t value = 0;
    for (char c : digits) {
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, because value * 10 + d could wrap. With the full 64-bit limit,
        // 1844674407370955161 may still take a 5 (giving 18446744073709551615), but a 6 is
        // refused. Callers pass digits only; c - '0' is not checked here.
        if (value > (limit - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

// Puts the sign back on a magnitude. The negative side reaches one further than the positive:
// 9223372036854775808 fits only with a minus, and is returned as the minimum directly because its
// positive counterpart does not exist in int64_t and could not be negated.
std::optional<int64_t> Signed(uint64_t magnitude, bool negative) {
    constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        if (magnitude > maxPositive + 1)
            return std::nullopt;
        return magnitude == maxPositive + 1 ? std::numeric_limits<int64_t>::min()
                                            : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > maxPositive)
        return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

// The two views point into the text given to SplitDecimal, so that text must outlive them. Either
// may be empty, but not both: ".5" has no integer part and "5." no fraction.
struct DecimalParts {
    bool negative = false;
    std::string_view integer;
    std::string_view fraction;
};

// Number style: [ws][sign]digits[.digits][sign][ws], with at least one digit.
std::optional<DecimalParts> SplitDecimal(std::string_view text) {
    std::string_view s = NumberText::Trim(text);
    DecimalParts parts;
    bool signed_ = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        parts.negative = s.front() == '-';
        signed_ = true;
        s.remove_prefix(1);
    }
    // A trailing sign counts only when no leading one was taken: "5-" is minus five, "-5-" is
    // refused.
    if (!s.empty() && (s.back() == '+' || s.back() == '-')) {
        if (signed_)
            return std::nullopt;
        parts.negative = s.back() == '-';
        s.remove_suffix(1);
    }
    size_t i = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    parts.integer = s.substr(0, i);
    if (i < s.size() && s[i] == '.') {
        size_t start = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        parts.fraction = s.substr(start, i - start);
    }
    // Leftover characters refuse the whole text, so an exponent ("1e5"), a group separator or a
    // space before a trailing sign ("5 -") gives nothing.
    if (i != s.size() || (parts.integer.empty() && parts.fraction.empty()))
        return std::nullopt;
    return parts;
}

// A finite value as its first 15 significant digits: value = 0.digits × 10^scale. Both number
// forms below start from this form and never look at the binary value again, so 1.45 (stored
// as 1.4499999…) formats as 1.5, as the game's screens always showed it.
struct Digits15 {
    bool negative = false;
    std::string digits;  // no trailing zeros; empty for zero
    int scale = 0;
};

// Needs a finite value; both callers turn the others away first. 1234.5 prints as
// 1.23450000000000e+03 and becomes digits "12345" with scale 4, that is 0.12345 × 10^4. Zero
// returns early with empty digits but keeps its sign bit, which the callers have to ignore.
Digits15 ToDigits15(double value) {
    Digits15 d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    // The same correctly rounded digits as printf's "%.14e", several times cheaper: the money
    // texts of the board are written many times a second.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text - 1, std::fabs(value),
                                                   std::chars_format::scientific, 14);
    *end.ptr = '\0';
    // "d.dddddddddddddde±XX"
    d.digits.push_back(text[0]);
    d.digits.append(text + 2, 14);
    // The offsets hold because the layout is fixed: one digit, the point, 14 digits, then 'e' at
    // index 16 and the exponent's sign at 17. One is added because the point moves in front of the
    // first digit. atoi needs the terminator written above, which to_chars does not supply.
    d.scale = std::atoi(text + 17) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

std::string NonFinite(double value) {
    if (std::isnan(value))
        return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string_view NumberText::Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string NumberText::FormatDouble(double value) {
    std::array<char, 64> buffer;
    return std::string(FormatDouble(value, buffer));
}

// The error code needs no check: the shortest form of a double takes at most 24 characters. The
// view is valid only as long as the caller's buffer is left alone.
std::string_view NumberText::FormatDouble(double value, std::array<char, 64>& buffer) {
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
}

std::string NumberText::FormatInt64(int64_t value) {
    return std::to_string(value);
}

std::optional<int64_t> NumberText::ParseInt64(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    // Checked before Magnitude, which would turn other characters into wrong digits. A second sign
    // or a space after the sign ends here too.
    for (char c : s) {
        if (!IsDigit(c))
            return std::nullopt;
    }
    auto magnitude = Magnitude(s, std::numeric_limits<uint64_t>::max());
    if (!magnitude)
        return std::nullopt;
    return Signed(*magnitude, negative);
}

std::optional<int32_t> NumberText::ParseInt32(std::string_view text) {
    auto v = ParseInt64(text);
    // The range is tested on the 64-bit value, so "2147483648" gives nothing instead of wrapping
    // to a negative number.
    if (!v || *v < std::numeric_limits<int32_t>::min() ||
        *v > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*v);
}

std::optional<int16_t> NumberText::ParseInt16(std::string_view text) {
    auto v = ParseInt64(text);
    if (!v || *v < std::numeric_limits<int16_t>::min() ||
        *v > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(*v);
}

std::optional<int64_t> NumberText::ParseDecimalTruncated(std::string_view text) {
    auto parts = SplitDecimal(text);
    if (!parts)
        return std::nullopt;
    // Only the integer part is converted, with no floating point, so large values stay exact:
    // "-2.9" gives -2 and "9007199254740993.5" gives 9007199254740993. An empty integer part
    // counts as 0.
    auto magnitude = Magnitude(parts->integer, std::numeric_limits<uint64_t>::max());
    if (!magnitude)
        return std::nullopt;
    if (*magnitude == 0)
        return 0;  // -0.5 truncates to 0, not to a negative zero
    return Signed(*magnitude, parts->negative);
}

std::optional<int32_t> NumberText::ParseDecimalTruncated32(std::string_view text) {
    auto v = ParseDecimalTruncated(text);
    if (!v || *v < std::numeric_limits<int32_t>::min() ||
        *v > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*v);
}

std::optional<float> NumberText::ParseDecimalFloat(std::string_view text) {
    auto parts = SplitDecimal(text);
    if (!parts)
        return std::nullopt;
    // Rebuilt because std::from_chars takes neither a plus sign nor a trailing sign: "5-" becomes
    // "-5" and "+.5" becomes "0.5".
    std::string plain;
    plain.reserve(parts->integer.size() + parts->fraction.size() + 3);
    if (parts->negative)
        plain += '-';
    plain += parts->integer.empty() ? std::string_view("0") : parts->integer;
    if (!parts->fraction.empty()) {
        plain += '.';
        plain += parts->fraction;
    }
    double value = 0;
    auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size())
        return std::nullopt;
    float f = static_cast<float>(value);
    // A number can fit a double and still be too large for a float; the narrowing then yields
    // infinity, which is refused.
    if (!std::isfinite(f))
        return std::nullopt;
    return f;
}

std::optional<double> NumberText::ParseDouble(std::string_view text) {
    std::string_view s = Trim(text);
    std::string plain;
    plain.reserve(s.size());
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            plain += '-';
        ++i;
    }
    bool digits = false;
    // Group separators are only allowed among the digits of the integer part.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && digits))) {
        if (s[i] != ',') {
            plain += s[i];
            digits = true;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        plain += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            plain += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            plain += s[i++];
        size_t start = i;
        while (i < s.size() && IsDigit(s[i]))
            plain += s[i++];
        // An exponent mark must be followed by at least one digit: "1e" and "1e+" are refused.
        if (i == start)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    if (plain.front() == '.' || (plain.front() == '-' && plain.size() > 1 && plain[1] == '.')) {
        // Rebuilt rather than inserted into: GCC 12 misreads the insert as an overlapping copy.
        const bool negative = plain.front() == '-';
        plain = (negative ? "-0" : "0") + plain.substr(negative ? 1 : 0);
    }
    double value = 0;
    auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Fixed-point with the given decimals, halves rounded away from zero on the 15-digit form.
// A value that rounds to zero loses its sign.
std::string NumberText::FormatFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Digits15 d = ToDigits15(value);
    // The number of significant digits that survive. 1.45 with one decimal has digits "145" and
    // scale 1, so two stay and the third, a 5, rounds them up to "15". A negative count means the
    // value is below a tenth of the last shown place and becomes zero; at exactly 0 the first
    // digit still decides, so 0.05 shows as 0.1.
    int keep = d.scale + decimals;
    if (keep < 0) {
        d.digits.clear();
    } else if (static_cast<size_t>(keep) < d.digits.size()) {
        bool up = d.digits[static_cast<size_t>(keep)] >= '5';
        d.digits.resize(static_cast<size_t>(keep));
        if (up) {
            // Carries through the nines. 9.96 with one decimal keeps "99", which turns to "00"; a
            // 1 then goes in front and the scale grows to 2, giving 10.0.
            int i = keep - 1;
            while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
                d.digits[static_cast<size_t>(i--)] = '0';
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.scale;
            } else {
                ++d.digits[static_cast<size_t>(i)];
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Positions outside the stored digits read as '0'. Negative ones are the zeros between the
    // point and the first digit (0.05 has scale -1), those past the end are the stripped trailing
    // zeros.
    auto digitAt = [&](int index) {
        return index >= 0 && static_cast<size_t>(index) < d.digits.size()
                   ? d.digits[static_cast<size_t>(index)]
                   : '0';
    };
    std::string out;
    if (d.negative && !d.digits.empty())
        out.push_back('-');
    if (d.scale <= 0)
        out.push_back('0');
    for (int i = 0; i < d.scale; ++i)
        out.push_back(digitAt(i));
    if (decimals > 0) {
        out.push_back('.');
        for (int k = 0; k < decimals; ++k)
            out.push_back(digitAt(d.scale + k));
    }
    return out;
}

// The general form: 15 significant digits without trailing zeros, switching to an exponent
// ("1E+15", "1.5E-05") for numbers from 1e15 up or below 1e-4.
std::string NumberText::FormatGeneral(double value) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Digits15 d = ToDigits15(value);
    if (d.digits.empty())
        return "0";
    std::string out;
    if (d.negative)
        out.push_back('-');
    // Decided on the rounded digits, so 999999999999999.9, which rounds up to 1e15, already prints
    // as "1E+15". At the lower end 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4
    // and prints as "1E-05".
    if (d.scale > 15 || d.scale < -3) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        int exponent = d.scale - 1;
        char text[16];
        std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += text;
        return out;
    }
    const int count = static_cast<int>(d.digits.size());
    if (d.scale <= 0) {
        // The negated scale is the number of zeros after the point: 0.0015 is "15" with scale -2,
        // so two zeros come first.
        out += "0.";
        out.append(static_cast<size_t>(-d.scale), '0');
        out += d.digits;
        return out;
    }
    // Pads the integer part when the digits run out: 2500 is stored as "25" with scale 4. Digits
    // beyond the scale become the fraction, so 12.5 ("125", scale 2) splits after the 12.
    for (int i = 0; i < d.scale; ++i)
        out.push_back(i < count ? d.digits[static_cast<size_t>(i)] : '0');
    if (count > d.scale) {
        out.push_back('.');
        out.append(d.digits, static_cast<size_t>(d.scale));
    }
    return out;
}

}  // namespace Rotamint
