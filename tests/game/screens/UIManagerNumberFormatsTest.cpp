#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#include "game/screens/UIManager.h"

using Rotamint::UI::UIManager;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct FormatCase {
    double amount;
    std::string_view oneDecimal;  // MoneyFormat
    std::string_view noDecimal;   // MoneyNoDecimalEvenBiggerNumbers
    std::string_view general;     // MoneyNoDecimal
};

}  // namespace

TEST(UIManagerNumberFormats, ShortenByTheHighestPowerOfAThousandReached) {
    const FormatCase cases[] = {
        {0, "0.0", "0", "0"},
        {-0.0, "0.0", "0", "0"},
        {0.04, "0.0", "0", "0.04"},
        {0.5, "0.5", "1", "0.5"},  // halves away from zero
        {999, "999.0", "999", "999"},
        {999.96, "1000.0", "1000", "999.96"},  // below 1000: no suffix, even once rounded up
        {1000, "1.0K", "1K", "1K"},
        {1050, "1.1K", "1K", "1.05K"},  // 1.05 rounds up on its decimal form
        {1500, "1.5K", "2K", "1.5K"},
        {2500, "2.5K", "3K", "2.5K"},
        {1234567, "1.2M", "1M", "1.234567M"},
        {999960, "1000.0K", "1000K", "999.96K"},  // the suffix follows the unrounded amount
        {999999999, "1000.0M", "1000M", "999.999999M"},
        {1.5e12, "1.5T", "2T", "1.5T"},
        {2.5e15, "2.5q", "3q", "2.5q"},  // suffixes are case-sensitive
        {2.5e18, "2.5Q", "3Q", "2.5Q"},
        {7e21, "7.0s", "7s", "7s"},
        {7e24, "7.0S", "7S", "7S"},
        {3.3e39, "3.3Du", "3Du", "3.3Du"},
        {1e57, "1.0Oc", "1Oc", "1Oc"},
        {1e60, "1000.0Oc", "1000Oc", "1000Oc"},  // the money cap
        {1.2345e61, "12345.0Oc", "12345Oc", "12345Oc"},
        {1e73, "10000000000000000.0Oc", "10000000000000000Oc", "1E+16Oc"},
        {-5000, "-5000.0", "-5000", "-5000"},  // negatives: whole, no suffix
        {-0.04, "0.0", "0", "-0.04"},          // rounded to zero loses its sign
        {1.0 / 3, "0.3", "0", "0.333333333333333"},
        {0.00001234, "0.0", "0", "1.234E-05"},
        {NaN, "NaNOc", "NaNOc", "NaNOc"},  // not below any key
        {Inf, "InfinityOc", "InfinityOc", "InfinityOc"},
        {-Inf, "-Infinity", "-Infinity", "-Infinity"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(UIManager::MoneyFormat(c.amount), c.oneDecimal);
        EXPECT_EQ(UIManager::MoneyNoDecimalEvenBiggerNumbers(c.amount), c.noDecimal);
        EXPECT_EQ(UIManager::MoneyNoDecimal(c.amount), c.general);
    }
}
