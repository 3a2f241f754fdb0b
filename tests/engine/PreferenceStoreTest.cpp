#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "tests/support/TempDir.h"

using Engine::PreferenceStore;

namespace {

// Runs SQL on a database file the way another program would, without the store.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Gives -1 if the open, the prepare or the step fails, so that a failure is not taken for 0, which
// an unset application_id reads as. The file is opened read-only, so a missing one is not created.
int64_t Pragma(const std::string& path, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// The table as builds before the stamp made it.
constexpr const char* StoreTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value NOT NULL) WITHOUT ROWID;";

}  // namespace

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
    // Types are not converted: the text "4" read as an int gives the default 3, and the int -7
    // read as a float gives 9.5.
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
        // Values that a detour through rounded decimal text or a narrower type would lose: the
        // lowest int, a fraction with no short form, infinity.
        prefs.SetInt("min", std::numeric_limits<int32_t>::min());
        prefs.SetFloat("third", 1.0f / 3.0f);
        prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
        prefs.SetString("money", "1.2345678901234567E+59");
        prefs.SetString("empty", "");
        prefs.SetString("doomed", "x");
        prefs.Save();
        // doomed is already in the file, so the second Save has to remove its row, not just forget
        // the key.
        prefs.DeleteKey("doomed");
        prefs.SetInt("type changes", 1);
        prefs.Save();
        // Follows a committed int under the same key, so the commit must replace the type along
        // with the value.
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
    // Opened while the other store still is, so it shows what Save wrote and nothing the
    // destructor might add. DeleteAll and the write after it were committed together, leaving one
    // key.
    PreferenceStore again(path);
    EXPECT_EQ(again.Keys(), (std::vector<std::string>{"after"}));
}

// A write over a key already there either changes nothing and leaves nothing to commit, or
// holds exactly the new value and is committed.
TEST(PreferenceStore, RewritingAKeyCommitsOnlyARealChange) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("prefs.db");
    struct Case {
        const char* what;
        PreferenceStore::Value before, after;
        bool changes;
    };
    // Sameness is by type and value. 0.0f == -0.0f, so that write counts as none and the file
    // keeps plus zero; the text "5" and the int 5 differ in type, so that one counts.
    const Case cases[] = {
        {"the same int", int32_t{5}, int32_t{5}, false},
        {"another int", int32_t{5}, int32_t{-5}, true},
        {"the same text", std::string("12.5"), std::string("12.5"), false},
        {"a shorter text over a long one", std::string(40, 'x'), std::string("7"), true},
        {"a longer text over a short one", std::string("7"), std::string(40, 'y'), true},
        {"the same float", 0.25f, 0.25f, false},
        {"minus zero over zero is the same", 0.0f, -0.0f, false},
        {"an int over a text of its digits", std::string("5"), int32_t{5}, true},
    };
    auto write = [](PreferenceStore& prefs, const PreferenceStore::Value& v) {
        if (auto* i = std::get_if<int32_t>(&v))
            prefs.SetInt("k", *i);
        else if (auto* f = std::get_if<float>(&v))
            prefs.SetFloat("k", *f);
        else
            prefs.SetString("k", std::get<std::string>(v));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            PreferenceStore prefs(path);
            // All cases share one file and key, so each first saves its own starting value over
            // what the last case left.
            write(prefs, c.before);
            prefs.Save();
            write(prefs, c.after);
            // No Save follows: at the end of the block the destructor commits a pending change,
            // and the reopened store then shows it.
            EXPECT_EQ(prefs.HasUncommitted(), c.changes);
        }
        PreferenceStore reopened(path);
        const PreferenceStore::Value expected = c.changes ? c.after : c.before;
        const std::optional<PreferenceStore::Value> held = reopened.Find("k");
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(PreferenceStore::Format(*held), PreferenceStore::Format(expected));
        // The text check alone could pass a value of the wrong type, as the text "5" and the int 5
        // may format alike.
        EXPECT_EQ(held->index(), expected.index());
    }
}

TEST(PreferenceStore, AFileThatIsNotAStoreIsReportedAndLeftUntouched) {
    struct Case {
        const char* name;
        std::function<std::string(const TestSupport::TempDir&)> make;  // returns the file's path
        const char* message;  // after "preference store '<path>' "
    };
    const Case cases[] = {
        {"foreign content",
         [](const TestSupport::TempDir& d) {
             return d.Write("p.db", "not a database at all, sorry");
         },
         "is not a preference store file (corrupt or foreign); it was left untouched"},
        {"a damaged store",
         [](const TestSupport::TempDir& d) {
             std::string path = d.File("p.db");
             {
                 PreferenceStore prefs(path);
                 // 2000 values of 40 characters are at least 80,000 bytes, so the file reaches far
                 // past the first 4096 and has plenty to damage.
                 for (int i = 0; i < 2000; ++i)
                     prefs.SetString("key" + std::to_string(i), std::string(40, 'v'));
                 prefs.Save();
             }
             // With the store closed, the log files go too, so that no intact copy of a page can
             // stand in for a damaged one. Removing a file that is not there is no error.
             std::filesystem::remove(path + "-wal");
             std::filesystem::remove(path + "-shm");
             std::string content = TestSupport::ReadFile(path);
             // Leaves the first 4096 bytes, which include SQLite's header, as they were: the file
             // still looks like a database and the damage shows up in the integrity check. From
             // there on, each seventh byte is overwritten.
             for (size_t i = 4096; i < content.size(); i += 7)
                 content[i] = '\x5a';
             return d.Write("p.db", content);
         },
         // Nothing of SQLite's text: its last message belongs to a call that went well.
         "is damaged (integrity check failed); it was left untouched"},
        {"a directory",
         [](const TestSupport::TempDir& d) {
             std::filesystem::create_directories(d.Path() / "p.db");
             return d.File("p.db");
         },
         "is not a regular file"},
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
            EXPECT_EQ(e.what(), "preference store '" + path + "' " + c.message);
        }
        if (!before.empty()) {
            EXPECT_EQ(TestSupport::ReadFile(path), before);
        }
    }
}

// Another program's database in the save folder, or one this build cannot read, is refused
// before anything is written: no table or key is added, it is not switched to another journal,
// and the message says why in the store's own words.
TEST(PreferenceStore, RefusesOtherDatabasesUntouchedAndSaysWhy) {
    // A valid stamp and table; the last case adds a version of 2 on top, so it is refused for its
    // version and not as another program's file.
    const std::string ours =
        "PRAGMA application_id=" + std::to_string(PreferenceStore::ApplicationId) + ";" +
        StoreTable;
    struct Case {
        std::string sql;
        std::string message;  // after "preference store '<path>' "
    };
    // The grounds for refusal in turn: unknown tables, extra objects beside the right table, the
    // right table name with other columns, a foreign application_id with no tables left, a version
    // set without the store's id, and a version that is too new.
    const Case cases[] = {
        {"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, "
         "'keep me');",
         "is not a preference store: it is a database with other contents (\"notes\"); it was "
         "left untouched"},
        {std::string(StoreTable) + "CREATE TABLE extra (x); CREATE INDEX byX ON extra (x);",
         "is not a preference store: it is a database with other contents (\"extra\", \"byX\"); "
         "it was left untouched"},
        {"CREATE TABLE prefs (k, v);",
         "is not a preference store: it is a database with other contents (\"prefs\"); it was "
         "left untouched"},
        {"PRAGMA application_id=1234; CREATE TABLE t (x); DROP TABLE t;",
         "is not a preference store: it is another program's database; it was left untouched"},
        {std::string("PRAGMA user_version=7;") + StoreTable,
         "is not a preference store: it is another program's database; it was left untouched"},
        {ours + "PRAGMA user_version=2;",
         "was written by a later version of the game (store version 2); it was left untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TestSupport::TempDir dir;
        const std::string path = dir.File("prefs.db");
        Sql(path, c.sql);
        const std::string before = TestSupport::ReadFile(path);
        for (auto access :
             {PreferenceStore::Access::ReadWrite, PreferenceStore::Access::ReadOnly}) {
            try {
                PreferenceStore prefs(path, access);
                ADD_FAILURE() << "opened";
            } catch (const Engine::PreferenceStoreError& e) {
                EXPECT_EQ(e.what(), "preference store '" + path + "' " + c.message);
            }
        }
        EXPECT_EQ(TestSupport::ReadFile(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    }
}

// An empty file or database becomes a new store; a save of a build before the stamp keeps its
// values and is stamped when it is first opened for writing.
TEST(PreferenceStore, StampsNewStoresAndSavesOfEarlierBuilds) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::vector<std::string> keys;
    };
    // Creating and dropping a table leaves a file with SQLite's header but no tables, which is not
    // the same as a file of zero bytes.
    const Case cases[] = {
        {"no file", [](const std::string&) {}, {}},
        {"an empty file", [](const std::string& p) { std::ofstream{p}; }, {}},
        {"an empty database",
         [](const std::string& p) { Sql(p, "CREATE TABLE t (x); DROP TABLE t;"); },
         {}},
        {"a save before the stamp",
         [](const std::string& p) {
             // Inserts straight into the old table; type 2 is read back below as text. No
             // application_id is set, which is what makes it a save before the stamp.
             Sql(p, std::string(StoreTable) + "INSERT INTO prefs VALUES ('money', 2, '12.5');");
         },
         {"money"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        const std::string path = dir.File("prefs.db");
        c.make(path);
        {
            PreferenceStore prefs(path);
            EXPECT_EQ(prefs.Keys(), c.keys);
            prefs.SetInt("level", 3);
        }
        EXPECT_EQ(Pragma(path, "application_id"), PreferenceStore::ApplicationId);
        EXPECT_EQ(Pragma(path, "user_version"), PreferenceStore::StoreVersion);
        PreferenceStore again(path);
        EXPECT_EQ(again.GetInt("level"), 3);
        if (!c.keys.empty()) {
            EXPECT_EQ(again.GetString("money"), "12.5");
        }
    }
}

// A reader writes nothing: a missing save is not made, a save of an earlier build is neither
// stamped nor switched to the write-ahead log, and changes are refused rather than dropped.
TEST(PreferenceStore, ReadOnlyAccessWritesNothing) {
    TestSupport::TempDir dir;
    const std::string missing = (dir.Path() / "none" / "prefs.db").string();
    {
        PreferenceStore prefs(missing, PreferenceStore::Access::ReadOnly);
        EXPECT_TRUE(prefs.IsReadOnly());
        EXPECT_EQ(prefs.Size(), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "none"));

    const std::string path = dir.File("prefs.db");
    Sql(path, std::string(StoreTable) + "INSERT INTO prefs VALUES ('openLevel', 0, 4);");
    const std::string before = TestSupport::ReadFile(path);
    {
        PreferenceStore prefs(path, PreferenceStore::Access::ReadOnly);
        EXPECT_EQ(prefs.GetInt("openLevel"), 4);
        // The change is accepted here and refused by Save. It is still pending when the store is
        // destroyed, so the file check below also covers the destructor.
        prefs.SetInt("openLevel", 5);
        try {
            prefs.Save();
            ADD_FAILURE() << "saved";
        } catch (const Engine::PreferenceStoreError& e) {
            EXPECT_EQ(e.what(), "preference store '" + path +
                                    "' was opened read-only; the changes were not written");
        }
    }
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    // 0 is what SQLite gives for an id nobody set, so the file has not been stamped.
    EXPECT_EQ(Pragma(path, "application_id"), 0);
}

TEST(PreferenceStore, EachFrameCommitsOnceAndARelaunchReadsIt) {
    TestSupport::TempDir dir;
    // Made outside the runtime, which gets a plain pointer, so that one store serves two runtimes
    // in turn.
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
    // The child sends each frame's number here once that frame is committed, so the parent knows a
    // frame the file must have reached.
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
                // 42 keys are set from one number and the frame commits them together, so a torn
                // commit would show as keys that disagree.
                prefs.SetInt("frame", frame);
                prefs.SetString("mirror", std::to_string(frame));
                for (int k = 0; k < 40; ++k)
                    prefs.SetInt("slot" + std::to_string(k), frame);
                rt.Frame();
                // Comes after Frame returns: a number sent earlier could name a frame not yet
                // committed, and the check against seen would fail by chance.
                if (write(pipeFds[1], &frame, sizeof frame) != sizeof frame)
                    _exit(1);
            }
        } catch (...) {
        }
        _exit(2);  // never return into the test runner
    }
    // Unless the parent closes its copy of the write end, a child that dies early would leave the
    // read below waiting for ever, since the pipe would never report its end.
    close(pipeFds[1]);
    int32_t seen = 0;
    // Reads on until frame 300 or the end of the pipe. The child keeps writing meanwhile, so it
    // may be ahead of seen when it is killed.
    while (seen < 300 && read(pipeFds[0], &seen, sizeof seen) == sizeof seen) {
    }
    // SIGKILL cannot be caught, so no destructor runs and no last commit tidies up.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    // Fails if the child ended by itself with code 1 or 2, as it was then not killed in the middle
    // of its work.
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore prefs(path);
    int32_t frame = prefs.GetInt("frame");
    EXPECT_GE(frame, seen);
    EXPECT_EQ(prefs.GetString("mirror"), std::to_string(frame));
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(prefs.GetInt("slot" + std::to_string(k)), frame) << k;
}

// Kept keys must read and write exactly as their keys one by one: the same values and types,
// the same uncommitted changes, the same file, through deletions that free the values they
// point at and across stores.
TEST(PreferenceStore, KeptKeysReadAndWriteAsTheirKeysOneByOne) {
    TestSupport::TempDir dir;
    PreferenceStore byKey(dir.File("by-key.db"));
    PreferenceStore kept(dir.File("kept.db"));
    // Stands for slot0 to slot3 and is used with several stores in turn below, so anything it
    // remembers about one must not leak into another.
    PreferenceStore::IndexedKeys keys("slot", 4);
    ASSERT_EQ(keys[3], "slot3");

    struct Step {
        const char* what;
        std::function<void(PreferenceStore&)> plain;  // on both stores
        std::vector<int32_t> write;                   // then written: per key, or kept
    };
    // The steps add up: each starts from what the last one left. After all of them both stores
    // hold 6, 0, 0, 0, as a list of one value leaves the other three keys alone.
    const Step steps[] = {
        {"first write", [](PreferenceStore&) {}, {1, 2, 3, 4}},
        {"the same values after a commit", [](PreferenceStore& p) { p.Save(); }, {1, 2, 3, 4}},
        {"one change", [](PreferenceStore& p) { p.Save(); }, {1, 2, 9, 4}},
        {"a key deleted, then written again",
         [](PreferenceStore& p) {
             p.Save();
             p.DeleteKey("slot1");
             p.SetInt("other", 5);  // lands in the freed value's place, perhaps
         },
         {1, 7, 9, 4}},
        {"a key turned text, then int again",
         [](PreferenceStore& p) {
             p.Save();
             // Same digits, other type: writing the int 9 again must count as a change.
             p.SetString("slot2", "9");
         },
         {1, 7, 9, 4}},
        {"everything deleted", [](PreferenceStore& p) { p.DeleteAll(); }, {0, 0, 0, 0}},
        {"fewer values than keys", [](PreferenceStore& p) { p.Save(); }, {6}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.plain(byKey);
        step.plain(kept);
        for (size_t i = 0; i < step.write.size(); ++i)
            byKey.SetInt("slot" + std::to_string(i), step.write[i]);
        kept.SetInts(keys, step.write);
        EXPECT_EQ(kept.HasUncommitted(), byKey.HasUncommitted());
        EXPECT_EQ(kept.Keys(), byKey.Keys());
        for (const std::string& key : byKey.Keys())
            EXPECT_EQ(kept.Find(key), byKey.Find(key)) << key;
    }

    // Reads: a key written one by one after the keys were bound, a key of another type, a
    // missing key, all as GetInt gives them.
    kept.SetInt("slot3", 11);
    // With slot3 at 11, slot1 a float and slot2 deleted, the read below gives 6, -1, -1, 11: the
    // default stands in for both the wrong type and the missing key.
    kept.SetFloat("slot1", 2.5f);
    kept.DeleteKey("slot2");
    std::vector<int32_t> read(4);
    kept.GetInts(keys, read, -1);
    EXPECT_EQ(read, (std::vector<int32_t>{6, -1, -1, 11}));

    // The same keys on another store read that store, and on a store made where a freed one
    // was, that one's values.
    std::vector<int32_t> other(4);
    byKey.GetInts(keys, other, -1);
    EXPECT_EQ(other, (std::vector<int32_t>{6, 0, 0, 0}));
    for (int round = 0; round < 2; ++round) {
        // Freed at the end of each round, so the second store may get the first one's address;
        // reading 41 and not 40 shows that the keys do not go by the address alone.
        auto fresh = std::make_unique<PreferenceStore>();
        fresh->SetInt("slot0", 40 + round);
        fresh->GetInts(keys, other, -1);
        EXPECT_EQ(other, (std::vector<int32_t>{40 + round, -1, -1, -1})) << round;
    }

    byKey.Save();
    kept.Save();
    PreferenceStore reopened(dir.File("kept.db"));
    EXPECT_EQ(reopened.GetInt("slot0"), 6);
    EXPECT_EQ(reopened.GetFloat("slot1"), 2.5f);
    EXPECT_FALSE(reopened.HasKey("slot2"));
    EXPECT_EQ(reopened.GetInt("slot3"), 11);
}
