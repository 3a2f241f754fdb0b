/*
 * Shortens a money amount to a number and a unit letter. Both public forms share one search
 * through the unit table and differ only in the number text they pass in.
 */
#include "game/format/MoneyFormatter.h"

#include <string>

#include "game/format/NumberText.h"

namespace Rotamint {

namespace {

template <typename Format>
std::string Shorten(double amount, Format format) {
    // Walks from the largest unit down, so the first threshold reached is the right one: 2300000
    // stops at M and becomes 2.3M. Amounts under 1000, negative ones included, reach none and keep
    // their plain form.
    for (auto it = MoneyFormatter::abbrevations.rbegin(); it != MoneyFormatter::abbrevations.rend();
         ++it) {
        if (amount >= it->threshold)
            return format(amount / it->threshold) + std::string(it->suffix);
    }
    return format(amount);
}

}  // namespace

std::string MoneyFormatter::MoneyFormatUI(double amount) {
    return Shorten(amount, [](double v) { return NumberText::FormatFixed(v, 1); });
}

std::string MoneyFormatter::MoneyFormat(double amount) {
    return Shorten(amount, NumberText::FormatGeneral);
}

}  // namespace Rotamint
