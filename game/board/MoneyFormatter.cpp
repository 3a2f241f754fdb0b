#include "game/board/MoneyFormatter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Rotamint {

namespace {

// A finite value as its first 15 significant digits: value = 0.digits × 10^scale. Both number
// forms below start from this form and never look at the binary value again, so 1.45 (stored
// as 1.4499999…) formats as 1.5, as the game's screens always showed it.
struct Digits15 {
    bool negative = false;
    std::string digits;  // no trailing zeros; empty for zero
    int scale = 0;
};

Digits15 ToDigits15(double value) {
    Digits15 d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    char text[32];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    // "d.dddddddddddddde±XX"
    d.digits.push_back(text[0]);
    d.digits.append(text + 2, 14);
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

// Fixed-point with the given decimals, halves rounded away from zero on the 15-digit form.
// A value that rounds to zero loses its sign.
std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Digits15 d = ToDigits15(value);
    int keep = d.scale + decimals;
    if (keep < 0) {
        d.digits.clear();
    } else if (static_cast<size_t>(keep) < d.digits.size()) {
        bool up = d.digits[static_cast<size_t>(keep)] >= '5';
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

// The general form: 15 significant digits without trailing zeros, switching to an exponent
// ("1E+15", "1.5E-05") for numbers from 1e15 up or below 1e-4.
std::string FormatGeneral(double value) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Digits15 d = ToDigits15(value);
    if (d.digits.empty())
        return "0";
    std::string out;
    if (d.negative)
        out.push_back('-');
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
        out += "0.";
        out.append(static_cast<size_t>(-d.scale), '0');
        out += d.digits;
        return out;
    }
    for (int i = 0; i < d.scale; ++i)
        out.push_back(i < count ? d.digits[static_cast<size_t>(i)] : '0');
    if (count > d.scale) {
        out.push_back('.');
        out.append(d.digits, static_cast<size_t>(d.scale));
    }
    return out;
}

template <typename Format>
std::string Shorten(double amount, Format format) {
    for (auto it = MoneyFormatter::abbrevations.rbegin(); it != MoneyFormatter::abbrevations.rend();
         ++it) {
        if (amount >= it->threshold)
            return format(amount / it->threshold) + std::string(it->suffix);
    }
    return format(amount);
}

}  // namespace

std::string MoneyFormatter::MoneyFormatUI(double amount) {
    return Shorten(amount, [](double v) { return FormatFixed(v, 1); });
}

std::string MoneyFormatter::MoneyFormat(double amount) {
    return Shorten(amount, FormatGeneral);
}

}  // namespace Rotamint
