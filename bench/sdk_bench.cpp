// Speed of the SDK's per-event work: one full event record built and written, and one
// five-clause targeting condition evaluated.
#include <benchmark/benchmark.h>

#include "sdk/services/EventData.h"
#include "sdk/services/ExpressionParser.h"
#include "sdk/services/Params.h"

namespace {

void BuildAndSerialiseFullEventData(benchmark::State& state) {
    for (auto _ : state) {
        KestruneSDK::EventData e;
        e.idfa = "ifa";
        e.idfv = "ifv";
        e.bundle = "com.example.game";
        e.lang = "EN";
        e.app_version = "1.2";
        e.build_number = "34";
        e.device_cpu_arch = "ARM64";
        e.os_version = "Android 14";
        e.sdk_version = "2026.09.2";
        e.quorvex_version = "2026.09.2";
        e.device_model = "Pixel";
        e.user_tag = "tagA";
        e.create_date = 1700000000123;
        e.session_id = 1700000000000;
        e.real_session_id = 1699999999000;
        e.real_time_since_start_up = 12.25f;
        e.first_install_time = 1690000000000;
        e.install_time = 1690000000001;
        e.timezone_offset = "03:00:00";
        e.user_id = "01HF0000000000000000000000";
        e.kestrune_id = e.user_id;
        e.consent_status = "granted";
        e.order = 7;
        e.mirror_data = {{"mk", "mv"}};
        e.adid = "ad1";
        e.network_name = "net";
        e.campaign_name = "camp";
        e.adgroup_name = "grp";
        e.creative_name = "cre";
        e.ua_cost = 0.25;
        e.locale = "en_US";
        e.type = "upgrade";
        e.level = 12;
        e.level_id = "L12";
        e.level_time = 4500;
        e.ltv = 1.1f;
        KestruneSDK::Params bag = KestruneSDK::Params::New();
        for (int i = 0; i < 8; ++i) {
            std::string n = std::to_string(i);
            bag.Set("s" + n, "value" + n).Set("i" + n, i).Set("d" + n, i * 0.5);
        }
        bag.CustomString("{\"a\":1}");
        e.FillParameters(bag);
        e.user_state = "{\"vip\":1}";
        std::string json = e.ToJson();
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BuildAndSerialiseFullEventData);

void EvaluateFiveClauseCondition(benchmark::State& state) {
    ExpressionParser parser;
    const ExpressionParser::Context context = {
        {"level", int32_t{25}}, {"totalRewardedCount", int32_t{6}},      {"ltv", 0.75f},
        {"newSession", true},   {"totalInterstitialCount", int32_t{12}},
    };
    const char* condition =
        "level >= 20 && totalRewardedCount > 5 && ltv >= 0.5 && !newSession || "
        "totalInterstitialCount > 10";
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.EvaluateExpression(context, condition));
    }
}
BENCHMARK(EvaluateFiveClauseCondition);

}  // namespace
