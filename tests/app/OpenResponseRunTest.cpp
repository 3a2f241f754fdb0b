/*
 * These tests write an open answer to a file, hand it to the program with --open-response and look
 * for the ad requests it leads to in the log on standard error. The answer carries both the ad
 * configuration and a remote configuration that turns the SDK's console lines on; without those
 * lines there would be nothing to match. Runs that share a temporary folder also share a save,
 * which is how the first test observes a restart.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using Result = TestSupport::CommandResult;

// The application's built-in ad unit ids, as the run reads them.
std::string Id(const char* name) {
    // Parsed on the first call and kept for the later ones.
    static const nlohmann::json ids = nlohmann::json::parse(TestSupport::ReadFile(
        std::string(ROTAMINT_DATA_DIR) + "/text/VantorAds/VantorMediationIds.json"));
    // `at` throws on an unknown name, so a misspelt id fails the test instead of turning into an
    // empty string in an expected line.
    return ids.at(name).get<std::string>();
}

// An open answer whose ad configuration is `adConfig`, with the SDK's console lines on (they go
// to standard error with the log).
std::string OpenAnswer(const nlohmann::json& adConfig) {
    // `keys` and `values` are parallel arrays: the value at one index belongs to the key at the
    // same index.
    const nlohmann::json remote = {
        {"tag", "scenario"}, {"data", {{"keys", {"kestrune_logs_enabled"}}, {"values", {"true"}}}}};
    // The remote configuration goes in as a string holding JSON, not as a nested object, hence the
    // dump inside the dump.
    return nlohmann::json{{"ad_config", adConfig}, {"remote_config_json", remote.dump()}}.dump();
}

nlohmann::json Slot(int order, bool dynamic) {
    nlohmann::json slot = {{"enabled", true},
                           {"multiplier", 1.2},
                           {"max_retry", 1},
                           {"max_consecutive_fail_cycles", 2},
                           {"order", order}};
    // Starting from 1.2, one step up gives 1.3, well inside the range of 1.0 to 2.0, so the limits
    // play no part in these tests.
    if (dynamic) {
        slot["min_multiplier"] = 1.0;
        slot["max_multiplier"] = 2.0;
        slot["step_up"] = 0.1;
        slot["step_down"] = 0.1;
    }
    return slot;
}

// The save path is the same on each call with one `dir`, so a second call continues from what the
// first left behind. The info level is needed for the expected lines to appear.
Result Play(const TestSupport::TempDir& dir, const std::string& openFile) {
    const std::string script = dir.Write("script.txt", "wait 6\nquit\n");
    return TestSupport::RunCommand(std::string(ROTAMINT_BINARY) + " run --save " +
                                   dir.File("save") + " --script " + script + " --open-response " +
                                   openFile + " --log-level info");
}

// Checks presence only; the order of the lines in the log is not compared.
void ExpectLines(const Result& r, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
}

}  // namespace

// The chain's later units load with the previous unit's eCPM (10, the stand-in's default fill)
// times their multiplier; a dynamic multiplier steps up after each load and is kept in the save
// folder, so the next run's floors start from it.
TEST(OpenResponseRun, TheInterstitialChainLoadsWithFloorsAndARestartKeepsTheMultiplier) {
    TestSupport::TempDir dir;
    // Unit a keeps a fixed multiplier, while b and c get dynamic ones and so are the two with a
    // multiplier file to check.
    const nlohmann::json chain = {{"enabled", true},
                                  {"persist_dynamic_multiplier", true},
                                  {"adunit_a", Slot(0, false)},
                                  {"adunit_b", Slot(1, true)},
                                  {"adunit_c", Slot(2, true)}};
    const std::string open = dir.Write("open.json", OpenAnswer({{"postbid_interstitial", chain}}));
    const std::string a = Id("PostbidInterstitialAdUnitAAndroid");
    const std::string b = Id("PostbidInterstitialAdUnitBAndroid");
    const std::string c = Id("PostbidInterstitialAdUnitCAndroid");

    Result first = Play(dir, open);
    ASSERT_EQ(first.code, 0) << first.out;
    // Both floors are 10 × 1.2 = 12.00, because b and c each start from a multiplier of their own;
    // b's step up does not carry over to c.
    ExpectLines(first, {
                           "<POSTBID> Loaded unit[0] " + a + ". Requesting next unit[1] " + b,
                           "<POSTBID> Applied interstitial eCPM floor: unit " + b + " : 12.00$",
                           "<POSTBID> Loaded unit[1] " + b + ". Requesting next unit[2] " + c,
                           "<POSTBID> Applied interstitial eCPM floor: unit " + c + " : 12.00$",
                       });
    const std::string fileB = dir.File("save/postbid_dynamic_multiplier_interstitial_b");
    // One load moved the multiplier from 1.2 to 1.3.
    EXPECT_EQ(TestSupport::ReadFile(fileB), "1.3");
    EXPECT_EQ(TestSupport::ReadFile(dir.File("save/postbid_dynamic_multiplier_interstitial_c")),
              "1.3");

    Result second = Play(dir, open);
    ASSERT_EQ(second.code, 0) << second.out;
    // The stored 1.3 wins over the 1.2 in the answer, giving 10 × 1.3 = 13.00; this run's load
    // then steps it to 1.4.
    ExpectLines(second, {"<POSTBID> Applied interstitial eCPM floor: unit " + b + " : 13.00$"});
    EXPECT_EQ(TestSupport::ReadFile(fileB), "1.4");
}

TEST(OpenResponseRun, BidFloorTiersAndAMissingAnswerFile) {
    TestSupport::TempDir dir;
    const std::string open = dir.Write(
        "open.json", OpenAnswer({{"bidfloor_enabled", true}, {"bidfloor_int_enabled", true}}));
    Result tiers = Play(dir, open);
    ASSERT_EQ(tiers.code, 0) << tiers.out;
    // Each loaded tier triggers the request for the next one down, from high through mid to norm.
    ExpectLines(tiers, {"<Bidfloor test: > First Request - high",
                        "RequestInterstitial: " + Id("InterstitialHighAdUnitAndroid"),
                        "OnInterstitialLoadedEvent high.. request mid",
                        "OnInterstitialLoadedEvent mid.. request norm"});

    // An answer file that cannot be read ends the run with status 1; the program does not carry on
    // without it.
    Result missing = Play(dir, dir.File("nowhere.json"));
    EXPECT_EQ(missing.code, 1);
    ExpectLines(missing, {"rotamint: cannot read open response '" + dir.File("nowhere.json")});
}
