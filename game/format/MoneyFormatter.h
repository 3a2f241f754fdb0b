#pragma once
#include <array>
#include <string>
#include <string_view>

namespace Rotamint {

// The short money text of the stage-completed popup (1.5K, 2.3M): older than the interface
// manager's formatters and kept for that one caller. Culture-free ("." decimal point).
// Stateless; any thread.
class MoneyFormatter final {
public:
    struct Abbrevation {
        double threshold;
        std::string_view suffix;
    };
    // Sorted by threshold; an amount takes the largest one it reaches.
    static constexpr std::array<Abbrevation, 6> abbrevations{{
        {1e3, "K"},
        {1e6, "M"},
        {1e9, "B"},
        {1e12, "t"},
        {1e15, "q"},
        {1e18, "Q"},
    }};

    // The shortened amount with exactly one decimal: 999.0, 1.5K, 2500.0Q.
    static std::string MoneyFormatUI(double amount);
    // The same with the general number form (up to 15 significant digits): 999, 1.5K, 2500Q.
    static std::string MoneyFormat(double amount);

    MoneyFormatter() = delete;
};

}  // namespace Rotamint
