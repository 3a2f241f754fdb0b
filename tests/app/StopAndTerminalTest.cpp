// The run as a terminal and a process manager see it: signals that stop it, a terminal session
// that forgives typos, the progress of a long run.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

// A rotamint process whose input the test writes and whose output it reads as it comes.
class Child {
public:
    enum class Mode { Piped, Terminal };

    Child(Mode mode, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {ROTAMINT_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        if (mode == Mode::Terminal) {
            int master = -1;
            pid = forkpty(&master, nullptr, nullptr, nullptr);
            if (pid == 0) {
                execv(cargv[0], cargv.data());
                _exit(127);
            }
            in = out = master;
            return;
        }
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
                close(fd);
            execv(cargv[0], cargv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }
    ~Child() {
        if (pid > 0 && !waited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (in >= 0)
            close(in);
        if (out >= 0 && out != in)
            close(out);
    }

    void Write(std::string_view text) {
        ASSERT_EQ(write(in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Reads until the output holds `marker`; false when the output ended first.
    bool ReadUntil(std::string_view marker) {
        while (seen.find(marker) == std::string::npos) {
            if (!ReadSome())
                return false;
        }
        return true;
    }
    // Reads to the end of the output, then the exit status (-1: it did not exit normally).
    int Wait() {
        while (ReadSome()) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        waited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Signal(int signal) { kill(pid, signal); }
    const std::string& Seen() const { return seen; }

private:
    bool ReadSome() {
        char buffer[4096];
        for (;;) {
            ssize_t n = read(out, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // A terminal whose other side closed reads as an error (EIO): the end as well.
            if (n <= 0)
                return false;
            seen.append(buffer, static_cast<size_t>(n));
            return true;
        }
    }

    pid_t pid = -1;
    int in = -1, out = -1;
    bool waited = false;
    std::string seen;
};

std::string Prefs(const TestSupport::TempDir& dir, const std::string& verb) {
    return TestSupport::RunCommand(std::string(ROTAMINT_BINARY) + " prefs --save " +
                                   dir.Path().string() + " " + verb)
        .out;
}

}  // namespace

// Whatever frame loop the run is in, or while it waits for the next line, SIGINT and SIGTERM end
// it with 128 + the signal, and what was played is saved.
TEST(StopSignals, EveryLoopStopsSavesAndExitsWithTheSignalsStatus) {
    struct Case {
        const char* name;
        const char* script;  // written after the line that says the game is up
        int signal;
        int status;
    };
    const Case cases[] = {
        {"waiting for a line", "", SIGTERM, 143},
        {"frames", "frames 1000000000\n", SIGINT, 130},
        {"wait", "wait 100000000\n", SIGTERM, 143},
        {"hold", "hold HUD/Gameplay/ButtonsParent/GearButton 100000000\n", SIGINT, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        Child child(Child::Mode::Piped, {"run", "--save", dir.Path().string(), "--script", "-"});
        child.Write(std::string("wait 8\npref ready\n") + c.script);
        ASSERT_TRUE(child.ReadUntil("ready: (none)\n")) << child.Seen();
        child.Signal(c.signal);
        EXPECT_EQ(child.Wait(), c.status);
        // The boot's keys are in the save.
        EXPECT_NE(Prefs(dir, "list").find("openLevel"), std::string::npos);
    }
}

// At a terminal a mistyped line prints its error and the session goes on; Ctrl-C saves and
// ends it.
TEST(TerminalSession, ATypoCostsALineAndCtrlCSavesAndEnds) {
    TestSupport::TempDir dir;
    Child child(Child::Mode::Terminal, {"run", "--save", dir.Path().string(), "--script", "-"});
    child.Write("wait 8\nfly 3\nwait soon\npref ready\n");
    ASSERT_TRUE(child.ReadUntil("ready: (none)")) << child.Seen();
    EXPECT_NE(child.Seen().find("rotamint: unknown command 'fly'"), std::string::npos);
    EXPECT_NE(child.Seen().find("rotamint: SECONDS must be a number, not 'soon'"),
              std::string::npos);
    EXPECT_NE(child.Seen().find("rotamint> "), std::string::npos) << "no prompt";
    child.Write("\x03");
    EXPECT_EQ(child.Wait(), 130) << child.Seen();
    EXPECT_NE(Prefs(dir, "list").find("openLevel"), std::string::npos);
}

TEST(TerminalSession, HelpListsEveryCommandAndQuitEndsTheSession) {
    TestSupport::TempDir dir;
    Child child(Child::Mode::Terminal, {"run", "--save", dir.Path().string(), "--script", "-"});
    child.Write("help\nquit\n");
    EXPECT_EQ(child.Wait(), 0) << child.Seen();
    for (const char* usage : {"click OBJECT/PATH", "wait SECONDS", "help", "quit", "away SECONDS"})
        EXPECT_NE(child.Seen().find(usage), std::string::npos) << usage;
}

// A long run draws its progress where a person watches (a terminal) and always ends with one
// summary line on standard error; standard output keeps only answers.
TEST(RunProgress, ATerminalSeesTheShareDoneAndEveryRunItsSummary) {
    TestSupport::TempDir dir;
    Child child(Child::Mode::Terminal, {"run", "--save", dir.Path().string(), "--seconds", "20"});
    EXPECT_EQ(child.Wait(), 0) << child.Seen();
    EXPECT_NE(child.Seen().find("% of 20 s, "), std::string::npos) << child.Seen();
    EXPECT_NE(child.Seen().find("rotamint: ran 20"), std::string::npos) << child.Seen();

    TestSupport::TempDir plain;
    TestSupport::CommandResult r = TestSupport::RunCommand(
        std::string(ROTAMINT_BINARY) + " run --save " + plain.Path().string() + " --seconds 20");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress line off a terminal";
    EXPECT_NE(r.err.find("rotamint: ran 20"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" of 20 game seconds in "), std::string::npos) << r.err;
}
