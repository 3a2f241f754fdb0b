// The short-number formatters of the screen manager.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/screens/UIManager.h"

namespace Rotamint::UI {
namespace {

constexpr int SignificantDigits = 15;

// A finite value as its first 15 significant digits, rounded on its binary value:
// value = 0.digits x 10^scale. Both number forms work on these digits alone, so a value stored
// as 1.4499999... but written 1.45 rounds as 1.45 does.
struct Digits {
    bool negative = false;
    std::string digits;  // no trailing zeros; empty for zero
    int scale = 0;
};

Digits ToDigits(double value) {
    Digits d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", SignificantDigits - 1, std::fabs(value));
    // "d.dddddddddddddde+XX"
    d.digits.push_back(text[0]);
    d.digits.append(text + 2, SignificantDigits - 1);
    d.scale = std::atoi(text + SignificantDigits + 2) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

std::string NonFinite(double value) {
    if (std::isnan(value))
        return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// Fixed point with `decimals` decimals, halves rounded away from zero on the 15-digit form.
// A value that rounds to zero loses its sign.
std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Digits d = ToDigits(value);
    const int keep = d.scale + decimals;
    if (keep < 0) {
        d.digits.clear();
    } else if (static_cast<size_t>(keep) < d.digits.size()) {
        const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
        d.digits.resize(static_cast<size_t>(keep));
        if (up) {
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

// The general form: up to 15 significant digits without trailing zeros, and an exponent
// ("1E+15", "1.5E-05") once the decimal exponent reaches 15 or falls below -4.
std::string General(double value) {
    if (!std::isfinite(value))
        return NonFinite(value);
    const Digits d = ToDigits(value);
    if (d.digits.empty())
        return "0";
    std::string out;
    if (d.negative)
        out.push_back('-');
    if (d.scale > SignificantDigits || d.scale < -3) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        const int exponent = d.scale - 1;
        char text[16];
        std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + text;
    }
    if (d.scale <= 0)
        return out + "0." + std::string(static_cast<size_t>(-d.scale), '0') + d.digits;
    const size_t whole = static_cast<size_t>(d.scale);
    out += d.digits.substr(0, whole);
    if (d.digits.size() < whole)
        out.append(whole - d.digits.size(), '0');
    if (d.digits.size() > whole)
        out += "." + d.digits.substr(whole);
    return out;
}

// The suffix is chosen from the unrounded amount, so rounding may write 1000 before it; an
// amount beyond the last key (or not a number) keeps dividing by it.
template <typename Form>
std::string Shorten(double amount, Form form) {
    for (size_t i = 0; i < UIManager::keys.size(); ++i) {
        if (amount < UIManager::keys[i]) {
            if (i == 0)
                return form(amount);
            return form(amount / UIManager::keys[i - 1]) + std::string(UIManager::values[i - 1]);
        }
    }
    return form(amount / UIManager::keys.back()) + std::string(UIManager::values.back());
}

}  // namespace

std::string UIManager::MoneyFormat(double amount) {
    return Shorten(amount, [](double v) { return Fixed(v, 1); });
}

std::string UIManager::MoneyNoDecimalEvenBiggerNumbers(double amount) {
    return Shorten(amount, [](double v) { return Fixed(v, 0); });
}

std::string UIManager::MoneyNoDecimal(double amount) {
    return Shorten(amount, General);
}

}  // namespace Rotamint::UI
