#include <gtest/gtest.h>

#include "engine/ui/Reach.h"

using Engine::UI::Reach;

TEST(Reach, PlainTextLeavesOutRichTextTags) {
    struct Case {
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"Cost: <rotate=60> <sprite=0> <rotate=0> 40", "Cost: 40"},
        {"<color=#FF0000>Red</color> and <b>bold</b>", "Red and bold"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},  // no tag: a '<' before a space or digit
        {"a <b and <i>c", "a <b and c"},         // a '<' whose tag never closes stays
        {"two\nlines  and\ttabs ", "two lines and tabs"},
        {"<sprite=0>", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Reach::PlainText(c.text), c.plain);
    }
}
