/*
 * Pins how numbers become text and how text becomes numbers. The first two tests cover the round
 * trip of doubles and its independence from the process locale. The third runs the same strings
 * through three parsers side by side, which shows where their accepted styles part, and ends with
 * the range limits of the narrower types. The last compares the two screen forms on values chosen
 * around the fifteenth digit.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <optional>

#include "game/format/NumberText.h"

using Rotamint::NumberText;

TEST(NumberText, DoublesAreWrittenShortestAndReadBack) {
    const double values[] = {4, 0, 0.1, 1234.5, 1e20, 1e60, -2.5, 1.0 / 3, DBL_MAX, 5e-324};
    const char* texts[] = {"4",     "0",     "0.1",  "1234.5",
                           "1e+20", "1e+60", "-2.5", "0.3333333333333333",
                           nullptr, nullptr};
    for (size_t i = 0; i < std::size(values); ++i) {
        std::string text = NumberText::FormatDouble(values[i]);
        // The null entries, for DBL_MAX and 5e-324, pin no spelling; only their round trip is
        // checked.
        if (texts[i]) {
            EXPECT_EQ(text, texts[i]);
        }
        // Compared exactly, without a tolerance: the text must hold enough digits to give back the
        // same double.
        EXPECT_EQ(NumberText::ParseDouble(text), values[i]) << text;
    }
}

TEST(NumberText, ParsingIsCultureFree) {
    // A locale with a decimal comma must not change what is read or written.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    std::string saved = old ? old : "C";
    // Either locale will do, as both write a decimal comma; setlocale returns null for one that is
    // not installed.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        EXPECT_EQ(NumberText::FormatDouble(2.5), "2.5");
        EXPECT_EQ(NumberText::ParseDouble("2.5"), 2.5);
        EXPECT_EQ(NumberText::ParseDecimalFloat("2.5"), 2.5f);
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which lets a failure still reach this line.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, EachStyleAcceptsWhatItsParserAccepts) {
    struct Case {
        const char* text;
        std::optional<int64_t> integer;    // integer style, 64 bits
        // Takes a fraction and a trailing sign, so "5-" is -5, but neither commas nor exponents.
        std::optional<int64_t> truncated;  // number style, truncated toward zero
        // Commas are skipped without checking for groups of three: "2,5" reads as 25, not 2.5.
        std::optional<double> real;        // float style with thousands separators
    };
    // 9223372036854775808 is one past INT64_MAX, so both integer columns are empty instead of
    // wrapping, while a double holds it exactly. 1e999 is refused and does not become infinity.
    const Case cases[] = {
        {"12", 12, 12, 12},
        {" 12 ", 12, 12, 12},
        {"+7", 7, 7, 7},
        {"-3", -3, -3, -3},
        {"2.9", std::nullopt, 2, 2.9},
        {"-2.9", std::nullopt, -2, -2.9},
        {"-0.5", std::nullopt, 0, -0.5},
        {".5", std::nullopt, 0, 0.5},
        {"5-", std::nullopt, -5, std::nullopt},
        {"1,000", std::nullopt, std::nullopt, 1000},
        {"1e3", std::nullopt, std::nullopt, 1000},
        {"2,5", std::nullopt, std::nullopt, 25},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt, std::nullopt},
        {"9223372036854775807", INT64_MAX, INT64_MAX, 9223372036854775807.0},
        {"-9223372036854775808", INT64_MIN, INT64_MIN, -9223372036854775808.0},
        {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0},
        {"1e999", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText::ParseInt64(c.text), c.integer);
        EXPECT_EQ(NumberText::ParseDecimalTruncated(c.text), c.truncated);
        EXPECT_EQ(NumberText::ParseDouble(c.text), c.real);
    }
    EXPECT_EQ(NumberText::ParseInt16("32767"), int16_t{32767});
    EXPECT_EQ(NumberText::ParseInt16("32768"), std::nullopt);
    EXPECT_EQ(NumberText::ParseInt32("-2147483649"), std::nullopt);
    // The fraction is cut before the range is checked: 2147483647.9 becomes 2147483647 and fits,
    // while 2147483648 does not.
    EXPECT_EQ(NumberText::ParseDecimalTruncated32("2147483647.9"), INT32_MAX);
    EXPECT_EQ(NumberText::ParseDecimalTruncated32("2147483648"), std::nullopt);
}

// The screen forms read the value's first 15 significant digits, correctly rounded (a tie in
// the binary value goes to the even digit), and only then apply their own rounding.
TEST(NumberText, ScreenFormsRoundOnFifteenDigits) {
    struct Case {
        double value;
        // Null where the text is not checked; 1e300 would need 301 digits before the point.
        const char* fixed1;
        const char* general;
    };
    // The sixteen-digit rows are exact ties: 1000000000000005 falls to the even digit 0, and
    // 1000000000000015 rises to the even digit 2.
    const Case cases[] = {
        {1.45, "1.5", "1.45"},
        {-1.45, "-1.5", "-1.45"},
        {0.04, "0.0", "0.04"},
        {-0.04, "0.0", "-0.04"},
        {999.95, "1000.0", "999.95"},
        {1000000000000005, "1000000000000000.0", "1E+15"},
        {1000000000000015, "1000000000000020.0", "1.00000000000002E+15"},
        {123456789012345.67, "123456789012346.0", "123456789012346"},
        {1.5e-300, "0.0", "1.5E-300"},
        {1e300, nullptr, "1E+300"},
        {0.0001, "0.0", "0.0001"},
        {0.00001234, "0.0", "1.234E-05"},
        {0, "0.0", "0"},
    };
    for (const Case& c : cases) {
        if (c.fixed1) {
            EXPECT_EQ(NumberText::FormatFixed(c.value, 1), c.fixed1) << c.value;
        }
        EXPECT_EQ(NumberText::FormatGeneral(c.value), c.general) << c.value;
    }
}
