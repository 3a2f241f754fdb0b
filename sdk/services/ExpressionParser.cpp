/*
 * Evaluates a text condition such as `level >= 5 && !done` against a map of named values and
 * returns a bool. EvaluateExpression sends the text through Tokenize, ShuntingYard, which puts the
 * tokens into postfix order, and EvaluateRPN, which reduces them on a value stack with
 * ApplyOperator. Failures are absorbed at two levels: an operator whose operands cannot be
 * converted yields false for that operator alone, while a malformed condition or an unknown name
 * makes the whole result false.
 */
#include "sdk/services/ExpressionParser.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "sdk/services/InvariantNumber.h"

namespace {

using KestruneSDK::InvariantNumber;
using Value = ExpressionParser::Value;

// Thrown by the conversion helpers below. ApplyOperator catches it for a single operator; when the
// final value of a condition cannot be converted, EvaluateExpression does.
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The word style of a number in a condition: floating-point with thousands separators.
constexpr unsigned NumberStyle = InvariantNumber::FloatStyle | InvariantNumber::Thousands;

// Accepts just the four numeric kinds. Flags, texts and missing values throw instead of becoming 0
// or 1, so callers test IsNumeric first or expect the exception.
double ToDouble(const Value& v) {
    return std::visit(
        [](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                          std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return static_cast<double>(x);
            } else {
                throw ConversionError("not a number");
            }
        },
        v);
}

// A missing value counts as false, and a number is true unless it is zero. Text must spell "true"
// or "false" in any letter case; other text, the empty one included, throws.
bool ToBool(const Value& v) {
    if (std::holds_alternative<std::monostate>(v))
        return false;
    if (const bool* b = std::get_if<bool>(&v))
        return *b;
    if (const std::string* s = std::get_if<std::string>(&v)) {
        std::string lower;
        for (char c : *s)
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (lower == "true")
            return true;
        if (lower == "false")
            return false;
        throw ConversionError("text is not a flag");
    }
    return ToDouble(v) != 0;
}

// The value as its text, the way the platform prints it (flags as "True" and "False").
std::string ToText(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "";
            } else if constexpr (std::is_same_v<T, bool>) {
                return x ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return x;
            } else if constexpr (std::is_same_v<T, float>) {
                // Widening 0.1f directly would give 0.10000000149011612, so the float goes through
                // ShortestAsDouble before it is formatted.
                return InvariantNumber::FormatDouble(InvariantNumber::ShortestAsDouble(x));
            } else if constexpr (std::is_same_v<T, double>) {
                return InvariantNumber::FormatDouble(x);
            } else {
                // What is left here are the two integer kinds.
                return std::to_string(x);
            }
        },
        v);
}

int Sign(int c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Culture-free text order: letters compare case-insensitively first, then a lower-case letter
// sorts before its upper-case form.
int CompareTexts(const std::string& a, const std::string& b) {
    // The first pass ignores case over the shared length, so "apple" sorts before "Banana"
    // although 'B' has the smaller character code.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return Sign(x - y);
    }
    // Length decides before case does: "ab" sorts before "ABC".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Reached only when the texts differ in nothing but case. The first position that differs
    // decides, so "aB" sorts before "Ab".
    for (size_t i = 0; i < n; ++i) {
        bool lowerA = std::islower(static_cast<unsigned char>(a[i])) != 0;
        bool lowerB = std::islower(static_cast<unsigned char>(b[i])) != 0;
        if (lowerA != lowerB)
            return lowerA ? -1 : 1;
    }
    return 0;
}

int CompareDoubles(double a, double b) {
    // NaN sorts before every number and equals itself, as the platform's comparison does.
    bool nanA = a != a, nanB = b != b;
    if (nanA || nanB)
        return nanA && nanB ? 0 : (nanA ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// A higher number binds tighter: `a || b && c` groups as `a || (b && c)`, and `a < 1 == b` as `(a
// < 1) == b`. ShuntingYard looks operators up with at(), which throws for a text that is not
// listed.
const std::map<std::string, int, std::less<>> ExpressionParser::OperatorPrecedence = {
    {"||", 1}, {"&&", 2}, {"==", 3}, {"!=", 3}, {"<", 4}, {">", 4}, {"<=", 4}, {">=", 4}, {"!", 5},
};

// Tokenize uses this to split operators from words without needing spaces. The minus sign is not
// in the set, so "-5" stays in one piece and can be read as a number.
bool ExpressionParser::IsOperatorChar(char c) {
    return c == '!' || c == '&' || c == '<' || c == '=' || c == '>' || c == '|';
}

bool ExpressionParser::IsNumeric(const Value& value) {
    return std::holds_alternative<int32_t>(value) || std::holds_alternative<int64_t>(value) ||
           std::holds_alternative<float>(value) || std::holds_alternative<double>(value);
}

// Classifies a finished word, and the order of the tests matters. Only lower-case "true" and
// "false" are literals; "True" becomes an identifier and is looked up in the context. A word that
// parses as a number never reaches that lookup, so a context entry with such a name cannot be
// used.
void ExpressionParser::AddToken(std::vector<Token>& tokens, const std::string& text) {
    if (OperatorPrecedence.count(text)) {
        tokens.push_back({TokenType::Operator, text});
    } else if (text == "true" || text == "false") {
        tokens.push_back({TokenType::Boolean, text});
    } else if (InvariantNumber::ParseDouble(text, NumberStyle)) {
        tokens.push_back({TokenType::Number, text});
    } else {
        tokens.push_back({TokenType::Identifier, text});
    }
}

// Collects characters in `pending` until a space, an operator or a parenthesis ends the word.
// Inside quotes these characters lose their meaning, so `"a && b"` is a single String token. There
// is no escape for a quote: the next one closes the text.
std::vector<ExpressionParser::Token> ExpressionParser::Tokenize(std::string_view expression) const {
    std::vector<Token> tokens;
    std::string pending;
    bool inString = false;
    auto flush = [&] {
        if (!pending.empty())
            AddToken(tokens, pending);
        pending.clear();
    };
    for (size_t i = 0; i < expression.size(); ++i) {
        char c = expression[i];
        if (c == '"') {
            pending.push_back(c);
            if (inString) {
                // `pending` still holds both quotes, which are cut off here. For `""` nothing else
                // is found and the token is the empty text; the token is still added, so an empty
                // text can be compared.
                size_t first = pending.find_first_not_of('"');
                std::string value =
                    first == std::string::npos
                        ? std::string()
                        : pending.substr(first, pending.find_last_not_of('"') - first + 1);
                tokens.push_back({TokenType::String, value});
                pending.clear();
            }
            inString = !inString;
        } else if (inString) {
            pending.push_back(c);
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            flush();
        } else if (IsOperatorChar(c)) {
            flush();
            std::string op(1, c);
            // Two neighbouring operator characters are taken as one operator: `a>=5` gives ">=",
            // and `a&&!b` gives "&&" and then "!". The pair is not checked against the known
            // operators here.
            if (i + 1 < expression.size() && IsOperatorChar(expression[i + 1]))
                op.push_back(expression[++i]);
            tokens.push_back({TokenType::Operator, op});
        } else if (c == '(' || c == ')') {
            flush();
            tokens.push_back(
                {c == '(' ? TokenType::LeftParen : TokenType::RightParen, std::string(1, c)});
        } else {
            pending.push_back(c);
        }
    }
    // Ends the last word. A text whose closing quote is missing also arrives here and becomes an
    // identifier that starts with the quote.
    flush();
    return tokens;
}

// Operands go straight to the output, while operators wait on the stack until a weaker or equal
// one, a closing parenthesis or the end releases them. For `level >= 5 && !done`, "&&" (2)
// releases ">=" (4), "!" (5) stays above "&&", and the output is `level 5 >= done ! &&`.
std::vector<ExpressionParser::Token> ExpressionParser::ShuntingYard(
    const std::vector<Token>& tokens) const {
    std::vector<Token> output;
    std::vector<Token> stack;
    for (const Token& token : tokens) {
        switch (token.Type) {
            case TokenType::Number:
            case TokenType::String:
            case TokenType::Boolean:
            case TokenType::Identifier:
                output.push_back(token);
                break;
            case TokenType::Operator:
                // Both lookups happen only while an operator is on top, so an unknown operator
                // fails here only when it meets another one.
                while (!stack.empty() && stack.back().Type == TokenType::Operator &&
                       OperatorPrecedence.at(stack.back().Value) >=
                           OperatorPrecedence.at(token.Value)) {
                    // Equal precedence also releases the waiting operator, so binary operators of
                    // one level group from the left: `a == b != c` is `(a == b) != c`.
                    output.push_back(stack.back());
                    stack.pop_back();
                }
                stack.push_back(token);
                break;
            case TokenType::LeftParen:
                stack.push_back(token);
                break;
            case TokenType::RightParen:
                // Releases the operators of the group, then the matching left parenthesis is
                // discarded. An operator outside the group stays on the stack, because the
                // parenthesis stops the loop.
                while (!stack.empty() && stack.back().Type != TokenType::LeftParen) {
                    output.push_back(stack.back());
                    stack.pop_back();
                }
                if (!stack.empty())
                    stack.pop_back();
                break;
        }
    }
    // A left parenthesis that was never closed is moved out here as well; EvaluateRPN passes over
    // it.
    while (!stack.empty()) {
        output.push_back(stack.back());
        stack.pop_back();
    }
    return output;
}

ExpressionParser::Value ExpressionParser::ApplyOperator(std::string_view op, const Value& left,
                                                        const Value& right) const {
    // A failed conversion gives false whichever operator was asked for, so "!" on a text that is
    // no flag is false too. "&&" and "||" convert the right side only when the left one has not
    // settled the result, so a right side that cannot be converted does no harm after a true left
    // side of "||". An operator that matches none of the tests also ends in false.
    try {
        if (op == "!")
            return !ToBool(right);
        if (op == "&&")
            return ToBool(left) && ToBool(right);
        if (op == "||")
            return ToBool(left) || ToBool(right);
        if (op == "==")
            return EqualsWithTypeConversion(left, right);
        if (op == "!=")
            return !EqualsWithTypeConversion(left, right);
        if (op == ">")
            return Compare(left, right) > 0;
        if (op == ">=")
            return Compare(left, right) >= 0;
        if (op == "<")
            return Compare(left, right) < 0;
        if (op == "<=")
            return Compare(left, right) <= 0;
    } catch (const std::exception&) {
    }
    return false;
}

// Only numbers are converted: an int32_t 5 equals a double 5.0, but the text "5" does not equal
// the number 5.
bool ExpressionParser::EqualsWithTypeConversion(const Value& left, const Value& right) {
    if (IsNumeric(left) && IsNumeric(right)) {
        // Equal when closer than the smallest positive double: exactly equal, and never for
        // infinities or NaN, whose difference is not a number.
        return std::abs(ToDouble(left) - ToDouble(right)) <
               std::numeric_limits<double>::denorm_min();
    }
    // The numeric kinds were handled above, so a differing index here means really different
    // kinds. Two missing values share a kind and are equal.
    if (left.index() != right.index())
        return false;
    return left == right;
}

// Returns -1, 0 or 1. A missing value sorts before a present one and equals another missing one,
// so `a < 5` is true when the context maps `a` to a missing value. A name that is absent from the
// context never gets this far, since EvaluateRPN throws for it.
int ExpressionParser::Compare(const Value& left, const Value& right) {
    bool missingLeft = std::holds_alternative<std::monostate>(left);
    bool missingRight = std::holds_alternative<std::monostate>(right);
    if (missingLeft || missingRight)
        return missingLeft == missingRight ? 0 : (missingLeft ? -1 : 1);
    if (IsNumeric(left) && IsNumeric(right))
        return CompareDoubles(ToDouble(left), ToDouble(right));
    if (left.index() == right.index()) {
        if (const std::string* a = std::get_if<std::string>(&left)) {
            return CompareTexts(*a, std::get<std::string>(right));
        }
        if (const bool* a = std::get_if<bool>(&left)) {
            bool b = std::get<bool>(right);
            // False sorts before true.
            return *a == b ? 0 : (*a ? 1 : -1);
        }
    }
    // Different kinds: the ordinal order of their texts.
    return Sign(ToText(left).compare(ToText(right)));
}

// Operands are pushed and each operator replaces its operands with its result, so a well-formed
// condition leaves exactly one value. For `level 5 >=` with level 7, the stack goes from 7, 5 to
// true.
bool ExpressionParser::EvaluateRPN(const Context& context, const std::vector<Token>& queue) const {
    std::vector<Value> stack;
    for (const Token& token : queue) {
        switch (token.Type) {
            case TokenType::Number:
                // value() cannot fail for a token from Tokenize, because AddToken marks a word as
                // a number only after the same parse with the same style succeeded.
                stack.emplace_back(InvariantNumber::ParseDouble(token.Value, NumberStyle).value());
                break;
            case TokenType::String:
                stack.emplace_back(token.Value);
                break;
            case TokenType::Boolean:
                stack.emplace_back(token.Value == "true");
                break;
            case TokenType::Identifier: {
                auto it = context.find(token.Value);
                if (it == context.end())
                    throw std::out_of_range("unknown name " + token.Value);
                stack.push_back(it->second);
                break;
            }
            case TokenType::Operator:
                if (token.Value == "!") {
                    if (stack.empty())
                        throw std::out_of_range("! needs an operand");
                    Value operand = std::move(stack.back());
                    stack.pop_back();
                    // "!" has one operand, passed on the right; the left side is a placeholder
                    // that ApplyOperator does not read for this operator.
                    stack.push_back(ApplyOperator("!", std::monostate{}, operand));
                } else {
                    if (stack.size() < 2)
                        throw std::out_of_range(token.Value + " needs two operands");
                    // The right operand was pushed last and comes off first. Swapping the two pops
                    // would turn `level < 5` into `5 < level`.
                    Value right = std::move(stack.back());
                    stack.pop_back();
                    Value left = std::move(stack.back());
                    stack.pop_back();
                    stack.push_back(ApplyOperator(token.Value, left, right));
                }
                break;
            case TokenType::LeftParen:
            case TokenType::RightParen:
                break;
        }
    }
    // An empty condition leaves no value and `a b` leaves two; both throw, and EvaluateExpression
    // returns false.
    if (stack.size() != 1)
        throw std::out_of_range("the condition does not reduce to one value");
    // The remaining value need not be a flag: a condition that is just `5` is true.
    return ToBool(stack.front());
}

bool ExpressionParser::EvaluateExpression(const Context& context,
                                          std::string_view expression) const {
    try {
        // All three stages run inside the try, so their standard exceptions never reach the
        // caller. A false result can therefore mean either an unmet condition or one that could
        // not be evaluated.
        return EvaluateRPN(context, ShuntingYard(Tokenize(expression)));
    } catch (const std::exception&) {
        return false;
    }
}
