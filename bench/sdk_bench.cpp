// Speed of the SDK's per-event work: one full event record built and written (and signed, and
// beside it the same record written through a plain JSON document), and one five-clause
// targeting condition evaluated.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sdk/services/EventData.h"
#include "sdk/services/ExpressionParser.h"
#include "sdk/services/Params.h"
#include "sdk/services/Utils.h"

namespace {

// A full event as the game's busiest events carry it: every envelope member set, eight
// parameters of each kind, a custom text and a user state.
void FillFullEvent(KestruneSDK::EventData& e) {
    // Fixed values give every iteration, and each benchmark that calls this, the same record to
    // write.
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
    // Copies the member set just above, so the two lines must stay in this order.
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
    // Each pass adds one string, one integer and one double, 24 entries in all. At i = 3 they are
    // s3 = "value3", i3 = 3 and d3 = 1.5.
    for (int i = 0; i < 8; ++i) {
        std::string n = std::to_string(i);
        bag.Set("s" + n, "value" + n).Set("i" + n, i).Set("d" + n, i * 0.5);
    }
    bag.CustomString("{\"a\":1}");
    // The event gets the bag only here, so everything must be in it before this call.
    e.FillParameters(bag);
    e.user_state = "{\"vip\":1}";
}

// The event is made anew in each iteration, so the time covers constructing and filling it as well
// as writing the JSON.
void BuildAndSerialiseFullEventData(benchmark::State& state) {
    for (auto _ : state) {
        KestruneSDK::EventData e;
        FillFullEvent(e);
        std::string json = e.ToJson();
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BuildAndSerialiseFullEventData);

// The same, signed as a request to the backend is (hex HMAC-SHA256 under the game secret).
void BuildSignAndSerialiseFullEventData(benchmark::State& state) {
    // Made once outside the loop, so only its use is timed.
    const std::string secret(64, 'k');
    for (auto _ : state) {
        KestruneSDK::EventData e;
        FillFullEvent(e);
        std::string json = e.ToJson();
        // Signs the exact text just written. The rest of the loop matches
        // BuildAndSerialiseFullEventData, so the difference between the two results is the cost of
        // signing.
        std::string signature = KestruneSDK::Utils::SignString(json, secret);
        benchmark::DoNotOptimize(json.data());
        benchmark::DoNotOptimize(signature.data());
    }
}
BENCHMARK(BuildSignAndSerialiseFullEventData);

// An unset value becomes JSON null, so its key still appears in the document; a set but empty
// string stays an empty string.
nlohmann::ordered_json Text(const std::optional<std::string>& value) {
    // Both arms are wrapped because the conditional needs one common type; the value is read only
    // when there is one.
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The yardstick: the same record written member by member into an ordered JSON document, then
// dumped, as a plain use of the JSON library writes it.
void PlainJsonFullEventData(benchmark::State& state) {
    using Json = nlohmann::ordered_json;
    // Building the event is timed here too, as in the benchmarks above, so the results differ by
    // the way of writing.
    for (auto _ : state) {
        KestruneSDK::EventData e;
        FillFullEvent(e);
        // Starts as null and becomes an object at the first key. An ordered_json keeps insertion
        // order, so the order of the assignments below is the order of the output; each new key is
        // also compared with those already there, which is part of the cost measured.
        Json j;
        j["platform"] = Text(e.platform);
        j["idfa"] = Text(e.idfa);
        j["idfv"] = Text(e.idfv);
        j["bundle"] = Text(e.bundle);
        j["lang"] = Text(e.lang);
        j["app_version"] = Text(e.app_version);
        j["build_number"] = Text(e.build_number);
        j["device_cpu_arch"] = Text(e.device_cpu_arch);
        j["os_version"] = Text(e.os_version);
        j["sdk_version"] = Text(e.sdk_version);
        j["quorvex_version"] = Text(e.quorvex_version);
        j["device_model"] = Text(e.device_model);
        j["user_tag"] = Text(e.user_tag);
        j["create_date"] = e.create_date;
        j["session_id"] = e.session_id;
        j["real_session_id"] = e.real_session_id;
        j["real_time_since_start_up"] = static_cast<double>(e.real_time_since_start_up);
        j["first_install_time"] = e.first_install_time;
        j["install_time"] = e.install_time;
        j["timezone_offset"] = Text(e.timezone_offset);
        j["user_id"] = Text(e.user_id);
        j["kestrune_id"] = Text(e.kestrune_id);
        j["consent_status"] = Text(e.consent_status);
        j["order"] = e.order;
        // Starting from an explicit array makes an event without mirror data write [] and not
        // null.
        Json mirror = Json::array();
        for (const KestruneSDK::MirrorData& m : e.mirror_data)
            mirror.push_back(Json{{"key", m.key}, {"value", m.value}});
        j["mirror_data"] = std::move(mirror);
        j["adid"] = Text(e.adid);
        j["network_name"] = Text(e.network_name);
        j["campaign_name"] = Text(e.campaign_name);
        j["adgroup_name"] = Text(e.adgroup_name);
        j["creative_name"] = Text(e.creative_name);
        j["ua_cost"] = e.ua_cost;
        j["locale"] = Text(e.locale);
        j["type"] = Text(e.type);
        j["level"] = e.level;
        j["level_id"] = Text(e.level_id);
        j["level_time"] = e.level_time;
        // The document stores floating-point numbers as double, so 1.1f is written with its float
        // rounding, as about 1.10000002.
        j["ltv"] = static_cast<double>(e.ltv);
        // Arrays count from 0 but the key names from 1: index 0 becomes key_string1 and
        // value_string1. Every slot is written, and one without a text gives null.
        for (size_t i = 0; i < static_cast<size_t>(KestruneSDK::EventData::Slots); ++i) {
            std::string n = std::to_string(i + 1);
            j["key_string" + n] = Text(e.key_string[i]);
            j["value_string" + n] = Text(e.value_string[i]);
        }
        // A loop of its own, since merging it with the one above would mix integer pairs in among
        // the string pairs and change the output order.
        for (size_t i = 0; i < static_cast<size_t>(KestruneSDK::EventData::Slots); ++i) {
            std::string n = std::to_string(i + 1);
            j["key_int" + n] = Text(e.key_int[i]);
            j["value_int" + n] = e.value_int[i];
        }
        for (size_t i = 0; i < static_cast<size_t>(KestruneSDK::EventData::Slots); ++i) {
            std::string n = std::to_string(i + 1);
            j["key_double" + n] = Text(e.key_double[i]);
            j["value_double" + n] = e.value_double[i];
        }
        j["custom_data"] = Text(e.custom_data);
        // This is JSON text but goes in as a string, so dump escapes its quotes: {"vip":1} comes
        // out as "{\"vip\":1}".
        j["user_state"] = Text(e.user_state);
        std::string json = j.dump();
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(PlainJsonFullEventData);

void EvaluateFiveClauseCondition(benchmark::State& state) {
    // The parser and the context are made once, so the loop times the evaluation alone.
    ExpressionParser parser;
    const ExpressionParser::Context context = {
        {"level", int32_t{25}}, {"totalRewardedCount", int32_t{6}},      {"ltv", 0.75f},
        {"newSession", true},   {"totalInterstitialCount", int32_t{12}},
    };
    // With && binding tighter than ||, the first three clauses hold (25 >= 20, 6 > 5, 0.75 >=
    // 0.5), !newSession fails the group, and 12 > 10 decides the result. Even an evaluator that
    // stops early has to reach all five clauses.
    const char* condition =
        "level >= 20 && totalRewardedCount > 5 && ltv >= 0.5 && !newSession || "
        "totalInterstitialCount > 10";
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.EvaluateExpression(context, condition));
    }
}
BENCHMARK(EvaluateFiveClauseCondition);

}  // namespace
