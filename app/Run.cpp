/*
 * Plays one run of the game from start to exit code, driven by a script, a number of seconds, or
 * neither. A static initializer puts the handlers into the shared command table; Run checks a
 * script file against that table, opens the preference store, builds the runtime on it and loads
 * scene 0. Script lines then go through Execute to their handlers, which move the game on through
 * RunFor and RunOneFrame. The signal handlers just set a flag that Run and RunFor look at between
 * steps. The store must be open before the runtime is built and is saved after the last frame.
 */
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/Launch.h"
#include "app/Script.h"
#include "app/SocialCommands.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ScriptCommands.h"
#include "engine/ui/EventSystem.h"

namespace App {
namespace {

using Engine::ScriptCommands;
using Engine::ScriptContext;
using Engine::ScriptError;

// Set by the handlers for SIGINT and SIGTERM and never cleared, so once a signal came, later
// RunFor calls on a running application return without a frame. It is atomic because a signal
// handler may touch little else.
std::atomic<bool> interrupted{false};

// Sleeps out each frame's share of wall time (used with --realtime).
struct PaceModule final : Engine::FrameModule {
    explicit PaceModule(std::function<void()> pace) : pace(std::move(pace)) {}
    void EndFrame(Engine::Runtime&) override { pace(); }
    std::function<void()> pace;
};

// Initialised for its side effect: the lambda fills the command table before Run looks anything
// up. The value itself is always true.
const bool registered = [] {
    ScriptCommands::Register("wait", "wait SECONDS", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "wait SECONDS");
        double s = ScriptCommands::Number(a[0], "SECONDS");
        // A negative time would run no frame, but while paused RunFor would hand the negative step
        // to the clock.
        if (s < 0)
            throw ScriptError("SECONDS must not be negative");
        RunFor(ctx, s);
    });
    ScriptCommands::Register("frames", "frames N", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "frames N");
        int n = ScriptCommands::Integer(a[0], "N");
        if (n < 0)
            throw ScriptError("N must not be negative");
        // Stops early once the game has quit. While paused the first RunOneFrame throws, so
        // "frames 3" ends the script with an error, whereas "frames 0" passes.
        for (int i = 0; i < n && !ctx.runtime.HasQuit(); ++i)
            RunOneFrame(ctx);
    });
    ScriptCommands::Register(
        "touch", "touch down|move|up X Y", [](ScriptContext& ctx, const Args& a) {
            Expect(a, 3, "touch down|move|up X Y");
            Engine::Vector2 p{static_cast<float>(ScriptCommands::Number(a[1], "X")),
                              static_cast<float>(ScriptCommands::Number(a[2], "Y"))};
            Engine::Input& input = Engine::Input::Of(ctx.runtime);
            if (a[0] == "down")
                input.Press(p);
            else if (a[0] == "move")
                input.Move(p);
            else if (a[0] == "up")
                input.Release(p);
            else
                throw ScriptError("usage: touch down|move|up X Y");
            // One frame per touch line lets the game see down, move and up in separate frames; a
            // drag is written as several such lines.
            RunOneFrame(ctx);
        });
    ScriptCommands::Register("tap", "tap X Y", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 2, "tap X Y");
        Engine::Vector2 p{static_cast<float>(ScriptCommands::Number(a[0], "X")),
                          static_cast<float>(ScriptCommands::Number(a[1], "Y"))};
        Engine::Input& input = Engine::Input::Of(ctx.runtime);
        const Engine::UI::EventSystem& events = Engine::UI::EventSystem::Of(ctx.runtime);
        // Counted before the press, so that an unchanged number after the two frames means no
        // control heard this tap.
        const uint64_t heard = events.HeardPresses();
        // Throws away a reason left by an earlier gesture; otherwise the read below could blame
        // this tap for it.
        input.TakeIgnored(Engine::Input::Gesture::Tap);
        // Press and release get a frame each, so a tap costs two frames of game time.
        input.Press(p);
        RunOneFrame(ctx);
        input.Release(p);
        RunOneFrame(ctx);
        // A control that heard the press did something with it; otherwise the game may have
        // said why it let the tap go.
        std::string reason = input.TakeIgnored(Engine::Input::Gesture::Tap);
        if (events.HeardPresses() == heard && !reason.empty())
            ctx.out << "tap changed nothing: " << reason << "\n";
    });
    ScriptCommands::Register("pause", "pause", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 0, "pause");
        if (ctx.paused)
            return;
        // Focus goes first and pause second; resume undoes them in the opposite order. The check
        // above keeps a repeated "pause" from telling the runtime twice.
        ctx.runtime.SetFocused(false);
        ctx.runtime.SetPaused(true);
        ctx.paused = true;
    });
    ScriptCommands::Register("resume", "resume", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 0, "resume");
        if (!ctx.paused)
            return;
        ctx.paused = false;
        ctx.runtime.SetPaused(false);
        ctx.runtime.SetFocused(true);
    });
    ScriptCommands::Register("away", "away SECONDS", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "away SECONDS");
        double s = ScriptCommands::Number(a[0], "SECONDS");
        if (s < 0)
            throw ScriptError("SECONDS must not be negative");
        // Moves the clock without running a frame, paused or not, unlike "wait", which plays the
        // time through when the game is running.
        ctx.runtime.Clock().AdvanceSeconds(s);
    });
    ScriptCommands::Register("quit", "quit", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 0, "quit");
        // Read by runLine after this handler returns; the remaining script lines are then skipped.
        ctx.finished = true;
    });
    ScriptCommands::Register("pref", "pref KEY", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "pref KEY");
        auto value = ctx.runtime.Prefs().Find(a[0]);
        ctx.out << a[0] << ": " << (value ? Engine::PreferenceStore::Format(*value) : "(none)")
                << "\n";
    });
    return true;
}();

Args Split(const std::string& line) {
    Args words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Carries out one script line (blank lines and comments do nothing).
void Execute(ScriptContext& ctx, const std::string& raw) {
    // Without a '#', find gives npos and substr keeps the whole line. "wait 2 # intro" becomes
    // "wait 2 ", which splits into "wait" and "2". There is no quoting, so a '#' inside a chat
    // text cuts it off too.
    std::string line = raw.substr(0, raw.find('#'));
    Args words = Split(line);
    if (words.empty())
        return;
    const ScriptCommands::Entry* entry = ScriptCommands::Find(words[0]);
    if (!entry)
        throw ScriptError("unknown command '" + words[0] + "'");
    // The command's own name is dropped, so the counts given to Expect cover the arguments alone.
    entry->handler(ctx, Args(words.begin() + 1, words.end()));
}

}  // namespace

// Run's call needs the definition of this function, so the linker takes in the object holding it,
// even out of a static library.
bool PlayCommandsRegistered();

void Expect(const Args& args, size_t n, const char* usage) {
    if (args.size() != n)
        throw ScriptError(std::string("usage: ") + usage);
}

void RunFor(ScriptContext& ctx, double seconds) {
    if (ctx.paused) {
        // A paused application runs no frames; the world's clock goes on.
        ctx.runtime.Clock().AdvanceSeconds(seconds);
        return;
    }
    // The end is measured on unscaled time, so slowing or speeding up the game's scaled time does
    // not change the length. Whole frames are run: if a frame moves time by 0.02 s, "wait 0.05"
    // takes three and ends at 0.06.
    Engine::Ticks end = ctx.runtime.GetTime().UnscaledNow() + Engine::SecondsToTicks(seconds);
    while (ctx.runtime.GetTime().UnscaledNow() < end && !ctx.runtime.HasQuit() && !interrupted) {
        ctx.runtime.Frame();
    }
}

void RunOneFrame(ScriptContext& ctx) {
    if (ctx.paused)
        throw ScriptError("the application is paused");
    ctx.runtime.Frame();
}

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is /home/u/.local/share/rotamint; without HOME it is relative to the working directory.
std::string DefaultSaveDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/rotamint";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/rotamint";
}

std::string DefaultDataDir() {
    if (const char* dir = std::getenv("ROTAMINT_DATA_DIR"); dir && *dir)
        return dir;
    return ROTAMINT_DEFAULT_DATA_DIR;
}

std::string StorePath(const std::string& saveDir) {
    return saveDir + "/prefs.db";
}

// Returns 0 for a good run, 1 when a file, the store or the data cannot be used, 2 for a script
// error, or else the runtime's own exit code.
int Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
    (void)registered;
    (void)PlayCommandsRegistered();
    Engine::Log::SetConsoleLevel(options.logLevel);
    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });

    // A script file is read whole first, so an unknown command is reported before anything runs.
    std::vector<std::string> lines;
    std::ifstream scriptFile;
    // Standard input is read line by line as the game runs, so there an unknown command shows up
    // only when its turn comes.
    bool fromStdin = options.script == "-";
    if (!options.script.empty() && !fromStdin) {
        scriptFile.open(options.script);
        if (!scriptFile) {
            err << "rotamint: cannot read script '" << options.script << "'\n";
            return 1;
        }
        for (std::string l; std::getline(scriptFile, l);)
            lines.push_back(l);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Must cut comments and split words as Execute does, or the two would disagree on what
            // a command is. Names alone are checked here; wrong arguments still throw when the
            // line runs.
            Args words = Split(lines[i].substr(0, lines[i].find('#')));
            if (!words.empty() && !ScriptCommands::Find(words[0])) {
                err << "rotamint: script line " << i + 1 << ": unknown command '" << words[0]
                    << "'\n";
                return 2;
            }
        }
    }

    // Declared ahead of the runtime, which gets just a raw pointer, so the store outlives it.
    std::unique_ptr<Engine::PreferenceStore> prefs;
    try {
        prefs = std::make_unique<Engine::PreferenceStore>(StorePath(options.saveDir));
    } catch (const Engine::PreferenceStoreError& e) {
        err << "rotamint: " << e.what() << "\n";
        return 1;
    }
    Engine::Runtime::Options rtOptions;
    rtOptions.dataDir = options.dataDir;
    rtOptions.prefs = prefs.get();
    rtOptions.seed = options.seed;
    if (options.frameDelta)
        rtOptions.frameDelta = Engine::SecondsToTicks(*options.frameDelta);
    rtOptions.settings["saveDir"] = options.saveDir;
    if (!options.remoteConfig.empty())
        rtOptions.settings["remoteConfigFile"] = options.remoteConfig;
    if (!options.openResponse.empty()) {
        // Opened only to prove it can be read; the settings carry the path, not the content.
        if (!std::ifstream(options.openResponse)) {
            err << "rotamint: cannot read open response '" << options.openResponse << "'\n";
            return 1;
        }
        rtOptions.settings["openResponseFile"] = options.openResponse;
    }

    int code = 0;
    try {
        Engine::Runtime runtime(std::move(rtOptions));
        if (!runtime.LoadSceneNow(0)) {
            err << "rotamint: the data folder '" << options.dataDir << "' has no scene 0\n";
            return 1;
        }
        // Comes after the scene has loaded because it needs the SDK core in place: without one it
        // returns and the social client stays off.
        StartSocialClient(runtime);
        ScriptContext ctx{runtime, out};
        auto frameDelta = std::chrono::nanoseconds(
            static_cast<int64_t>(Engine::TicksToSeconds(runtime.GetTime().FrameDelta()) * 1e9));
        // Pacing: each frame waits for its slot of wall time when running in real time.
        auto next = std::chrono::steady_clock::now();
        // Refers to locals of this block, and PaceModule keeps a copy of it, so frames may run
        // only while the block is active.
        auto pace = [&] {
            if (!options.realtime)
                return;
            // Counted from the previous slot, not from now, so small delays do not add up. After a
            // 50 ms frame with 20 ms slots, next lies 30 ms in the past and the following sleeps
            // return at once until the run has caught up.
            next += frameDelta;
            std::this_thread::sleep_until(next);
        };
        if (options.realtime) {
            // Wrap the frame loop's pacing around every frame the script runs.
            runtime.AddModule<PaceModule>(pace);
        }
        // Tells whether to go on with the next line. A ScriptError sets code to 2, while a quit or
        // a signal stops the script with code still 0.
        auto runLine = [&](size_t number, const std::string& line) -> bool {
            try {
                Execute(ctx, line);
            } catch (const ScriptError& e) {
                err << "rotamint: script line " << number << ": " << e.what() << "\n";
                code = 2;
                return false;
            }
            return !ctx.finished && !runtime.HasQuit() && !interrupted;
        };
        if (fromStdin) {
            size_t number = 0;
            for (std::string line; std::getline(std::cin, line);) {
                if (!runLine(++number, line))
                    break;
                // Lets a program that feeds the script through a pipe read the answer before it
                // sends the next line.
                out.flush();
            }
        } else if (!lines.empty()) {
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!runLine(i + 1, lines[i]))
                    break;
            }
        }
        // These seconds are added after the script's own time. With neither seconds nor a script
        // the game runs until it quits or a signal comes; with a script alone the run ends when
        // the script does.
        if (code == 0 && options.seconds) {
            RunFor(ctx, *options.seconds);
        } else if (code == 0 && options.script.empty()) {
            while (!runtime.HasQuit() && !interrupted)
                runtime.Frame();
        }
        if (code == 0)
            runtime.Quit();
        // Done after a script error as well, when Quit is skipped. It stays inside the try because
        // a store error must become exit code 1.
        prefs->Save();
        if (code == 0 && runtime.ExitCode() != 0) {
            err << "rotamint: the game stopped at start-up (see the error above)\n";
            code = runtime.ExitCode();
        }
    } catch (const Engine::DataError& e) {
        err << "rotamint: bad data: " << e.what() << "\n";
        return 1;
    } catch (const Engine::PreferenceStoreError& e) {
        err << "rotamint: " << e.what() << "\n";
        return 1;
    }
    return code;
}

}  // namespace App
