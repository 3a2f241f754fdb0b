/*
 * Makes one test case of each scenario file in a folder fixed at build time, and checks the
 * scenario parser by itself on short texts in memory. For a file, the body reads it, parses it and
 * plays it, and each failure returned becomes a test failure of its own. The files are listed when
 * the tests are registered, so a new one needs no change here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/app/Scenario.h"

namespace {

const std::filesystem::path Folder = ROTAMINT_SCENARIO_DIR;

// A file that cannot be opened gives an empty text, which the parser then refuses for its missing
// run line.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScenarioTest : public testing::TestWithParam<std::filesystem::path> {};

// Each scenario file is a play of the built binary from a fresh save: its answer lines in
// order, the lines it must not print, the exit status of each launch.
TEST_P(ScenarioTest, PrintsItsAnswerLines) {
    AppTests::Scenario scenario;
    try {
        scenario = AppTests::ParseScenario(Read(GetParam()), GetParam().parent_path());
    } catch (const std::invalid_argument& e) {
        // `FAIL` also returns from the test, so a scenario that did not parse is never played.
        FAIL() << GetParam().filename() << ": " << e.what();
    }
    for (const std::string& failure : AppTests::RunScenario(scenario))
        ADD_FAILURE() << GetParam().filename() << ", " << failure;
}

// Test names may hold only letters, digits and underscores: "save-load.scenario" becomes
// "save_load". Names must stay unique after this, so "a-b" and "a_b" cannot both exist.
std::string CaseName(const testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name) {
        // The cast matters because `isalnum` is undefined for negative `char` values.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioTest,
                         testing::ValuesIn(AppTests::ScenarioFiles(Folder)), CaseName);

}  // namespace

TEST(Scenario, ReadsLaunchesExpectationsAndFilesBesideIt) {
    AppTests::Scenario s = AppTests::ParseScenario(
        "# a comment\nrun --seed 7 --remote-config offers.json\nwait 8\nstatus\n= map 1\n"
        "! refused\n---\nrun\nexit 2\nfly\n",
        "/scenarios");
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].args, (std::vector<std::string>{"--seed", "7", "--remote-config",
                                                        "/scenarios/offers.json"}));
    EXPECT_EQ(s.runs[0].script, "wait 8\nstatus\n");
    ASSERT_EQ(s.runs[0].expects.size(), 2u);
    EXPECT_EQ(s.runs[0].expects[0].text, "map 1");
    EXPECT_EQ(s.runs[0].expects[0].line, 5);
    EXPECT_EQ(s.runs[0].expects[1].kind, AppTests::Scenario::Expect::Kind::Absent);
    EXPECT_EQ(s.runs[1].exitCode, 2);
    EXPECT_EQ(s.runs[1].script, "fly\n");

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"wait 8\n", "scenario line 1: a launch begins with its run line"},
        {"run --save here\n", "scenario line 1: --save is the scenario runner's to give"},
        {"run\nrun\n", "scenario line 2: a second run line in one launch (--- starts the next)"},
        {"run\nexit soon\n", "scenario line 2: exit takes a number"},
        {"run\n---\n", "scenario line 2: the scenario ends without its run line"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        try {
            AppTests::ParseScenario(b.text, ".");
            // Reached only when the parser did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), b.error);
        }
    }
}
