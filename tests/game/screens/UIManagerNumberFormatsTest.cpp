#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "game/screens/UIManager.h"

using Rotamint::UI::UIManager;

namespace {

struct MoneyCase {
    double amount;
    std::string_view text;
};

}  // namespace

TEST(UIManagerNumberFormats, MoneyFormatShortensWithOneDecimal) {
    const MoneyCase cases[] = {
        {0, "0.0"},
        {999, "999.0"},
        {999.96, "1000.0"},       // below 1000: no suffix, even once rounded up
        {1000, "1.0K"},
        {1500, "1.5K"},
        {1050, "1.1K"},           // half away from zero on the decimal form
        {1234567, "1.2M"},
        {999960, "1000.0K"},      // the suffix follows the unrounded amount
        {2.5e15, "2.5q"},         // case-sensitive suffixes
        {2.5e18, "2.5Q"},
        {1e57, "1.0Oc"},
        {1e60, "1000.0Oc"},       // the money cap
        {1.2345e61, "12345.0Oc"},
        {-5000, "-5000.0"},       // negatives: whole, no suffix
        {0.04, "0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaNOc"},
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(UIManager::MoneyFormat(c.amount), c.text);
    }
}
