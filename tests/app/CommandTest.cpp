#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/PreferenceStore.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using Result = TestSupport::CommandResult;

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
    ASSERT_EQ(Rotamint("prefs " + save + " set kept int 7").code, 0);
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
        if (*c.level)
            args += std::string(" --log-level ") + c.level;
        Result r = Rotamint(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find("[info] Kestrune: ") != std::string::npos, c.infoShown) << r.err;
    }
}

TEST(Command, RunHelpListsTheScriptCommandsWithTheirUsage) {
    Result r = Rotamint("run --help");
    EXPECT_EQ(r.code, 0);
    for (const char* usage :
         {"  click OBJECT/PATH\n", "  hold OBJECT/PATH SECONDS\n", "  type OBJECT/PATH TEXT\n",
          "  buttons\n", "  screen [all]\n", "  status [json]\n", "  board [json]\n",
          "  drag FROM/PATH TO/PATH\n", "  wait SECONDS\n"}) {
        EXPECT_NE(r.out.find(usage), std::string::npos) << usage << r.out;
    }
}

// An argument the command cannot use stops it before anything runs: status 2 and one line that
// names the argument, whatever part (the parser, a range, the file system) refused it.
TEST(Command, UsageErrorsExitTwoWithOneLineNamingTheArgument) {
    TestSupport::TempDir dir;
    std::string save = "--save " + dir.File("save");
    std::string folder = dir.Path().string();
    struct Case {
        std::string args;
        std::string named;  // the line holds it
    };
    const Case cases[] = {
        {"run " + save + " --seconds -1",
         "--seconds must be a number of game seconds from 0 to "
         "1e9, not '-1'"},
        {"run " + save + " --seconds nan", "--seconds must be a number"},
        {"run " + save + " --seconds 1e300", "--seconds must be a number"},
        {"run " + save + " --frame-dt 1e-12", "--frame-dt must be a number of seconds"},
        {"run " + save + " --frame-dt 1e300", "--frame-dt must be a number of seconds"},
        {"run " + save + " --frame-dt 0", "--frame-dt"},
        {"run --save '' --seconds 1", "--save must name a folder, not ''"},
        {"prefs --save '' list", "--save must name a folder, not ''"},
        {"run " + save + " --script " + folder, "--script '" + folder + "' is a folder"},
        {"run " + save + " --start-time yesterday", "--start-time must be an ISO-8601 instant"},
        {"run " + save + " --start-time 2026-02-30T00:00:00Z", "--start-time"},
        {"run " + save + " --seed many", "--seed"},
        {"run " + save + " --bogus", "--bogus"},
        {"run " + save + " --seconds", "--seconds"},
        {"fly", "fly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = Rotamint(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("rotamint: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("save"))) << "a refused run made the save";
}

TEST(Command, VersionPrintsTheCommandsVersion) {
    Result r = Rotamint("--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("rotamint ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

// A piped script stops at its first bad line like a file does; only a terminal forgives.
TEST(Command, APipedScriptStopsAtItsBadLineWithItsNumber) {
    TestSupport::TempDir dir;
    Result r = TestSupport::RunCommand("printf 'wait 1\\nwait soon\\npref never\\n' | " +
                                       std::string(ROTAMINT_BINARY) + " run --save " +
                                       dir.Path().string() + " --script -");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("script line 2: SECONDS must be a number, not 'soon'"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

// A remote configuration the run was told to use but cannot is an error, not a run on the
// defaults that looks like one with the file.
TEST(Command, ARemoteConfigThatCannotBeReadOrParsedStopsTheRun) {
    TestSupport::TempDir dir;
    const std::string cases[] = {dir.File("absent.json"), dir.Path().string(),
                                 dir.Write("broken.json", "{\"tag\": \"x\", \"data\": {"),
                                 dir.Write("list.json", "[1, 2]")};
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        Result r = Rotamint("run --save " + dir.File("save") + " --remote-config " + file +
                            " --seconds 1");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("rotamint: "), std::string::npos);
        EXPECT_NE(r.err.find("the remote config '" + file + "'"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("save")));
}

TEST(Command, PrefsReadsOfAFolderWithoutASaveSaySoAndCreateNothing) {
    TestSupport::TempDir dir;
    const std::string folder = dir.File("never-played");
    for (const char* verb : {"list", "get money"}) {
        SCOPED_TRACE(verb);
        Result r = Rotamint("prefs --save " + folder + " " + verb);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("rotamint: no save in '" + folder + "'"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// With a seed and a start time a script is a replay: two runs give the same save, key for key,
// clock-derived keys included.
TEST(Command, ASeedAndAStartTimeReplayTheSameSave) {
    TestSupport::TempDir dir;
    std::string script =
        dir.Write("play.txt",
                  "wait 8\nclick HUD/Gameplay/ButtonsParent/GearButton\nwait 2\naway 3600\n"
                  "wait 2\nquit\n");
    std::string lists[2];
    for (int i = 0; i < 2; ++i) {
        std::string save = dir.File("save" + std::to_string(i));
        Result r = Rotamint("run --save " + save + " --seed 5 --start-time 2026-03-01T08:30:00Z " +
                            "--script " + script);
        ASSERT_EQ(r.code, 0) << r.err;
        lists[i] = Rotamint("prefs --save " + save + " list").out;
    }
    EXPECT_NE(lists[0].find("LAST_LOGIN_TIME"), std::string::npos) << lists[0];
    EXPECT_EQ(lists[0], lists[1]);
}
