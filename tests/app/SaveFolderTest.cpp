/*
 * Starts the built command as separate processes on temporary save folders and checks its exit
 * code and output when the folder is locked or write-protected. The lock is held either by the
 * test process itself or by a forked child that is later killed. A first `prefs set` puts a known
 * value in the store where a later read has to show that a refused change left nothing behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/SaveLock.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using Result = TestSupport::CommandResult;

// The prefix is joined straight to the binary's path, so one that is not empty must end in a
// space, as the `setpriv` one does.
Result Rotamint(const std::string& args, const std::string& prefix = {}) {
    return TestSupport::RunCommand(prefix + ROTAMINT_BINARY + " " + args);
}

// The command's notices and errors go to standard error.
bool Says(const Result& r, const std::string& text) {
    return r.err.find(text) != std::string::npos;
}

}  // namespace

// One process at a time writes a save: a second run, or a `prefs` change, is refused while
// another holds the folder; reading stays open.
TEST(SaveFolder, AnotherProcessHoldingTheSaveRefusesRunsAndChanges) {
    TestSupport::TempDir dir;
    const std::string save = "--save " + dir.Path().string();
    ASSERT_EQ(Rotamint("prefs " + save + " set kept int 7").code, 0);
    {
        // The inner braces bound the life of this lock: it has to be gone before the `set` after
        // them can succeed.
        App::SaveLock held(dir.Path().string());
        ASSERT_TRUE(held.Held());
        for (const std::string& args :
             {"run " + save + " --seconds 1", "prefs " + save + " set kept int 8",
              "prefs " + save + " delete kept"}) {
            SCOPED_TRACE(args);
            Result r = Rotamint(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(Says(r, "rotamint: the save is in use")) << r.err;
        }
        // The value is still 7, so neither the refused `set` to 8 nor the refused `delete` reached
        // the store.
        Result read = Rotamint("prefs " + save + " get kept");
        EXPECT_EQ(read.code, 0);
        EXPECT_EQ(read.out, "7\n");
        // A second lock is refused inside the holding process too, not only across processes.
        App::SaveLock second(dir.Path().string());
        EXPECT_FALSE(second.Held());
        EXPECT_EQ(second.Problem().find("the save is in use"), 0u) << second.Problem();
    }
    EXPECT_EQ(Rotamint("prefs " + save + " set kept int 8").code, 0);
    EXPECT_EQ(Rotamint("prefs " + save + " get kept").out, "8\n");
}

TEST(SaveFolder, AHolderThatWasKilledDoesNotBlockTheNextRun) {
    TestSupport::TempDir dir;
    // The child reports through this pipe once it has tried the lock. Without it the parent could
    // run its command before the lock is taken.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        App::SaveLock held(dir.Path().string());
        char taken = held.Held() ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1)
            _exit(1);
        // The child never leaves this block, so `held` is not destroyed and only the signal ends
        // it.
        for (;;)
            pause();
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking for good.
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    EXPECT_EQ(taken, 'y');
    EXPECT_EQ(Rotamint("prefs --save " + dir.Path().string() + " set kept int 1").code, 1);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is really gone before the next command tries the lock.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The lock's file outlives its holder, so its presence alone must not count as a held lock.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / App::SaveLock::FileName));
    Result r = Rotamint("prefs --save " + dir.Path().string() + " set kept int 1");
    EXPECT_EQ(r.code, 0) << r.err;
}

// A save the user may not write is still listed and read (without a change, not even the
// store's stamp), and the command says that it is read-only; changes fail with a clear error.
TEST(SaveFolder, ReadsOfAReadOnlySaveOpenItReadOnlyAndSaySo) {
    TestSupport::TempDir dir;
    const std::string save = "--save " + dir.Path().string();
    ASSERT_EQ(Rotamint("prefs " + save + " set money string 4").code, 0);
    const std::string store = (dir.Path() / "prefs.db").string();
    const std::string before = TestSupport::ReadFile(store);
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    // Mode 0555 still lets the folder be listed and entered, but no file can be created in it.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    // File modes do not stop root: the commands then run as "nobody".
    const std::string reader =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";

    Result list = Rotamint("prefs " + save + " list", reader);
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, "money\tstring\t4\n");
    EXPECT_TRUE(Says(list, "rotamint: the save '" + store + "' is read-only; it was only read"))
        << list.err;
    Result get = Rotamint("prefs " + save + " get money", reader);
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "4\n");

    for (const std::string& args :
         {"prefs " + save + " set money string 5", "run " + save + " --seconds 1"}) {
        SCOPED_TRACE(args);
        Result r = Rotamint(args, reader);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(Says(r, "rotamint: preference store '" + store +
                                "' cannot be written (read-only file or folder); it was left "
                                "untouched"))
            << r.err;
    }
    // The folder gets its write permission back, since without it a user other than root could not
    // remove its entries.
    chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(TestSupport::ReadFile(store), before);
}
