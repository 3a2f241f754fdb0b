#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/Interactive.h"
#include "app/Launch.h"
#include "app/Progress.h"
#include "app/SaveLock.h"
#include "app/Script.h"
#include "app/Signals.h"
#include "app/SocialCommands.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ScriptCommands.h"
#include "engine/ui/EventSystem.h"
#include "sdk/services/RemoteConfig.h"

namespace App {
namespace {

using Engine::ScriptCommands;
using Engine::ScriptContext;
using Engine::ScriptError;

// Sleeps out each frame's share of wall time (used with --realtime).
struct PaceModule final : Engine::FrameModule {
    explicit PaceModule(std::function<void()> pace) : pace(std::move(pace)) {}
    void EndFrame(Engine::Runtime&) override { pace(); }
    std::function<void()> pace;
};

const bool registered = [] {
    ScriptCommands::Register("wait", "wait SECONDS", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "wait SECONDS");
        double s = ScriptCommands::Number(a[0], "SECONDS");
        if (s < 0)
            throw ScriptError("SECONDS must not be negative");
        RunFor(ctx, s);
    });
    ScriptCommands::Register("frames", "frames N", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "frames N");
        int n = ScriptCommands::Integer(a[0], "N");
        if (n < 0)
            throw ScriptError("N must not be negative");
        for (int i = 0; i < n && !ctx.runtime.HasQuit() && !StopRequested(); ++i)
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
            RunOneFrame(ctx);
        });
    ScriptCommands::Register("tap", "tap X Y", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 2, "tap X Y");
        Engine::Vector2 p{static_cast<float>(ScriptCommands::Number(a[0], "X")),
                          static_cast<float>(ScriptCommands::Number(a[1], "Y"))};
        Engine::Input& input = Engine::Input::Of(ctx.runtime);
        const Engine::UI::EventSystem& events = Engine::UI::EventSystem::Of(ctx.runtime);
        const uint64_t heard = events.HeardPresses();
        input.TakeIgnored(Engine::Input::Gesture::Tap);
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
        ctx.runtime.Clock().AdvanceSeconds(s);
    });
    ScriptCommands::Register("quit", "quit", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 0, "quit");
        ctx.finished = true;
    });
    ScriptCommands::Register("pref", "pref KEY", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "pref KEY");
        auto value = ctx.runtime.Prefs().Find(a[0]);
        ctx.out << a[0] << ": " << (value ? Engine::PreferenceStore::Format(*value) : "(none)")
                << "\n";
    });
    ScriptCommands::Register("help", "help", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 0, "help");
        for (const ScriptCommands::Entry* entry : ScriptCommands::All())
            ctx.out << entry->usage << "\n";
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
    std::string line = raw.substr(0, raw.find('#'));
    Args words = Split(line);
    if (words.empty())
        return;
    const ScriptCommands::Entry* entry = ScriptCommands::Find(words[0]);
    if (!entry)
        throw ScriptError("unknown command '" + words[0] + "'");
    entry->handler(ctx, Args(words.begin() + 1, words.end()));
}

}  // namespace

bool PlayCommandsRegistered();

void Expect(const Args& args, size_t n, const char* usage) {
    if (args.size() != n)
        throw ScriptError(std::string("usage: ") + usage);
}

void RunFor(ScriptContext& ctx, double seconds, const std::function<void(double)>& afterFrame) {
    if (ctx.paused) {
        // A paused application runs no frames; the world's clock goes on.
        ctx.runtime.Clock().AdvanceSeconds(seconds);
        if (afterFrame)
            afterFrame(seconds);
        return;
    }
    const Engine::Ticks begin = ctx.runtime.GetTime().UnscaledNow();
    const Engine::Ticks end = begin + Engine::SecondsToTicks(seconds);
    while (ctx.runtime.GetTime().UnscaledNow() < end && !ctx.runtime.HasQuit() &&
           !StopRequested()) {
        ctx.runtime.Frame();
        if (afterFrame)
            afterFrame(Engine::TicksToSeconds(ctx.runtime.GetTime().UnscaledNow() - begin));
    }
}

void RunOneFrame(ScriptContext& ctx) {
    if (ctx.paused)
        throw ScriptError("the application is paused");
    ctx.runtime.Frame();
}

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

namespace {

// A remote-configuration file the run cannot use stops it before anything starts: a run that
// went on with the defaults would look like one with the file.
bool CheckRemoteConfig(const std::string& file, std::ostream& err) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    // A folder opens as a stream but reads as nothing.
    if (!std::filesystem::is_regular_file(file, ec) || !in) {
        err << "rotamint: cannot read the remote config '" << file << "'\n";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    KestruneSDK::RemoteConfig probe;
    if (!probe.Init(text.str())) {
        err << "rotamint: the remote config '" << file
            << "' cannot be parsed (see the line above)\n";
        return false;
    }
    return true;
}

}  // namespace

int Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
    (void)registered;
    (void)PlayCommandsRegistered();
    Engine::Log::SetConsoleLevel(options.logLevel);
    InstallStopSignals();

    // A script file is read whole first, so an unknown command is reported before anything runs.
    std::vector<std::string> lines;
    std::ifstream scriptFile;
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
            Args words = Split(lines[i].substr(0, lines[i].find('#')));
            if (!words.empty() && !ScriptCommands::Find(words[0])) {
                err << "rotamint: script line " << i + 1 << ": unknown command '" << words[0]
                    << "'\n";
                return 2;
            }
        }
    }
    if (!options.remoteConfig.empty() && !CheckRemoteConfig(options.remoteConfig, err))
        return 1;

    SaveLock lock(options.saveDir);
    if (!lock.Held()) {
        err << "rotamint: " << lock.Problem() << "\n";
        return 1;
    }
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
    rtOptions.wallClockStart = options.startTime;
    if (options.frameDelta)
        rtOptions.frameDelta = Engine::SecondsToTicks(*options.frameDelta);
    rtOptions.settings["saveDir"] = options.saveDir;
    if (!options.remoteConfig.empty())
        rtOptions.settings["remoteConfigFile"] = options.remoteConfig;
    if (!options.openResponse.empty()) {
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
        StartSocialClient(runtime);
        ScriptContext ctx{runtime, out};
        auto frameDelta = std::chrono::nanoseconds(
            static_cast<int64_t>(Engine::TicksToSeconds(runtime.GetTime().FrameDelta()) * 1e9));
        // Pacing: each frame waits for its slot of wall time when running in real time.
        auto next = std::chrono::steady_clock::now();
        auto pace = [&] {
            if (!options.realtime)
                return;
            next += frameDelta;
            std::this_thread::sleep_until(next);
        };
        if (options.realtime) {
            // Wrap the frame loop's pacing around every frame the script runs.
            runtime.AddModule<PaceModule>(pace);
        }
        const bool terminal = fromStdin && StandardInputIsTerminal();
        auto running = [&] { return !ctx.finished && !runtime.HasQuit() && !StopRequested(); };
        auto runLine = [&](size_t number, const std::string& line) -> bool {
            try {
                Execute(ctx, line);
            } catch (const ScriptError& e) {
                if (terminal) {
                    // A player's typo costs a line, not the game.
                    out.flush();
                    err << "rotamint: " << e.what() << "\n";
                    return running();
                }
                err << "rotamint: script line " << number << ": " << e.what() << "\n";
                code = 2;
                return false;
            }
            out.flush();
            return running();
        };
        if (terminal) {
            size_t number = 0;
            std::function<bool()> betweenLines;
            if (options.realtime) {
                // The game goes on while the player thinks.
                next = std::chrono::steady_clock::now();
                betweenLines = [&] {
                    if (!ctx.paused) {
                        runtime.Frame();
                    } else {
                        // A paused application runs no frames; the world's clock goes on.
                        std::this_thread::sleep_for(frameDelta);
                        runtime.Clock().AdvanceSeconds(
                            Engine::TicksToSeconds(runtime.GetTime().FrameDelta()));
                        // The frames resume from now, not with a burst for the pause.
                        next = std::chrono::steady_clock::now();
                    }
                    return running();
                };
            }
            PlayInTerminal([&](const std::string& line) { return runLine(++number, line); },
                           betweenLines);
        } else if (fromStdin) {
            size_t number = 0;
            for (std::string line; ReadPipedLine(line);) {
                if (!runLine(++number, line))
                    break;
            }
        } else if (!lines.empty()) {
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!runLine(i + 1, lines[i]))
                    break;
            }
        }
        if (code == 0 && options.seconds && !StopRequested()) {
            if (options.realtime) {
                RunFor(ctx, *options.seconds);
            } else {
                Progress progress(err, isatty(STDERR_FILENO) == 1, *options.seconds);
                double done = 0;
                RunFor(ctx, *options.seconds, [&](double seconds) {
                    done = seconds;
                    progress.Update(seconds);
                });
                progress.Finish(done);
            }
        } else if (code == 0 && options.script.empty()) {
            while (!runtime.HasQuit() && !StopRequested())
                runtime.Frame();
        }
        if (code == 0)
            runtime.Quit();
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
    // Saved like any other ending; the status tells the caller which signal ended the run.
    if (int signal = StopSignal(); signal != 0)
        return 128 + signal;
    return code;
}

}  // namespace App
