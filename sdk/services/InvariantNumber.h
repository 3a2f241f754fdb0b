#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KestruneSDK {

// Culture-free reading and writing of numbers and flags, the way the SDK's remote values and
// conditions were written: "." as the decimal point, "," as the thousands separator, "¤" as
// the currency sign. Each style flag allows one element, like the platform's number styles.
// Stateless; any thread.
class InvariantNumber final {
public:
    enum Style : unsigned {
        LeadingWhite = 1,
        TrailingWhite = 2,
        LeadingSign = 4,
        TrailingSign = 8,
        Parentheses = 16,
        DecimalPoint = 32,
        Thousands = 64,
        Exponent = 128,
        CurrencySymbol = 256,
        IntegerStyle = LeadingWhite | TrailingWhite | LeadingSign,
        FloatStyle = LeadingWhite | TrailingWhite | LeadingSign | DecimalPoint | Exponent,
        AnyStyle = 511,
    };

    // Whole numbers in [min, max]; nullopt when the text does not fit the style or the range.
    static std::optional<int64_t> ParseInteger(std::string_view text, int64_t min, int64_t max,
                                               unsigned style = IntegerStyle);
    static std::optional<int32_t> ParseInt32(std::string_view text);
    static std::optional<int64_t> ParseInt64(std::string_view text);
    // Correctly rounded; nullopt when the text does not fit or the value is out of range.
    // "Infinity", "-Infinity" and "NaN" (any case, white space around) are read as such.
    static std::optional<double> ParseDouble(std::string_view text, unsigned style);
    static std::optional<float> ParseFloat(std::string_view text, unsigned style);
    // "true" or "false" in any letter case, white space around allowed.
    static std::optional<bool> ParseBool(std::string_view text);

    // The general format: the shortest text that reads back to the same value, in exponent
    // form ("1E+15", "1E-05") below 1e-5 and from 1e15 on; "NaN", "Infinity", "-Infinity".
    static std::string FormatDouble(double value);
    // The shortest text of a 32-bit float as a double that prints the same ("0.1f" -> 0.1).
    static double ShortestAsDouble(float value);
};

}  // namespace KestruneSDK
