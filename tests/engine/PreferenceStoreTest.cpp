#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "tests/support/TempDir.h"

using Engine::PreferenceStore;

TEST(PreferenceStore, TypedReadsGiveTheDefaultForMissingOrOtherTypes) {
    PreferenceStore prefs;
    prefs.SetInt("i", -7);
    prefs.SetFloat("f", 0.1f);
    prefs.SetString("s", "4");
    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"i", -7, 9.5f, "dflt"},
        {"f", 3, 0.1f, "dflt"},
        {"s", 3, 9.5f, "4"},
        {"missing", 3, 9.5f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.GetInt(c.key, 3), c.asInt);
        EXPECT_EQ(prefs.GetFloat(c.key, 9.5f), c.asFloat);
        EXPECT_EQ(prefs.GetString(c.key, "dflt"), c.asString);
    }
    EXPECT_TRUE(prefs.HasKey("s"));
    prefs.DeleteKey("s");
    EXPECT_FALSE(prefs.HasKey("s"));
    prefs.DeleteAll();
    EXPECT_EQ(prefs.Size(), 0u);
}

TEST(PreferenceStore, CommittedValuesSurviveReopeningExactly) {
    TestSupport::TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        PreferenceStore prefs(path);
        prefs.SetInt("min", std::numeric_limits<int32_t>::min());
        prefs.SetFloat("third", 1.0f / 3.0f);
        prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
        prefs.SetString("money", "1.2345678901234567E+59");
        prefs.SetString("empty", "");
        prefs.SetString("doomed", "x");
        prefs.Save();
        prefs.DeleteKey("doomed");
        prefs.SetInt("type changes", 1);
        prefs.Save();
        prefs.SetString("type changes", "now a text");
        // Not saved explicitly: the destructor commits what is left.
    }
    PreferenceStore prefs(path);
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(prefs.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_TRUE(std::isinf(prefs.GetFloat("inf")));
    EXPECT_EQ(prefs.GetString("money"), "1.2345678901234567E+59");
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_FALSE(prefs.HasKey("doomed"));
    EXPECT_EQ(prefs.GetString("type changes"), "now a text");
    EXPECT_EQ(prefs.GetInt("type changes", -1), -1);

    prefs.DeleteAll();
    prefs.SetInt("after", 1);
    prefs.Save();
    PreferenceStore again(path);
    EXPECT_EQ(again.Keys(), (std::vector<std::string>{"after"}));
}

TEST(PreferenceStore, AFileThatIsNotAStoreIsReportedAndLeftUntouched) {
    struct Case {
        const char* name;
        std::function<std::string(const TestSupport::TempDir&)> make;  // returns the file's path
    };
    const Case cases[] = {
        {"foreign content",
         [](const TestSupport::TempDir& d) {
             return d.Write("p.db", "not a database at all, sorry");
         }},
        {"a damaged store",
         [](const TestSupport::TempDir& d) {
             std::string path = d.File("p.db");
             {
                 PreferenceStore prefs(path);
                 for (int i = 0; i < 2000; ++i)
                     prefs.SetString("key" + std::to_string(i), std::string(40, 'v'));
                 prefs.Save();
             }
             std::filesystem::remove(path + "-wal");
             std::filesystem::remove(path + "-shm");
             std::string content = TestSupport::ReadFile(path);
             for (size_t i = 4096; i < content.size(); i += 7)
                 content[i] = '\x5a';
             return d.Write("p.db", content);
         }},
        {"a directory",
         [](const TestSupport::TempDir& d) {
             std::filesystem::create_directories(d.Path() / "p.db");
             return d.File("p.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        std::string path = c.make(dir);
        std::string before =
            std::filesystem::is_regular_file(path) ? TestSupport::ReadFile(path) : "";
        try {
            PreferenceStore prefs(path);
            ADD_FAILURE() << "opened";
        } catch (const Engine::PreferenceStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        if (!before.empty()) {
            EXPECT_EQ(TestSupport::ReadFile(path), before);
        }
    }
}

TEST(PreferenceStore, EachFrameCommitsOnceAndARelaunchReadsIt) {
    TestSupport::TempDir dir;
    auto prefs = std::make_unique<PreferenceStore>(dir.File("prefs.db"));
    {
        Engine::Runtime rt({.prefs = prefs.get()});
        rt.Prefs().SetInt("money", 4);
        EXPECT_TRUE(prefs->HasUncommitted());
        rt.Frame();
        EXPECT_FALSE(prefs->HasUncommitted());
    }
    Engine::Runtime relaunched({.prefs = prefs.get()});
    EXPECT_EQ(relaunched.Prefs().GetInt("money"), 4);
    prefs.reset();
    PreferenceStore reopened(dir.File("prefs.db"));
    EXPECT_EQ(reopened.GetInt("money"), 4);
}

// A child process writes frame after frame and is killed in the middle; what it committed last
// must be whole: every key of one frame agrees.
TEST(PreferenceStore, AKilledWriterLeavesTheLastCommittedFrame) {
    TestSupport::TempDir dir;
    std::string path = dir.File("prefs.db");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        try {
            PreferenceStore prefs(path);
            Engine::Runtime rt({.prefs = &prefs});
            for (int32_t frame = 1;; ++frame) {
                prefs.SetInt("frame", frame);
                prefs.SetString("mirror", std::to_string(frame));
                for (int k = 0; k < 40; ++k)
                    prefs.SetInt("slot" + std::to_string(k), frame);
                rt.Frame();
                if (write(pipeFds[1], &frame, sizeof frame) != sizeof frame)
                    _exit(1);
            }
        } catch (...) {
        }
        _exit(2);  // never return into the test runner
    }
    close(pipeFds[1]);
    int32_t seen = 0;
    while (seen < 300 && read(pipeFds[0], &seen, sizeof seen) == sizeof seen) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore prefs(path);
    int32_t frame = prefs.GetInt("frame");
    EXPECT_GE(frame, seen);
    EXPECT_EQ(prefs.GetString("mirror"), std::to_string(frame));
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(prefs.GetInt("slot" + std::to_string(k)), frame) << k;
}
