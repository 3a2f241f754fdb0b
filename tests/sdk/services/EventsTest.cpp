/*
 * Checks the path of an analytics event from its parameter bag to the JSON text waiting in the
 * core's queue. Params collects typed key-value pairs, EventData spreads them over numbered slots
 * and writes itself as JSON, and the Kestrune calls fill such a record from the core and queue it.
 * The record tests compare exact text, so member order and number format count there, while the
 * Kestrune tests parse the queued text and look at single members. The latter need a run with a
 * core added first, since without one an event is dropped. Level, review-prompt and ad-callback
 * tests also check the stored counters and the switches that decide whether something is sent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Log.h"
#include "sdk/services/AdsAdapter.h"
#include "sdk/services/EventData.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLinks.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/MonitoringUtils.h"
#include "sdk/services/Params.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/SdkJson.h"
#include "tests/sdk/services/SdkTestRun.h"

using KestruneSDK::EventData;
using KestruneSDK::Kestrune;
using KestruneSDK::KestruneCore;
using KestruneSDK::Params;

namespace {

// The caller must have queued something first: the expectation reports an empty queue but does not
// return, and back() needs an element.
nlohmann::json LastQueued(const KestruneCore& core) {
    EXPECT_FALSE(core.Queue().empty());
    return nlohmann::json::parse(core.Queue().back().data);
}

// Keeps the event name and the text of the first value for each call, so a tracked event must
// carry at least one value.
struct RecordingAds final : KestruneSDK::AdsAdapter {
    std::string_view AdapterName() const override { return "RecordingAds"; }
    void TrackEvent(std::string_view name, const Values& values) override {
        tracked.emplace_back(std::string(name), values.at(0).second);
    }
    std::vector<std::pair<std::string, std::string>> tracked;
};

// At file scope because the handler that writes them is a lambda without captures. The counter is
// reset before each case; the level is not, so it is read only where a prompt was expected.
int rateUsRequests = 0;
int lastRateUsLevel = 0;

}  // namespace

TEST(Params, EachKindHoldsEightKeysInInsertionOrder) {
    Engine::LogCapture log;
    Params bag = Params::New();
    // Fills the eight int slots, i0 to i7, so that the next new key has nowhere to go.
    for (int i = 0; i < 8; ++i)
        bag.Set("i" + std::to_string(i), i);
    bag.Set("i3", 33);  // an existing key takes the new value in place
    // A new key on a full bag is dropped with an error in the log; the size stays 8 and the
    // earlier entries keep their places.
    bag.Set("ninth", 9);
    EXPECT_EQ(bag.intVals.size(), 8u);
    EXPECT_EQ(bag.intVals[3], (std::pair<std::string, int32_t>{"i3", 33}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "You cannot set more than 8 int values for event parameters."));
    // The limit applies to each kind separately. The int slots are already full, yet eight strings
    // and eight doubles still fit, and only the ninth of each kind logs its message.
    for (int i = 0; i < 9; ++i)
        bag.Set("s" + std::to_string(i), "v");
    for (int i = 0; i < 9; ++i)
        bag.Set("d" + std::to_string(i), 0.5);
    EXPECT_TRUE(log.Contains("You cannot set more than 8 string values for event parameters."));
    EXPECT_TRUE(log.Contains("You cannot set more than 8 double values for event parameters."));
}

TEST(Params, DescribesItselfForTheLog) {
    EXPECT_EQ(Params::New().ToString(), "no parameters");
    // Set in the order d, i, s, big, but printed by kind: strings, then ints, then doubles. Within
    // a kind the insertion order holds, so d comes before big.
    Params bag = Params::New().Set("d", 2.5).Set("i", 3).Set("s", "x").Set("big", 1e20);
    EXPECT_EQ(bag.ToString(), "s: x, i: 3, d: 2.5, big: 1E+20");
    bag.CustomString("{}");
    EXPECT_EQ(bag.ToString(), "s: x, i: 3, d: 2.5, big: 1E+20, customData: {}");
}

TEST(EventData, FullRecordIsWrittenInDeclaredOrder) {
    EventData e;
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
    // A float has to be written with its own shortest digits. Widened to double first, 0.1f would
    // come out as 0.10000000149011612 instead of the expected 0.1, and the same goes for ltv
    // below.
    e.real_time_since_start_up = 0.1f;
    e.first_install_time = 1690000000000;
    e.install_time = 1690000000001;
    e.timezone_offset = "-05:00:00";
    e.user_id = "U1";
    e.kestrune_id = "U1";
    e.consent_status = "granted";
    e.order = 7;
    // Each pair is written as an object of its own, here {"key":"mk","value":"mv"}, inside an
    // array.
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
    // One entry of each kind, so each lands in slot 1 of its kind: upgrade_name in key_string1,
    // value in key_int1 and ratio in key_double1.
    e.FillParameters(Params::New()
                         .Set("upgrade_name", "income")
                         .Set("value", 3)
                         .Set("ratio", 0.5)
                         .CustomString("{\"a\":1}"));
    e.user_state = "{\"vip\":1}";

    // Slots 2 to 8 stay unfilled but are still written. Their keys are null, and their values are
    // null for strings, 0 for ints and 0.0 for doubles.
    std::string slots;
    for (int i = 2; i <= 8; ++i) {
        slots += ",\"key_string" + std::to_string(i) + "\":null,\"value_string" +
                 std::to_string(i) + "\":null";
    }
    std::string ints, doubles;
    for (int i = 2; i <= 8; ++i)
        ints +=
            ",\"key_int" + std::to_string(i) + "\":null,\"value_int" + std::to_string(i) + "\":0";
    for (int i = 2; i <= 8; ++i)
        doubles += ",\"key_double" + std::to_string(i) + "\":null,\"value_double" +
                   std::to_string(i) + "\":0.0";
    // Compared as text rather than as parsed JSON, so a member that moves fails the test even if
    // its value is right. The custom data and the user state are strings that contain JSON, which
    // is why their quotes appear escaped.
    const std::string golden =
        R"({"platform":"android","idfa":"ifa","idfv":"ifv","bundle":"com.example.game",)"
        R"("lang":"EN","app_version":"1.2","build_number":"34","device_cpu_arch":"ARM64",)"
        R"("os_version":"Android 14","sdk_version":"2026.09.2","quorvex_version":"2026.09.2",)"
        R"("device_model":"Pixel","user_tag":"tagA","create_date":1700000000123,)"
        R"("session_id":1700000000000,"real_session_id":1699999999000,)"
        R"("real_time_since_start_up":0.1,"first_install_time":1690000000000,)"
        R"("install_time":1690000000001,"timezone_offset":"-05:00:00","user_id":"U1",)"
        R"("kestrune_id":"U1","consent_status":"granted","order":7,)"
        R"("mirror_data":[{"key":"mk","value":"mv"}],"adid":"ad1","network_name":"net",)"
        R"("campaign_name":"camp","adgroup_name":"grp","creative_name":"cre","ua_cost":0.25,)"
        R"("locale":"en_US","type":"upgrade","level":12,"level_id":"L12","level_time":4500,)"
        R"("ltv":1.1,"key_string1":"upgrade_name","value_string1":"income")" +
        slots + R"(,"key_int1":"value","value_int1":3)" + ints +
        R"(,"key_double1":"ratio","value_double1":0.5)" + doubles +
        R"(,"custom_data":"{\"a\":1}","user_state":"{\"vip\":1}"})";
    EXPECT_EQ(e.ToJson(), golden);
}

TEST(EventData, TextIsByteForByteTheDocumentOfTheSameRecord) {
    // Records that reach every member with what tends to go wrong in a hand-written text: null
    // and empty texts, escapes, non-ASCII and broken UTF-8, no mirror entries and several, the
    // extremes of each integer, and doubles that are negative zero, tiny, huge or not finite.
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    // Record 0 stays exactly as constructed; the other three are changed through references, which
    // hold only while the vector is not resized.
    std::vector<EventData> records(4);
    EventData& full = records[1];
    full.idfa = "ifa";
    full.bundle = "com.example.game";
    // The curly quotes are valid three-byte sequences. The next line adds the control characters
    // 0x01 and 0x1f, which JSON requires to be escaped, and 0x7f, which it does not.
    full.device_model = "Pixel \xe2\x80\x9cPro\xe2\x80\x9d";
    full.os_version = "Android \x01\x1f\x7f";
    full.user_tag = "";
    full.create_date = std::numeric_limits<int64_t>::max();
    full.session_id = std::numeric_limits<int64_t>::min();
    full.real_time_since_start_up = 0.1f;
    full.timezone_offset = "-05:00:00";
    full.user_id = "U\"1\"\\";
    full.order = std::numeric_limits<int32_t>::min();
    // Covers an empty key with a line break as value, and a valid two-byte letter beside the byte
    // 0xff, which can never occur in UTF-8.
    full.mirror_data = {{"mk", "mv"}, {"", "\n"}, {"\xc3\xa9", "\xff"}};
    // Negative zero equals zero in a comparison, so only the text can show whether its sign was
    // kept.
    full.ua_cost = -0.0;
    full.locale = std::nullopt;
    full.type = "upgrade";
    full.level = std::numeric_limits<int32_t>::max();
    full.level_id = "L\t12";
    full.level_time = -1;
    full.ltv = 3.4e38f;
    Params bag = Params::New();
    for (int i = 0; i < 8; ++i) {
        std::string n = std::to_string(i);
        // Fills the eight slots of each kind. The strings hold a four-byte character, the ints run
        // from -4 to 3, and the doubles include products that are not round: 6 * 0.1 is
        // 0.6000000000000001.
        bag.Set("s" + n, "v\xf0\x9f\x98\x80" + n).Set("i" + n, i - 4).Set("d" + n, i * 0.1);
    }
    // These keys already exist, so the values are replaced in their slots and no limit is met. d6
    // and d7 keep their products from the loop.
    bag.Set("d0", 1e-7).Set("d1", 1e21).Set("d2", std::nan("")).Set("d3", Infinity);
    // 5e-324 is the smallest positive double, so its shortest text has a single digit.
    bag.Set("d4", -Infinity).Set("d5", 5e-324);
    // The custom data already contains an escape sequence as plain characters. Its backslash has
    // to be escaped again, as do the quotes and the line ending.
    bag.CustomString("{\"a\":[1,\"\\u0000\"]}\r\n");
    full.FillParameters(bag);
    full.user_state = "{\"vip\":1}";

    EventData& broken = records[2];  // texts that are not UTF-8 throughout
    // Two forms that look like UTF-8 but are not allowed: c0 80 is an overlong zero, and ed a0 80
    // encodes a surrogate.
    broken.platform = std::string("\xc0\x80\xed\xa0\x80", 5);
    // A three-byte sequence cut off after its second byte.
    broken.idfv = "\xe2\x82";
    broken.real_time_since_start_up = std::numeric_limits<float>::quiet_NaN();
    broken.ua_cost = Infinity;
    // The key is a byte that cannot start any UTF-8 sequence, the value begins with a stray
    // continuation byte, and the custom data is a lone lead byte. The escape "\x80x" ends before
    // the x, which is not a hex digit.
    broken.FillParameters(Params::New().Set("\xf5", "\x80x").Set("k", 1).CustomString("\xf0"));

    EventData& unfilled = records[3];  // what the constructor leaves, made null where it can be
    unfilled.platform = std::nullopt;
    unfilled.timezone_offset = std::nullopt;
    unfilled.consent_status = std::nullopt;

    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected text comes from building a JSON document and dumping it, a second route
        // beside ToJson(). A member added or reordered in one of the two routes alone fails here.
        KestruneSDK::Json::Object document = KestruneSDK::Json::Object::object();
        KestruneSDK::Json::WriteEventData(document, records[i]);
        const std::string expected = KestruneSDK::Json::Dump(document);
        EXPECT_EQ(records[i].ToJson(), expected);
        // The envelope alone, as records that are not events send it.
        const KestruneSDK::BaseData& envelope = records[i];
        KestruneSDK::Json::Object base = KestruneSDK::Json::Object::object();
        KestruneSDK::Json::WriteBaseData(base, envelope);
        // The qualified name calls the envelope's own version even though the reference is to an
        // EventData.
        EXPECT_EQ(envelope.BaseData::ToJson(), KestruneSDK::Json::Dump(base));
    }
}

TEST(BaseData, NewEnvelopeHasItsConstructorValues) {
    nlohmann::json j = nlohmann::json::parse(KestruneSDK::BaseData().ToJson());
    // The count catches a member that was added to or lost from the envelope, which the single
    // checks below would not notice.
    EXPECT_EQ(j.size(), 32u);
    EXPECT_EQ(j["platform"], "android");
    for (const char* empty : {"timezone_offset", "consent_status", "adid", "network_name",
                              "campaign_name", "adgroup_name", "creative_name"}) {
        // A null member would not compare equal to "", so this tells empty texts from missing
        // ones.
        EXPECT_EQ(j[empty], "") << empty;
    }
    EXPECT_TRUE(j["user_id"].is_null());
    // The offset counts units of 100 nanoseconds, 10,000,000 to the second. Three hours are 10800
    // seconds and give "03:00:00" without a plus sign; the next case is -19800 seconds and gives
    // "-05:30:00".
    EXPECT_EQ(KestruneSDK::BaseData::FormatOffset(3 * 3600 * 10'000'000LL), "03:00:00");
    EXPECT_EQ(KestruneSDK::BaseData::FormatOffset(-(5 * 3600 + 30 * 60) * 10'000'000LL),
              "-05:30:00");
}

TEST(Kestrune, EventIsFilledFromTheCoreAndQueued) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    core.bundle = "com.example.game";
    core.attribution.network_name = "organic";
    core.SetUserState("vip", 1);
    // 180 minutes ahead, which the record must show as "03:00:00".
    run.runtime->Clock().SetFixedOffsetMinutes(180);
    // Thirty frames make half a second, which shows up twice below: create_date ends in 500
    // milliseconds and the time since start-up is 0.5.
    run.runtime->RunFrames(30);

    // s1 is set twice. The second value replaces the first in slot 1, so s2 stays in slot 2 and
    // does not move up or down.
    Kestrune::Event(
        "merge", 5,
        Params::New().Set("current_map", 2).Set("s1", "a").Set("s2", "b").Set("s1", "c"));
    Kestrune::Event("tap", 5);
    ASSERT_EQ(core.Queue().size(), 2u);
    EXPECT_EQ(core.Queue()[0].url, "https://backend.test/v3/event");
    nlohmann::json first = nlohmann::json::parse(core.Queue()[0].data);
    nlohmann::json second = nlohmann::json::parse(core.Queue()[1].data);
    EXPECT_EQ(first["type"], "merge");
    EXPECT_EQ(first["session_id"], core.GetCurrentSession().start_time);
    EXPECT_EQ(first["user_id"], core.userId);
    EXPECT_EQ(first["kestrune_id"], core.userId);
    EXPECT_EQ(first["bundle"], "com.example.game");
    EXPECT_EQ(first["network_name"], "organic");
    EXPECT_EQ(first["timezone_offset"], "03:00:00");
    EXPECT_EQ(first["create_date"], 1'700'000'000'500);
    EXPECT_FLOAT_EQ(first["real_time_since_start_up"].get<float>(), 0.5f);
    EXPECT_EQ(first["user_state"], "{\"vip\":1}");
    EXPECT_EQ(first["key_string1"], "s1");
    EXPECT_EQ(first["value_string1"], "c");
    EXPECT_EQ(first["key_string2"], "s2");
    EXPECT_EQ(first["key_int1"], "current_map");
    // Only the step between two events is checked, not the number the run starts with.
    EXPECT_EQ(second["order"].get<int>(), first["order"].get<int>() + 1);
    // No bag: every slot empty, no custom data.
    EXPECT_TRUE(second["key_string1"].is_null());
    EXPECT_EQ(second["value_int1"], 0);
    EXPECT_TRUE(second["custom_data"].is_null());
}

TEST(Kestrune, EventBeforeAnyLevelUsesAnEmptyLevelRecord) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    // No level has been started, so there is no level id to fall back on and the member is null.
    Kestrune::Event("boot", 0);
    EXPECT_TRUE(LastQueued(core)["level_id"].is_null());
    Kestrune::LevelCompleted(1, "first");
    EXPECT_EQ(LastQueued(core)["level_time"], 0);  // no start to measure from
}

TEST(Kestrune, WithoutACoreTheEventIsDroppedWithAWarning) {
    SdkTest::Run run;
    Engine::LogCapture log;
    // The run has no core, so the call must return with a warning instead of touching one.
    Kestrune::Event("lost", 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "KestruneCore object must be placed in the first scene"));
}

TEST(Kestrune, LevelEventsMeasureTimeAndKeepTheCounters) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    auto ads = std::make_unique<RecordingAds>();
    // Taken before the adapter is moved into the core, which owns it from then on; the pointer is
    // good only while the core keeps the adapter.
    RecordingAds* tracked = ads.get();
    core.AddAdapters(std::move(ads));
    int completions = 0;
    Kestrune::OnLevelCompleted().Subscribe([&] { ++completions; });

    Kestrune::LevelStarted(3, "map3");
    nlohmann::json started = LastQueued(core);
    EXPECT_EQ(started["type"], "level_started");
    // The start event itself is the zero point of the level time.
    EXPECT_EQ(started["level_time"], 0);
    EXPECT_EQ(run.prefs.GetInt("kestrune_current_level"), 3);
    EXPECT_EQ(run.prefs.GetString("kestrune_current_level_id"), "map3");
    EXPECT_EQ(KestruneSDK::KestruneLog::HeldCustomKey("started_level"), "3");
    // The monitor's saved record lists its members in their declared order.
    EXPECT_EQ(run.prefs.GetString(std::string(KestruneSDK::MonitoringUtils::CurrentLevelKey))
                  .rfind(R"({"level":3,"original_level":"map3","level_time":)", 0),
              0u);

    // Two seconds of game time pass between start and completion, so the completed event must
    // report 2000 milliseconds.
    run.runtime->RunSeconds(2.0);
    Kestrune::Event("merge", 3);  // no id given: the level last started
    EXPECT_EQ(LastQueued(core)["level_id"], "map3");
    Kestrune::LevelCompleted(3, "map3");
    nlohmann::json completed = LastQueued(core);
    EXPECT_EQ(completed["type"], "level_completed");
    EXPECT_EQ(completed["level_time"], 2000);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(run.prefs.GetString("kestrune_last_level_state"), "SUCCESS");
    // The adapter hears of the level's start and completion but not of the merge event between
    // them, and gets the level as text.
    EXPECT_EQ(tracked->tracked, (std::vector<std::pair<std::string, std::string>>{
                                    {"level_start", "3"}, {"level_complete", "3"}}));

    // Together with the win above this makes eleven completions. The history keeps ten letters,
    // one W for each win, while the two counters go on to 11.
    for (int i = 0; i < 10; ++i)
        Kestrune::LevelCompleted(4, "");
    EXPECT_EQ(run.prefs.GetString("kestrune_last_X_levels_fail_count"), "WWWWWWWWWW");
    EXPECT_EQ(run.prefs.GetInt("kestrune_level_complete_count"), 11);
    EXPECT_EQ(run.prefs.GetInt("kestrune_session_level_complete_count"), 11);
    // The held key reads 10 when the stored counters read 11.
    EXPECT_EQ(KestruneSDK::KestruneLog::HeldCustomKey("total_level_completes"), "10");

    // The started level survives a relaunch.
    run.Launch();
    // The second launch uses the same preferences, and the level is read back from the record
    // saved there.
    EXPECT_EQ(KestruneSDK::MonitoringUtils::GetInstance().GetCurrentLevel()->original_level,
              "map3");
}

TEST(Kestrune, ReviewPromptOnTheConfiguredLevelOnly) {
    KestruneSDK::KestruneLinks::LinkRequestRateUs([](int level) {
        ++rateUsRequests;
        lastRateUsLevel = level;
    });
    SdkTest::Run run;
    run.AddCore();
    KestruneSDK::RemoteConfig& config = KestruneSDK::RemoteConfig::GetInstance();
    // A prompt needs a configured number equal to the completed level. The third row has equal
    // numbers and still must not ask, since -1 does not count as a level, and "x" is not a number
    // at all.
    for (auto [configured, completed, asked] :
         {std::tuple{"5", 5, true}, {"5", 4, false}, {"-1", -1, false}, {"x", 5, false}}) {
        SCOPED_TRACE(std::string(configured) + " / " + std::to_string(completed));
        // The configured text is spliced into the answer as the one value of the one key, so "5"
        // ends up as "values":["5"].
        config.Init(
            std::string(
                R"({"tag":"t","data":{"keys":["quorvex_rate_us_show_on_level_completed"],"values":[")") +
            configured + "\"]}}");
        rateUsRequests = 0;
        Kestrune::LevelCompleted(completed, "");
        EXPECT_EQ(rateUsRequests, asked ? 1 : 0);
        if (asked) {
            EXPECT_EQ(lastRateUsLevel, completed);
        }
    }
    // The handler is set through a static call and belongs to no run, so it is taken out again for
    // the tests that follow.
    KestruneSDK::KestruneLinks::LinkRequestRateUs(nullptr);
}

TEST(Kestrune, AdCallbackEventsNeedOneOfTheirSwitches) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    Kestrune::AdEventV2("loaded", "{\"cycleId\":1}");
    // Neither switch is on yet, so the event is dropped without being queued.
    EXPECT_TRUE(core.Queue().empty());

    // The first switch is the ad_config flag in the answer to the open request.
    core.HandleOpenResponse(R"({"ad_config":{"ad_callback_logs":true}})");
    Kestrune::AdEventV2("loaded", "{\"cycleId\":1}");
    ASSERT_EQ(core.Queue().size(), 1u);
    EXPECT_EQ(core.Queue()[0].url, "https://backend.test/v3/ad_event");
    nlohmann::json j = LastQueued(core);
    EXPECT_EQ(j["type"], "AdEvent_loaded");
    // An ad callback belongs to no level and reports -1, and its name gets the prefix "AdEvent_".
    EXPECT_EQ(j["level"], -1);
    EXPECT_EQ(j["custom_data"], "{\"cycleId\":1}");

    // Turns the first switch off and the remote-config one on in the same answer, so the second
    // event can get through only by the latter. The queue then grows from one to two.
    core.HandleOpenResponse(
        R"({"ad_config":{"ad_callback_logs":false},)"
        R"("remote_config_json":{"tag":"t","data":{"keys":["quorvex_ad_callback_logs_enabled"],"values":["true"]}}})");
    Kestrune::AdEventV2("shown", "{}");
    EXPECT_EQ(core.Queue().size(), 2u);
}
