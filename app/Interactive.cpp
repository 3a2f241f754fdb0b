#include "app/Interactive.h"

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/Signals.h"

namespace App {
namespace {

// Waits until standard input has something to read or a stop signal came; `timeoutMs` as for
// poll. True when input is waiting.
bool WaitForInput(int timeoutMs) {
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {StopDescriptor(), POLLIN, 0}};
        int ready = poll(fds, StopDescriptor() >= 0 ? 2 : 1, timeoutMs);
        if (StopRequested())
            return false;
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

// The editing library calls back with a plain function, so the session's state is here; there
// is one terminal and one session at a time.
struct Session {
    const std::function<bool(const std::string&)>* runLine = nullptr;
    bool ended = false;
    bool lineDone = false;
};

constexpr const char* Prompt = "rotamint> ";
Session session;

extern "C" void OnLine(char* line) {
    if (!line) {
        // Ctrl-D on an empty line: the prompt's line is left as it is, so end it.
        std::fputc('\n', rl_outstream ? rl_outstream : stderr);
        session.ended = true;
        return;
    }
    session.lineDone = true;
    std::string text = line;
    std::free(line);
    if (text.find_first_not_of(" \t") != std::string::npos)
        add_history(text.c_str());
    if (!(*session.runLine)(text))
        session.ended = true;
}

}  // namespace

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

bool ReadPipedLine(std::string& line) {
    // Bytes read past the last full line wait here for the next call.
    static std::string pending;
    static bool atEnd = false;
    for (;;) {
        if (size_t newline = pending.find('\n'); newline != std::string::npos) {
            line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return true;
        }
        if (atEnd) {
            if (pending.empty())
                return false;
            line.swap(pending);
            pending.clear();
            return true;
        }
        if (!WaitForInput(-1))
            return false;
        char buffer[4096];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            atEnd = true;
        else
            pending.append(buffer, static_cast<size_t>(n));
    }
}

void PlayInTerminal(const std::function<bool(const std::string& line)>& runLine,
                    const std::function<bool()>& betweenLines) {
    session = Session{&runLine, false};
    // The prompt and the echo of the typed line go with the log to standard error, so that
    // standard output still holds only answers when it is sent to a file.
    rl_outstream = isatty(STDERR_FILENO) ? stderr : stdout;
    // Stop signals are ours: the session ends through the stop descriptor, not the library.
    rl_catch_signals = 0;
    rl_callback_handler_install(Prompt, OnLine);
    while (!session.ended && !StopRequested()) {
        if (WaitForInput(betweenLines ? 0 : -1)) {
            rl_callback_read_char();
            if (session.lineDone && !session.ended) {
                // The library leaves the terminal as it was for the line's command and would
                // read the next line whole, deaf to the frames; installing again takes the
                // terminal back a key at a time and shows the prompt.
                session.lineDone = false;
                rl_callback_handler_install(Prompt, OnLine);
            }
            continue;
        }
        if (StopRequested())
            break;
        if (betweenLines && !betweenLines())
            break;
    }
    rl_callback_handler_remove();
    if (StopRequested())
        std::fputc('\n', rl_outstream);
}

}  // namespace App
