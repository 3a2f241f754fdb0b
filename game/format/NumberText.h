#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Rotamint {

// Culture-free number text of the saved progress and the remote values: "." is the decimal
// separator whatever the machine's locale, doubles are written in the shortest form that reads
// back to the same value. Each Parse* follows one number style of the game's parsers and gives
// nothing for text that the style does not accept (or that does not fit the type).
// Stateless; any thread.
class NumberText final {
public:
    static std::string FormatDouble(double value);
    // The same text, written into `buffer` and viewed there: nothing is allocated.
    static std::string_view FormatDouble(double value, std::array<char, 64>& buffer);
    static std::string FormatInt64(int64_t value);
    // The screens' number forms, both on the value's first 15 significant digits (so 1.45,
    // stored as 1.4499999..., shows as 1.5): fixed point with halves rounded away from zero (a
    // value rounding to zero loses its sign), and the general form with an exponent from 1e15 up
    // and below 1e-4. Not numbers read "NaN", "Infinity", "-Infinity".
    static std::string FormatFixed(double value, int decimals);
    static std::string FormatGeneral(double value);

    // Integer style: surrounding white space and one leading sign.
    static std::optional<int64_t> ParseInt64(std::string_view text);
    static std::optional<int32_t> ParseInt32(std::string_view text);
    static std::optional<int16_t> ParseInt16(std::string_view text);

    // Number style: surrounding white space, a leading or trailing sign and a decimal point;
    // no exponent. The decimal value, exactly as written, truncated toward zero.
    static std::optional<int64_t> ParseDecimalTruncated(std::string_view text);
    static std::optional<int32_t> ParseDecimalTruncated32(std::string_view text);
    // The same number style read as a single-precision number.
    static std::optional<float> ParseDecimalFloat(std::string_view text);

    // Float style with thousands separators: white space, leading sign, group separators ","
    // before the decimal point, decimal point, exponent. Finite results only.
    static std::optional<double> ParseDouble(std::string_view text);

    static std::string_view Trim(std::string_view text);
};

}  // namespace Rotamint
