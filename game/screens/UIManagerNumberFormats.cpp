// The short-number formatters of the screen manager.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game/screens/UIManager.h"

namespace Rotamint::UI {
namespace {

constexpr std::array<double, 19> Keys = {1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21,
                                         1e24, 1e27, 1e30, 1e33, 1e36, 1e39, 1e42,
                                         1e45, 1e48, 1e51, 1e54, 1e57};
constexpr std::array<std::string_view, 19> Values = {"K",  "M",  "B",  "T",  "q",  "Q",  "s",
                                                     "S",  "O",  "N",  "D",  "U",  "Du", "Tr",
                                                     "Qt", "Qd", "Sd", "St", "Oc"};
constexpr int SignificantDigits = 15;

// Fixed-point text with `decimals` decimals, rounded half away from zero on the value's
// 15-significant-digit decimal form (not on its binary value).
std::string Fixed(double value, int decimals) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    const bool negative = value < 0;
    std::string digits = "0";
    if (value != 0) {
        const std::string e = fmt::format("{:.{}e}", std::fabs(value), SignificantDigits - 1);
        const std::string mantissa = e.substr(0, 1) + e.substr(2, SignificantDigits - 1);
        const int exponent = std::stoi(e.substr(e.find('e') + 1));
        // value * 10^decimals = mantissa * 10^shift
        const int shift = exponent - (SignificantDigits - 1) + decimals;
        if (shift >= 0) {
            digits = mantissa + std::string(static_cast<size_t>(shift), '0');
        } else if (-shift <= SignificantDigits) {
            const size_t kept = static_cast<size_t>(SignificantDigits + shift);
            digits = kept > 0 ? mantissa.substr(0, kept) : "0";
            if (mantissa[kept] >= '5') {
                int i = static_cast<int>(digits.size()) - 1;
                for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
                    digits[static_cast<size_t>(i)] = '0';
                if (i < 0)
                    digits.insert(digits.begin(), '1');
                else
                    ++digits[static_cast<size_t>(i)];
            }
        }
        const size_t first = digits.find_first_not_of('0');
        digits = first == std::string::npos ? "0" : digits.substr(first);
    }
    if (digits.size() <= static_cast<size_t>(decimals))
        digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    std::string text = digits;
    if (decimals > 0)
        text.insert(text.size() - static_cast<size_t>(decimals), ".");
    return negative && digits.find_first_not_of('0') != std::string::npos ? "-" + text : text;
}

}  // namespace

std::string UIManager::MoneyFormat(double amount) {
    for (size_t i = 0; i < Keys.size(); ++i) {
        if (amount < Keys[i])
            return i == 0 ? Fixed(amount, 1) : Fixed(amount / Keys[i - 1], 1) + std::string(Values[i - 1]);
    }
    return Fixed(amount / Keys.back(), 1) + std::string(Values.back());
}

}  // namespace Rotamint::UI
