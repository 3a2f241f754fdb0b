// The backend's answers the SDK reads: the open response (with its ad configuration), the
// offer screens and social buttons, and the milestone rules, whose conditions it evaluates.
// The first byte picks the reader, the rest is the answer's body.
#include <nlohmann/json.hpp>

#include "sdk/ads/PostbidResolvedChain.h"
#include "sdk/services/ExpressionParser.h"
#include "sdk/services/GenericResponse.h"
#include "sdk/services/OfferUIData.h"
#include "sdk/services/OpenResponse.h"
#include "sdk/services/VantorEventUtils.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void ReadRules(std::string_view body) {
    try {
        const auto rules = KestruneSDK::ReadJsonBody<KestruneSDK::EventLogicResponse>(body);
        if (!rules || !rules->events)
            return;
        const ExpressionParser parser;
        const ExpressionParser::Context context = {{"level", int32_t{3}}, {"revenue", 1.25}};
        for (const KestruneSDK::Events& rule : *rules->events)
            (void)parser.EvaluateExpression(context, rule.condition);
    } catch (const nlohmann::json::exception&) {
        // refused: the answer is not JSON or not of the rules' shape
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLogs();
    if (size == 0)
        return 0;
    const std::string_view body = FuzzSupport::Text(data + 1, size - 1);
    std::string error;
    switch (data[0] % 4) {
        case 0:
            if (auto open = KestruneSDK::OpenResponse::Parse(body, &error);
                open && open->ad_config) {
                for (const char* section : {"postbid_interstitial", "postbid_rewarded"}) {
                    (void)VantorGames::Utils::PostbidAdunitsConfig::Read(open->ad_config->json,
                                                                         section, &error);
                }
                (void)open->ad_config->GetList("retry_periods", {});
            }
            break;
        case 1:
            (void)KestruneSDK::OfferUIData::Parse(body, &error);
            break;
        case 2:
            (void)KestruneSDK::SocialButtonList::Parse(body, &error);
            break;
        default:
            ReadRules(body);
            break;
    }
    return 0;
}
