#include <gtest/gtest.h>

#include "sdk/services/ExpressionParser.h"

namespace {

struct ConditionCase {
    const char* expression;
    bool expected;
};

const ExpressionParser::Context Player = {
    {"level", int32_t{25}},
    {"totalRewardedCount", int32_t{6}},
    {"newSession", true},
    {"ltv", 0.75f},
    {"playTime", int64_t{7200000}},
    {"ratio", 0.5},
    {"country", std::string("abc")},
    {"flagText", std::string("TRUE")},
    {"nothing", std::monostate{}},
};

const ConditionCase Cases[] = {
    {"level >= 20 && totalRewardedCount > 5", true},
    {"level >= 20 && totalRewardedCount > 6", false},
    {"newSession == true", true},
    {"!newSession", false},
    {"!newSession || level == 25", true},
    {"level == 25", true},  // integer against a number: compared as doubles
    {"ltv >= 0.5", true},   // a 32-bit float
    {"ltv == 0.75", true},
    {"playTime > 3,600,000", true},  // thousands separators in a number
    {"ratio < 1e0", true},
    {"level = 5", false},           // one "=" is no operator
    {"(level = 5) || true", true},  // ...but fails only its own part
    {"level = 5 || true", false},   // meeting another operator, it fails the whole
    {"Level > 1", false},           // names are case-sensitive
    {"level > 1 &&", false},        // an operator without its second operand
    {"(level > 5", true},           // an unclosed parenthesis
    {"level > 5)", true},           // an unmatched closing one
    {"((level > 5) && (ratio < 1))", true},
    {"True", false},  // not a flag but a missing name
    {"level > 1 && True", false},
    {"", false},  // nothing left to evaluate
    {"   ", false},
    {"country == \"abc\"", true},  // quotes are not part of the text
    {"country == \"abd\"", false},
    {"country != \"abc\"", false},
    {"country < \"abd\"", true},
    {"\"x y\" == \"x y\"", true},  // white space inside a string stays
    {"country == abc", false},     // unquoted: a missing name
    {"newSession == 1", false},    // a flag never equals a number
    {"newSession && 1", true},     // but converts for && (a number is true unless 0)
    {"flagText && true", true},    // texts "true"/"false" convert in any case
    {"country && true", false},    // other texts do not: that part is false
    {"nothing < 1", true},         // a missing value is the smaller
    {"nothing == nothing", true},
    {"level > \"10\"", true},  // different kinds: ordinal text order ("25" > "10")
    {"level > \"9\"", false},  // ... "25" < "9"
    {"5 > 3 > 0", true},       // left to right: (5 > 3) = true, true > 0 by text
    {"true && false || true", true},
    {"!!newSession", false},  // "!!" is one (unknown) operator
    {"level >> 3", false},
    {"1 2", false},  // two values left
    {"\"unclosed", false},
};

}  // namespace

TEST(ExpressionParser, EvaluatesConditionsAndFailsToFalse) {
    ExpressionParser parser;
    for (const ConditionCase& c : Cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(parser.EvaluateExpression(Player, c.expression), c.expected);
    }
}

TEST(ExpressionParser, TokenizesOperatorsStringsAndWords) {
    using T = ExpressionParser::TokenType;
    ExpressionParser parser;
    std::vector<ExpressionParser::Token> expected = {
        {T::LeftParen, "("},  {T::Identifier, "a"}, {T::Operator, "<="}, {T::Number, "1.5"},
        {T::RightParen, ")"}, {T::Operator, "&&"},  {T::Operator, "!"},  {T::Boolean, "false"},
        {T::Operator, "||"},  {T::Identifier, "b"}, {T::Operator, "=="}, {T::String, "x (y)"},
    };
    EXPECT_EQ(parser.Tokenize("(a<=1.5)&&!false || b==\"x (y)\""), expected);
}
