// The backend's milestone conditions, evaluated over a player's values of every kind.
#include "sdk/services/ExpressionParser.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLogs();
    static const ExpressionParser parser;
    static const ExpressionParser::Context context = {
        {"level", int32_t{20}},
        {"totalRewardedCount", int64_t{5}},
        {"revenue", 2.5},
        {"ratio", 0.5f},
        {"country", std::string("TR")},
        {"isPayer", true},
        {"missing", std::monostate{}},
    };
    // The contract: whatever cannot be evaluated is false, nothing escapes.
    (void)parser.EvaluateExpression(context, FuzzSupport::Text(data, size));
    return 0;
}
