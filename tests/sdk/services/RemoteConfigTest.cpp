/*
 * Loads small configuration documents into the shared RemoteConfig and reads them back through its
 * typed getters. The tests rely on loading being additive: a later document overwrites the keys it
 * names and leaves the others as they were. A getter that finds no usable value returns the
 * default its caller passed. The last test covers the run file, which takes the place of both the
 * stored copy and the configuration sent with an open response. Each test makes its own Run first.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/services/SdkTestRun.h"

using KestruneSDK::RemoteConfig;

namespace {

// One stored text read the five typed ways; a default of -7 / -7.5 / false|true marks "fell
// back". The flag column is checked with both defaults so a fallback is seen either way.
struct ReadCase {
    const char* stored;
    int32_t asInt;
    float asFloat;
    double asDouble;
    int asBool;  // 0 false, 1 true, -1 falls back to the default
};

// No row expects -7 or -7.5 as a parsed result, so a fallback cannot be mistaken for a number that
// was read.
constexpr int32_t IntDefault = -7;
constexpr float FloatDefault = -7.5f;

// The integer read is stricter than the others: it takes neither a fraction, an exponent, a group
// separator nor a trailing sign, and falls back instead of rounding. So "12.5" gives -7 as an
// integer but 12.5 as a float.
const ReadCase Cases[] = {
    {"12", 12, 12.0f, 12.0, -1},
    {"  12\t", 12, 12.0f, 12.0, -1},  // white space around is allowed
    {"+12", 12, 12.0f, 12.0, -1},
    {"-2147483648", INT32_MIN, -2147483648.0f, -2147483648.0, -1},
    {"2147483648", IntDefault, 2147483648.0f, 2147483648.0, -1},  // beyond 32 bits
    {"12.5", IntDefault, 12.5f, 12.5, -1},
    {"", IntDefault, FloatDefault, -7.5, -1},  // empty text
    {"abc", IntDefault, FloatDefault, -7.5, -1},
    {"1 2", IntDefault, FloatDefault, -7.5, -1},
    {"2.5", IntDefault, 2.5f, 2.5, -1},    // whatever the device's culture
    {"2,5", IntDefault, 25.0f, 25.0, -1},  // "," groups thousands
    {"1,000.25", IntDefault, 1000.25f, 1000.25, -1},
    {",5", IntDefault, FloatDefault, -7.5, -1},  // a group needs digits first
    {"1e3", IntDefault, 1000.0f, 1000.0, -1},
    {"1e", IntDefault, FloatDefault, -7.5, -1},
    {"(4)", IntDefault, -4.0f, -4.0, -1},  // parentheses mean negative
    {"4-", IntDefault, -4.0f, -4.0, -1},   // a trailing sign
    {"\xC2\xA4"
     "3",
     IntDefault, 3.0f, 3.0, -1},  // the culture-free currency sign
    {".5", IntDefault, 0.5f, 0.5, -1},
    {"1e39", IntDefault, FloatDefault, 1e39, -1},  // too large for a float
    {"NaN", IntDefault, FloatDefault, -7.5, -1},   // not finite: no use to any setting
    {" nan ", IntDefault, FloatDefault, -7.5, -1},
    {"Infinity", IntDefault, FloatDefault, -7.5, -1},
    {"-Infinity", IntDefault, FloatDefault, -7.5, -1},
    {"1e999", IntDefault, FloatDefault, -7.5, -1},
    {"TRUE", IntDefault, FloatDefault, -7.5, 1},  // any letter case
    {" false ", IntDefault, FloatDefault, -7.5, 0},
    {"tRuE", IntDefault, FloatDefault, -7.5, 1},
    {"1", 1, 1.0f, 1.0, -1},  // not a flag
    {"yes", IntDefault, FloatDefault, -7.5, -1},
};

// A document holding one key with the given value text.
std::string OneValue(std::string_view value) {
    // Dumping the value through the JSON library adds the quotes and escapes characters such as
    // the tab in "  12\t", which would make the document invalid if pasted in raw.
    return R"({"tag":"A","data":{"keys":["k"],"values":[)" + nlohmann::json(value).dump() + "]}}";
}

}  // namespace

TEST(RemoteConfig, TypedReadsParseCultureFreeAndFallBackToTheDefault) {
    SdkTest::Run run;
    RemoteConfig& config = RemoteConfig::GetInstance();
    for (const ReadCase& c : Cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        // The key is the same in each pass, so this load replaces the text of the row before.
        ASSERT_TRUE(config.Init(OneValue(c.stored)));
        EXPECT_EQ(config.GetInt("k", IntDefault), c.asInt);
        EXPECT_EQ(config.GetFloat("k", FloatDefault), c.asFloat);
        EXPECT_EQ(config.GetDouble("k", -7.5), c.asDouble);
        if (c.asBool == -1) {
            EXPECT_FALSE(config.GetBool("k", false));
            EXPECT_TRUE(config.GetBool("k", true));
        } else {
            // The default passed is the opposite of the expected flag: for "TRUE" it is false and
            // the answer must be true, so a fallback would fail here.
            EXPECT_EQ(config.GetBool("k", c.asBool == 0), c.asBool == 1);
        }
        EXPECT_EQ(config.Get("k", "def"), c.stored);  // texts come back unchanged, even empty
    }
    // This is the largest 64-bit value. The 32-bit read of it must give the default 1, not the low
    // half of the number.
    ASSERT_TRUE(config.Init(OneValue(" 9223372036854775807 ")));
    EXPECT_EQ(config.GetLong("k", 1), INT64_MAX);
    EXPECT_EQ(config.GetInt("k", 1), 1);
    // One more than the 64-bit maximum, so the long read falls back as well.
    ASSERT_TRUE(config.Init(OneValue("9223372036854775808")));
    EXPECT_EQ(config.GetLong("k", 1), 1);

    EXPECT_EQ(config.Get("missing", "def"), "def");
    EXPECT_EQ(config.GetInt("missing", 3), 3);
}

TEST(RemoteConfig, NullValueReadsAsMissing) {
    SdkTest::Run run;
    RemoteConfig& config = RemoteConfig::GetInstance();
    // A null value does not fail the load. A null tag leaves the tag without a value, which
    // differs from the "NOT_TAGGED" seen before a first load.
    ASSERT_TRUE(config.Init(R"({"tag":null,"data":{"keys":["n"],"values":[null]}})"));
    EXPECT_EQ(config.Get("n", "def"), "def");
    EXPECT_TRUE(config.GetBool("n", true));
    EXPECT_FALSE(config.GetTag().has_value());
}

TEST(RemoteConfig, ShortDocumentKeepsThePairsBeforeTheFault) {
    SdkTest::Run run;
    RemoteConfig& config = RemoteConfig::GetInstance();
    EXPECT_EQ(config.GetTag(), "NOT_TAGGED");
    ASSERT_TRUE(config.Init(R"({"tag":"first","data":{"keys":["old","a"],"values":["1","x"]}})"));

    Engine::LogCapture log;
    // Three keys meet two values. The pairs a=2 and b=3 are stored before the lack of a value for
    // c is noticed, so Init returns false although the tag and two keys have changed.
    EXPECT_FALSE(
        config.Init(R"({"tag":"second","data":{"keys":["a","b","c"],"values":["2","3"]}})"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Remote config could not be loaded"));
    EXPECT_EQ(config.Get("a", ""), "2");
    EXPECT_EQ(config.Get("b", ""), "3");
    EXPECT_EQ(config.Get("c", "none"), "none");
    EXPECT_EQ(config.GetInt("old", 0), 1);  // loading never clears
    EXPECT_EQ(config.GetTag(), "second");

    // The last text has a number where a key name belongs. None of these loads disturbs the value
    // of "a" read after the loop.
    for (const char* damaged : {"not json", "null", "[]", R"({"tag":"t"})",
                                R"({"tag":"t","data":{"keys":[5],"values":["v"]}})"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(config.Init(damaged));
    }
    EXPECT_EQ(config.Get("a", ""), "2");
}

TEST(RemoteConfig, RunFileFixesTheConfigurationForTheRun) {
    SdkTest::Run run;
    std::string file = run.dir.Write("run-config.json",
                                     R"({"tag":"run","data":{"keys":["speed"],"values":["4"]}})");
    // The stored copy has to be on disk before the relaunch so that it competes with the run file.
    // Both files survive the relaunch because the temporary folder belongs to Run, not to the
    // runtime.
    KestruneSDK::Utils::SaveToFile(
        RemoteConfig::StoredFileName,
        R"({"tag":"stored","data":{"keys":["speed","x"],"values":["1","2"]}})");
    run.Launch({{"remoteConfigFile", file}});
    KestruneSDK::KestruneCore& core = run.AddCore();
    RemoteConfig& config = RemoteConfig::GetInstance();
    EXPECT_TRUE(config.IsPinned());
    EXPECT_EQ(config.GetInt("speed", 0), 4);
    EXPECT_EQ(config.Get("x", "none"), "none");  // the stored copy is not loaded
    EXPECT_EQ(config.GetTag(), "run");

    // An open response normally carries new settings; in a pinned run its 9 must not replace the
    // 4.
    core.HandleOpenResponse(
        R"({"remote_config_json":{"tag":"net","data":{"keys":["speed"],"values":["9"]}}})");
    EXPECT_EQ(config.GetInt("speed", 0), 4);

    run.Launch({{"remoteConfigFile", run.dir.File("absent.json")}});
    // The capture starts before the first GetInstance of the new run, so the report about the
    // absent file is caught. The read then gives the caller's -1.
    Engine::LogCapture log;
    EXPECT_EQ(RemoteConfig::GetInstance().GetInt("speed", -1), -1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "cannot be read"));
}
