/*
 * Each test drives the built program as a child process and judges it by exit status, standard
 * output and standard error. State passes between commands through the save folder, so a value set
 * by one process is read back by the next. Every test works in a temporary folder of its own,
 * which keeps the saves of different tests apart. Status 0 is success, 1 goes with a missing key
 * or an unreadable save, and 2 with a bad value or script line.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/PreferenceStore.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using Result = TestSupport::CommandResult;

// The arguments are appended as they stand, so any quoting a value needs has to be in the text
// already.
Result Rotamint(const std::string& args) {
    return TestSupport::RunCommand(std::string(ROTAMINT_BINARY) + " " + args);
}

}  // namespace

TEST(Command, PrefsSetGetListAndDelete) {
    TestSupport::TempDir dir;
    std::string save = "--save " + dir.Path().string();
    EXPECT_EQ(Rotamint("prefs " + save + " set money string 4").code, 0);
    EXPECT_EQ(Rotamint("prefs " + save + " set openLevel int 3").code, 0);
    EXPECT_EQ(Rotamint("prefs " + save + " set speed float 0.1").code, 0);
    EXPECT_EQ(Rotamint("prefs " + save + " get money").out, "4\n");
    EXPECT_EQ(Rotamint("prefs " + save + " get speed").out, "0.1\n");
    // The keys were set in the same order as they sort, so this pins the tab-separated layout but
    // not which of the two orders the listing follows.
    EXPECT_EQ(Rotamint("prefs " + save + " list").out,
              "money\tstring\t4\nopenLevel\tint\t3\nspeed\tfloat\t0.1\n");
    EXPECT_EQ(Rotamint("prefs " + save + " set openLevel int 3.5").code, 2);
    EXPECT_EQ(Rotamint("prefs " + save + " delete money").code, 0);
    Result missing = Rotamint("prefs " + save + " get money");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no key 'money'"), std::string::npos);
}

TEST(Command, RunsAScriptAndKeepsTheSaveOnABadLine) {
    TestSupport::TempDir dir;
    std::string save = "--save " + dir.Path().string();
    // Seeded before any script runs, so that the last check can show the value outlived four
    // failing runs on the same save.
    ASSERT_EQ(Rotamint("prefs " + save + " set kept int 7").code, 0);
    // Of these commands only `pref` is expected to leave text on standard output, so the answer is
    // a single line even with `screen` in the script.
    std::string good =
        dir.Write("good.txt",
                  "# a comment\nwait 0.5\nframes 3\naway 60\npref kept\nscreen\nquit\nwait 100\n");
    Result r = Rotamint("run " + save + " --script " + good);
    EXPECT_EQ(r.code, 0) << r.err;
    // Standard output holds the answers alone; the log goes to standard error.
    EXPECT_EQ(r.out, "kept: 7\n");

    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nfly 3\n", "script line 2: unknown command 'fly'"},
        {"wait 1\nwait soon\n", "script line 2: SECONDS must be a number, not 'soon'"},
        {"frames\n", "script line 1: usage: frames N"},
        {"click Nowhere/Button\n", "script line 1: no object at 'Nowhere/Button'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string bad = dir.Write("bad.txt", c.script);
        Result b = Rotamint("run " + save + " --script " + bad);
        EXPECT_EQ(b.code, 2);
        EXPECT_NE(b.err.find(c.message), std::string::npos) << b.err;
    }
    EXPECT_EQ(Rotamint("prefs " + save + " get kept").out, "7\n");
}

TEST(Command, RefusesACorruptSaveWithoutTouchingIt) {
    TestSupport::TempDir dir;
    std::string store = dir.Write("prefs.db", "garbage that is not a store");
    Result r = Rotamint("run --save " + dir.Path().string() + " --seconds 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(store), std::string::npos) << r.err;
    EXPECT_EQ(TestSupport::ReadFile(store), "garbage that is not a store");
}

TEST(Command, LogLinesGoToStandardErrorFromTheChosenLevelUp) {
    struct Case {
        const char* level;  // empty: the default
        bool infoShown;
    };
    const Case cases[] = {{"", false}, {"error", false}, {"info", true}, {"debug", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TestSupport::TempDir dir;
        std::string args = "run --save " + dir.Path().string() + " --seconds 1";
        // An empty level leaves the option out altogether instead of passing an empty value.
        if (*c.level)
            args += std::string(" --log-level ") + c.level;
        Result r = Rotamint(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        // Comparing the two truth values checks presence and absence alike: at the default and at
        // `error` the info line must be missing.
        EXPECT_EQ(r.err.find("[info] Kestrune: ") != std::string::npos, c.infoShown) << r.err;
    }
}

TEST(Command, RunHelpListsTheScriptCommandsWithTheirUsage) {
    Result r = Rotamint("run --help");
    EXPECT_EQ(r.code, 0);
    // The leading spaces and the closing newline are part of the match, so the usage must end its
    // help line.
    for (const char* usage :
         {"  click OBJECT/PATH\n", "  hold OBJECT/PATH SECONDS\n", "  type OBJECT/PATH TEXT\n",
          "  buttons\n", "  screen [all]\n", "  status [json]\n", "  board [json]\n",
          "  drag FROM/PATH TO/PATH\n", "  wait SECONDS\n"}) {
        EXPECT_NE(r.out.find(usage), std::string::npos) << usage << r.out;
    }
}
