/*
 * Turns text into numbers and flags, and numbers back into text, without consulting the locale.
 * Number parsing has two stages: Scan splits the text into sign, digits, point position and
 * exponent as the style flags allow, then the caller either accumulates the digits as an integer
 * or has them rewritten as plain text for std::from_chars. For floating point, text that does not
 * scan is tried once more as the name of an infinity or NaN. A failed parse gives nullopt, and
 * nothing is kept between calls.
 */
#include "sdk/services/InvariantNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace KestruneSDK {
namespace {

// Two bytes in UTF-8, so it is matched as a string and skipped by its size, not compared as one
// char.
constexpr std::string_view Currency = "\xC2\xA4";

// Space and the range from tab to carriage return. Unlike std::isspace, this test does not change
// with the locale and accepts negative char values.
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number as read: its digits, where the decimal point stood, the written exponent.
struct Scanned {
    std::string digits;         // integer digits then fraction digits, leading zeros kept
    // "12.50" gives digits "1250" and position 2; ".5" gives "5" and 0.
    int64_t pointPosition = 0;  // count of integer digits
    int64_t exponent = 0;
    bool negative = false;
    bool hasFraction = false;
};

bool Has(unsigned style, unsigned flag) {
    return (style & flag) != 0;
}

// Reads prefix, digits, exponent and suffix with one moving index, and succeeds only if the whole
// text is used up. The sign and currency flags are shared by prefix and suffix, so each element
// may appear once in either place: "-5-" fails even when both sign styles are allowed.
std::optional<Scanned> Scan(std::string_view s, unsigned style) {
    Scanned out;
    size_t i = 0;
    const size_t n = s.size();
    bool signSeen = false, parens = false, currencySeen = false;
    auto matchCurrency = [&](size_t at) { return s.substr(at, Currency.size()) == Currency; };

    while (i < n) {
        char c = s[i];
        // After a sign, white space may still follow unless a currency sign came as well.
        if (IsWhite(c) && Has(style, InvariantNumber::LeadingWhite) &&
            (!signSeen || !currencySeen)) {
            ++i;
        } else if (!signSeen && Has(style, InvariantNumber::LeadingSign) &&
                   (c == '+' || c == '-')) {
            signSeen = true;
            out.negative = c == '-';
            ++i;
        } else if (!signSeen && Has(style, InvariantNumber::Parentheses) && c == '(') {
            // An opening parenthesis counts as the sign, so no "+" or "-" can join it.
            signSeen = parens = true;
            out.negative = true;
            ++i;
        } else if (!currencySeen && Has(style, InvariantNumber::CurrencySymbol) &&
                   matchCurrency(i)) {
            currencySeen = true;
            i += Currency.size();
        } else {
            break;
        }
    }

    bool digitsSeen = false, pointSeen = false;
    while (i < n) {
        char c = s[i];
        if (IsDigit(c)) {
            digitsSeen = true;
            out.digits.push_back(c);
            if (!pointSeen)
                ++out.pointPosition;
            ++i;
        } else if (!pointSeen && Has(style, InvariantNumber::DecimalPoint) && c == '.') {
            pointSeen = true;
            out.hasFraction = true;
            ++i;
        } else if (digitsSeen && !pointSeen && Has(style, InvariantNumber::Thousands) && c == ',') {
            // Separators are dropped without checking group sizes: "1,234" and "12,34" both give
            // the digits 1234.
            ++i;
        } else {
            break;
        }
    }
    // A lone sign or point is not a number, but one digit on either side of the point is enough.
    if (!digitsSeen)
        return std::nullopt;

    if (i < n && Has(style, InvariantNumber::Exponent) && (s[i] == 'e' || s[i] == 'E')) {
        size_t saved = i++;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            expNegative = s[i++] == '-';
        if (i < n && IsDigit(s[i])) {
            int64_t e = 0;
            while (i < n && IsDigit(s[i])) {
                // Growth stops at seven digits so that a very long exponent cannot overflow; its
                // remaining digits are still consumed.
                if (e < 1'000'000)
                    e = e * 10 + (s[i] - '0');
                ++i;
            }
            out.exponent = expNegative ? -e : e;
        } else {
            i = saved;  // not an exponent after all; what follows must still fit
        }
    }

    while (i < n) {
        char c = s[i];
        if (IsWhite(c) && Has(style, InvariantNumber::TrailingWhite)) {
            ++i;
        } else if (!signSeen && Has(style, InvariantNumber::TrailingSign) &&
                   (c == '+' || c == '-')) {
            signSeen = true;
            out.negative = c == '-';
            ++i;
        } else if (parens && c == ')') {
            parens = false;
            ++i;
        } else if (!currencySeen && Has(style, InvariantNumber::CurrencySymbol) &&
                   matchCurrency(i)) {
            currencySeen = true;
            i += Currency.size();
        } else {
            break;
        }
    }
    // Zero bytes at the very end are accepted under any style.
    while (i < n && s[i] == '\0')
        ++i;
    // Leftover characters fail the text, and so does a parenthesis left open, as in "(5".
    if (i != n || parens)
        return std::nullopt;
    return out;
}

// Strips zero bytes as well as white space, at both ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsWhite(s.front()) || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (IsWhite(s.back()) || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Takes no style: the names are accepted with white space around them whatever the flags say.
std::optional<double> Symbol(std::string_view text) {
    std::string_view t = Trim(text);
    if (EqualsIgnoreCase(t, "Infinity") || EqualsIgnoreCase(t, "+Infinity")) {
        return std::numeric_limits<double>::infinity();
    }
    if (EqualsIgnoreCase(t, "-Infinity"))
        return -std::numeric_limits<double>::infinity();
    if (EqualsIgnoreCase(t, "NaN") || EqualsIgnoreCase(t, "+NaN") || EqualsIgnoreCase(t, "-NaN")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
}

// The scanned digits as "d...dEexp" text for the standard converters.
std::string Canonical(const Scanned& s) {
    std::string text = s.negative ? "-" : "";
    text += s.digits;
    text += 'e';
    // Moves the point behind the last digit and corrects the exponent: "12.5e3" has digits "125",
    // position 2 and exponent 3, so 3 - 3 + 2 gives "125e2".
    text += std::to_string(s.exponent - static_cast<int64_t>(s.digits.size()) + s.pointPosition);
    return text;
}

// Correctly rounded; a value too small to hold reads as zero, one too large does not read.
template <typename T>
std::optional<T> Convert(const Scanned& s) {
    std::string canonical = Canonical(s);
    T value{};
    auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (ec == std::errc())
        return value;
    if (ec != std::errc::result_out_of_range)
        return std::nullopt;
    // from_chars reports too large and too small with the same code, so the power of ten of the
    // first nonzero digit tells them apart. "0.001e-400" gives 1 - 3 - 1 - 400 = -403 and reads as
    // zero; "1e400" gives 400 and fails.
    size_t first = s.digits.find_first_not_of('0');
    int64_t magnitude = s.pointPosition - static_cast<int64_t>(first) - 1 + s.exponent;
    if (magnitude < 0)
        return s.negative ? -T(0) : T(0);
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> InvariantNumber::ParseInteger(std::string_view text, int64_t min,
                                                     int64_t max, unsigned style) {
    // With these flags cleared, "1.0" and "1e3" fail even under AnyStyle, and the digits are
    // always a whole number.
    auto scanned = Scan(text, style & ~(DecimalPoint | Exponent));
    if (!scanned)
        return std::nullopt;
    // Accumulate toward the sign so that the most negative value fits.
    int64_t value = 0;
    for (char d : scanned->digits) {
        int digit = d - '0';
        if (scanned->negative) {
            // Tested before multiplying, since signed overflow is undefined. At
            // -922337203685477580 a next digit of 8 still fits and gives the minimum; a 9 moves
            // the limit to -922337203685477579 and is refused.
            if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
                return std::nullopt;
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
        }
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int32_t> InvariantNumber::ParseInt32(std::string_view text) {
    auto v = ParseInteger(text, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
    if (!v)
        return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<int64_t> InvariantNumber::ParseInt64(std::string_view text) {
    return ParseInteger(text, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max());
}

std::optional<double> InvariantNumber::ParseDouble(std::string_view text, unsigned style) {
    auto scanned = Scan(text, style);
    // Only text that does not scan is tried as a name; a scanned number that is too large stays a
    // failure and does not become infinity.
    if (!scanned)
        return Symbol(text);
    return Convert<double>(*scanned);
}

std::optional<float> InvariantNumber::ParseFloat(std::string_view text, unsigned style) {
    auto scanned = Scan(text, style);
    if (!scanned) {
        auto symbol = Symbol(text);
        if (!symbol)
            return std::nullopt;
        return static_cast<float>(*symbol);
    }
    // Converted straight from the digits, because going through double could round twice.
    return Convert<float>(*scanned);
}

std::optional<bool> InvariantNumber::ParseBool(std::string_view text) {
    std::string_view t = Trim(text);
    if (EqualsIgnoreCase(t, "true"))
        return true;
    if (EqualsIgnoreCase(t, "false"))
        return false;
    return std::nullopt;
}

std::string InvariantNumber::FormatDouble(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Zero is handled apart to keep its sign.
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    // Shortest round-trip digits in exponent form, then laid out as the general format does.
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    bool negative = sci[0] == '-';
    if (negative)
        sci.erase(0, 1);
    size_t ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    // The exponent is that of the first digit: 1234.5 is written "1.2345e+03", giving digits
    // "12345" and exponent 3.
    int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits.push_back(c);
    }
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits: 2.5e-7 becomes "2.5E-07".
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        // 0.00125 has exponent -3 and digits "125", so two zeros go between the point and the
        // digits.
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            // The shortest digits drop trailing zeros, which must come back: 1200 has digits "12"
            // and needs four places.
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    return out;
}

double InvariantNumber::ShortestAsDouble(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = 0;
    // A plain cast would expose the float's binary error, turning 0.1f into about 0.100000001;
    // reading its shortest text gives the double 0.1.
    std::from_chars(buffer, result.ptr, out);
    return out;
}

}  // namespace KestruneSDK
