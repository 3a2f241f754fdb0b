// The short-number formatters of the screen manager.
#include <string>
#include <string_view>

#include "game/format/NumberText.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {
namespace {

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
    return Shorten(amount, [](double v) { return NumberText::FormatFixed(v, 1); });
}

std::string UIManager::MoneyNoDecimalEvenBiggerNumbers(double amount) {
    return Shorten(amount, [](double v) { return NumberText::FormatFixed(v, 0); });
}

std::string UIManager::MoneyNoDecimal(double amount) {
    return Shorten(amount, NumberText::FormatGeneral);
}

}  // namespace Rotamint::UI
