/*
 * Runs a table of strings through the HTML colour parser and compares each result, a colour or
 * nullopt, with the expected one.
 */
#include <gtest/gtest.h>

#include "engine/ColorUtility.h"

using Engine::Color;
using Engine::ColorUtility;

TEST(ColorUtility, ReadsHexFormsAndNamesAndRefusesTheRest) {
    struct Case {
        std::string_view text;
        std::optional<Color> color;
    };
    // A short form doubles each digit: the 8 of #f80 becomes 0x88 = 136, so green is 136 / 255.
    // Without alpha digits, alpha is 1.
    const Case cases[] = {
        {"#ffffff", Color(1, 1, 1, 1)},
        {"#FF000080", Color(1, 0, 0, 128 / 255.0f)},
        {"#f80", Color(1, 136 / 255.0f, 0, 1)},
        {"#0f08", Color(0, 1, 0, 136 / 255.0f)},
        {"Navy", Color(0, 0, 128 / 255.0f, 1)},
        {"white", Color(1, 1, 1, 1)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#fffff", std::nullopt},
        {"#gggggg", std::nullopt},
        {"ffffff", std::nullopt},
        {"not a colour", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text), c.color);
    }
}
