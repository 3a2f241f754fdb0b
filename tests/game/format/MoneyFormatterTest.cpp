/*
 * Checks the two money text forms against one table, which gives the one-decimal screen text and
 * the general text of an amount side by side. One loop feeds the rows, with their suffix
 * thresholds, halves, tiny and negative amounts, through both calls. Amounts that are not finite
 * have a test of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/format/MoneyFormatter.h"

using Rotamint::MoneyFormatter;

namespace {

struct Row {
    double amount;
    const char* ui;       // one decimal
    const char* general;  // the general number form
};

// Halves round away from zero on the amount's 15-significant-digit form, so values stored just
// below a half (1.45, 0.95, 999.95) still round up; the suffix is chosen before rounding.
const Row Rows[] = {
    {0, "0.0", "0"},
    {999, "999.0", "999"},
    {1000, "1.0K", "1K"},
    {1500, "1.5K", "1.5K"},
    {1250, "1.3K", "1.25K"},
    {1450, "1.5K", "1.45K"},
    {1050, "1.1K", "1.05K"},
    {1249.9, "1.2K", "1.2499K"},
    {0.25, "0.3", "0.25"},
    {0.05, "0.1", "0.05"},
    {0.04, "0.0", "0.04"},
    {0.95, "1.0", "0.95"},
    {9.95, "10.0", "9.95"},
    {999.95, "1000.0", "999.95"},
    {999950, "1000.0K", "999.95K"},
    {1234567, "1.2M", "1.234567M"},
    {2.5e9, "2.5B", "2.5B"},
    {7.77e12, "7.8t", "7.77t"},
    {1e15, "1.0q", "1q"},
    {1e18, "1.0Q", "1Q"},
    {2.5e21, "2500.0Q", "2500Q"},
    {1e34, "10000000000000000.0Q", "1E+16Q"},
    {1.0 / 3 * 1000, "333.3", "333.333333333333"},
    {0.1 + 0.2, "0.3", "0.3"},
    {1e-5, "0.0", "1E-05"},
    {1.5e-4, "0.0", "0.00015"},
    {-1500, "-1500.0", "-1500"},
    {-0.04, "0.0", "-0.04"},
    {-0.0, "0.0", "0"},
};

}  // namespace

TEST(MoneyFormatter, ShortensWithTheLargestSuffixReachedAndRoundsHalvesAwayFromZero) {
    for (const Row& row : Rows) {
        // Names the failing row; to_string keeps six decimals, so 1e-5 still shows as 0.000010.
        SCOPED_TRACE(std::to_string(row.amount));
        EXPECT_EQ(MoneyFormatter::MoneyFormatUI(row.amount), row.ui);
        EXPECT_EQ(MoneyFormatter::MoneyFormat(row.amount), row.general);
    }
}

TEST(MoneyFormatter, NonFiniteAmountsKeepTheirNames) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(MoneyFormatter::MoneyFormatUI(nan), "NaN");
    EXPECT_EQ(MoneyFormatter::MoneyFormat(nan), "NaN");
    // Positive infinity is past the last threshold and takes its Q; negative infinity, like -1500
    // in the table, gets no suffix.
    EXPECT_EQ(MoneyFormatter::MoneyFormatUI(inf), "InfinityQ");
    EXPECT_EQ(MoneyFormatter::MoneyFormatUI(-inf), "-Infinity");
}
