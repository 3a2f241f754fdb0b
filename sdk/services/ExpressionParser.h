#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// Evaluates the backend's condition language over a player's named values: comparisons joined
// with "&&", "||" and "!", grouped with parentheses, e.g. level >= 20 && totalRewardedCount > 5.
// Tokens are converted to postfix order (shunting yard) and evaluated. It never fails toward
// its caller: whatever it cannot evaluate is false. It keeps no state between calls; the SDK
// holds one and evaluates on the main thread.
class ExpressionParser final {
public:
    // A missing value (monostate), a flag, an integer, a float, a double or a text.
    using Value = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;
    using Context = std::unordered_map<std::string, Value>;

    enum class TokenType {
        Number = 0,
        String = 1,
        Boolean = 2,
        Identifier = 3,
        Operator = 4,
        LeftParen = 5,
        RightParen = 6
    };
    struct Token {
        TokenType Type;
        std::string Value;
        bool operator==(const Token&) const = default;
    };

    static const std::map<std::string, int, std::less<>> OperatorPrecedence;

    bool EvaluateExpression(const Context& context, std::string_view expression) const;

    std::vector<Token> Tokenize(std::string_view expression) const;
    // Throws std::out_of_range when an operator has no precedence.
    std::vector<Token> ShuntingYard(const std::vector<Token>& tokens) const;
    // Throws when a name is missing, operands are short or the result is not one flag.
    bool EvaluateRPN(const Context& context, const std::vector<Token>& queue) const;
    Value ApplyOperator(std::string_view op, const Value& left, const Value& right) const;
    static bool EqualsWithTypeConversion(const Value& left, const Value& right);
    static int Compare(const Value& left, const Value& right);
    static bool IsNumeric(const Value& value);

private:
    static void AddToken(std::vector<Token>& tokens, const std::string& text);
    static bool IsOperatorChar(char c);
};
