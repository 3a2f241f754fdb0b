// The rotamint command: runs the headless game and reads or edits its save.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/Arguments.h"
#include "app/DataDoctor.h"
#include "app/Launch.h"
#include "app/SaveLock.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/ScriptCommands.h"

namespace {

int Commit(Engine::PreferenceStore& prefs) {
    try {
        prefs.Save();
    } catch (const Engine::PreferenceStoreError& e) {
        std::cerr << "rotamint: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int Prefs(const std::string& saveDir, const std::vector<std::string>& args) {
    const std::string& verb = args[0];
    std::error_code ec;
    if ((verb == "list" || verb == "get") &&
        !std::filesystem::exists(App::StorePath(saveDir), ec)) {
        // Reading must not leave an empty store (or the folder) behind.
        std::cerr << "rotamint: no save in '" << saveDir << "'\n";
        return 1;
    }
    // Reading needs neither the folder's lock nor write access: a read writes nothing, not
    // even the store's stamp, so it also works on a save the user may not change.
    const bool writes = verb == "set" || verb == "delete";
    const std::string path = App::StorePath(saveDir);
    std::optional<App::SaveLock> lock;
    if (writes) {
        lock.emplace(saveDir);
        if (!lock->Held()) {
            std::cerr << "rotamint: " << lock->Problem() << "\n";
            return 1;
        }
    }
    std::unique_ptr<Engine::PreferenceStore> prefs;
    try {
        prefs = std::make_unique<Engine::PreferenceStore>(
            path, writes ? Engine::PreferenceStore::Access::ReadWrite
                         : Engine::PreferenceStore::Access::ReadOnly);
    } catch (const Engine::PreferenceStoreError& e) {
        std::cerr << "rotamint: " << e.what() << "\n";
        return 1;
    }
    if (!writes && std::filesystem::exists(path) && ::access(path.c_str(), W_OK) != 0)
        std::cerr << "rotamint: the save '" << path << "' is read-only; it was only read\n";
    auto usage = [] {
        std::cerr << "usage: rotamint prefs [--save DIR] list | get KEY | set KEY int|float|string "
                     "VALUE | "
                     "delete KEY\n";
        return 2;
    };
    if (verb == "list" && args.size() == 1) {
        for (const std::string& key : prefs->Keys()) {
            auto v = *prefs->Find(key);
            std::cout << key << "\t"
                      << Engine::PreferenceStore::TypeName(Engine::PreferenceStore::TypeOf(v))
                      << "\t" << Engine::PreferenceStore::Format(v) << "\n";
        }
        return 0;
    }
    if (verb == "get" && args.size() == 2) {
        auto v = prefs->Find(args[1]);
        if (!v) {
            std::cerr << "rotamint: no key '" << args[1] << "'\n";
            return 1;
        }
        std::cout << Engine::PreferenceStore::Format(*v) << "\n";
        return 0;
    }
    if (verb == "delete" && args.size() == 2) {
        prefs->DeleteKey(args[1]);
        return Commit(*prefs);
    }
    if (verb == "set" && args.size() == 4) {
        const std::string& key = args[1];
        const std::string& type = args[2];
        const std::string& text = args[3];
        const char* begin = text.data();
        const char* end = begin + text.size();
        if (type == "int") {
            int32_t v = 0;
            auto r = std::from_chars(begin, end, v);
            if (r.ec != std::errc() || r.ptr != end) {
                std::cerr << "rotamint: '" << text << "' is not a 32-bit integer\n";
                return 2;
            }
            prefs->SetInt(key, v);
        } else if (type == "float") {
            float v = 0;
            auto r = std::from_chars(begin, end, v);
            if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) {
                std::cerr << "rotamint: '" << text << "' is not a number\n";
                return 2;
            }
            prefs->SetFloat(key, v);
        } else if (type == "string") {
            prefs->SetString(key, text);
        } else {
            return usage();
        }
        return Commit(*prefs);
    }
    return usage();
}

// The script commands for `run --help`, from the command registry.
std::string ScriptHelp() {
    std::string help =
        "\nScript commands (one a line, # starts a comment; answers go to standard output):\n";
    for (const Engine::ScriptCommands::Entry* entry : Engine::ScriptCommands::All())
        help += "  " + entry->usage + "\n";
    return help;
}

// One line naming what is wrong, and the usage status; CLI11's own codes (105, 106 ...) mean
// nothing to a caller.
int UsageFailure(const std::string& message) {
    std::cerr << "rotamint: " << message << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Rotamint, the headless gear-merging game"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "rotamint " ROTAMINT_VERSION);

    App::RunOptions run;
    run.saveDir = App::DefaultSaveDir();
    run.dataDir = App::DefaultDataDir();
    std::string seconds, frameDt, startTime;
    CLI::App* runCmd = app.add_subcommand("run", "Boot the game and run frames");
    runCmd->add_option("--save", run.saveDir, "Save folder")->capture_default_str();
    runCmd->add_option("--data", run.dataDir, "Data folder")->capture_default_str();
    runCmd->add_option("--script", run.script, "Script file, or - for standard input");
    auto* secondsOpt = runCmd->add_option("--seconds", seconds, "Game seconds to run (0 to 1e9)");
    runCmd->add_flag("--realtime", run.realtime, "Pace frames to the wall clock");
    runCmd->add_option("--seed", run.seed, "Seed of the random sources");
    runCmd->add_option("--remote-config", run.remoteConfig, "Remote-configuration document to use");
    runCmd->add_option("--open-response", run.openResponse,
                       "File holding the SDK open request's answer (ad configuration and all)");
    auto* dtOpt = runCmd->add_option("--frame-dt", frameDt,
                                     "Frame duration in seconds (default 1/60, at most 60)");
    auto* startOpt = runCmd->add_option(
        "--start-time", startTime,
        "Instant the wall clock starts at, ISO-8601 (2026-03-01T08:30:00Z; UTC without an "
        "offset); with --seed the same script gives the same save");
    std::string logLevel = "warn";
    runCmd
        ->add_option("--log-level", logLevel,
                     "Least level of the log lines written to standard error")
        ->check(CLI::IsMember({"error", "warn", "info", "debug"}))
        ->capture_default_str();
    runCmd->footer(ScriptHelp());

    std::string checkData = App::DefaultDataDir();
    CLI::App* checkCmd = app.add_subcommand(
        "check-data",
        "Report what the data lacks: components no scene places, empty references, "
        "operations nothing answers, missing templates and records");
    checkCmd->add_option("--data", checkData, "Data folder")->capture_default_str();

    std::string prefsSave = App::DefaultSaveDir();
    std::vector<std::string> prefsArgs;
    CLI::App* prefsCmd = app.add_subcommand("prefs", "Read or change the saved values");
    prefsCmd->add_option("--save", prefsSave, "Save folder")->capture_default_str();
    prefsCmd->add_option("args", prefsArgs,
                         "list | get KEY | set KEY int|float|string VALUE | delete KEY");
    prefsCmd->positionals_at_end();

    // An unknown command word would read as "A subcommand is required", naming nothing.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string word = argv[1];
        if (word != "run" && word != "prefs" && word != "check-data")
            return UsageFailure("unknown command '" + word + "' (run, prefs or check-data)");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        return UsageFailure(e.what());
    }
    try {
        if (runCmd->parsed()) {
            App::CheckSaveFolder(run.saveDir);
            if (!run.script.empty() || runCmd->count("--script") > 0)
                App::CheckScript(run.script);
            if (*secondsOpt)
                run.seconds = App::ParseRunSeconds(seconds);
            if (*dtOpt)
                run.frameDelta = App::ParseFrameDelta(frameDt);
            if (*startOpt) {
                run.startTime = App::ParseIsoInstant(startTime);
                if (!run.startTime) {
                    throw App::UsageError(
                        "--start-time must be an ISO-8601 instant such as "
                        "2026-03-01T08:30:00Z, not '" +
                        startTime + "'");
                }
            }
            run.logLevel = Engine::ParseLogLevel(logLevel).value_or(Engine::LogLevel::Warning);
            return App::Run(run, std::cout, std::cerr);
        }
        if (checkCmd->parsed())
            return App::CheckData(checkData, std::cout, std::cerr);
        App::CheckSaveFolder(prefsSave);
        if (prefsArgs.empty()) {
            throw App::UsageError(
                "prefs needs list | get KEY | set KEY int|float|string VALUE | delete KEY");
        }
        return Prefs(prefsSave, prefsArgs);
    } catch (const App::UsageError& e) {
        return UsageFailure(e.what());
    }
}
