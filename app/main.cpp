// The rotamint command: runs the headless game and reads or edits its save.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>

#include "app/DataDoctor.h"
#include "app/Launch.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/ScriptCommands.h"

namespace {

// Exit codes: 0 when done, 1 when the store can't be opened or a key is missing, 2 for wrong usage
// or a bad value. args must hold at least the verb, because args[0] is read unchecked; main
// ensures this by marking the positional as required.
int Prefs(const std::string& saveDir, const std::vector<std::string>& args) {
    std::unique_ptr<Engine::PreferenceStore> prefs;
    try {
        // Held by pointer so that the store can be built inside the try and still be used after
        // it.
        prefs = std::make_unique<Engine::PreferenceStore>(App::StorePath(saveDir));
    } catch (const Engine::PreferenceStoreError& e) {
        std::cerr << "rotamint: " << e.what() << "\n";
        return 1;
    }
    const std::string& verb = args[0];
    // Returns the exit code as well as printing, so a branch can end with `return usage()`.
    auto usage = [] {
        std::cerr << "usage: rotamint prefs [--save DIR] list | get KEY | set KEY int|float|string "
                     "VALUE | "
                     "delete KEY\n";
        return 2;
    };
    // The sizes count the verb itself. A known verb with the wrong number of arguments matches no
    // branch and falls through to the usage text at the end.
    if (verb == "list" && args.size() == 1) {
        for (const std::string& key : prefs->Keys()) {
            // Dereferenced without a check because the key has just come from the store's own
            // list.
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
        // No lookup comes first, so unlike `get` this prints no message of its own for an absent
        // key.
        prefs->DeleteKey(args[1]);
        prefs->Save();
        return 0;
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
            // Both tests are needed: "3000000000" sets ec as out of range, while "12abc" parses as
            // 12 without an error and is caught only because ptr stops at the 'a'. Empty text
            // fails through ec.
            if (r.ec != std::errc() || r.ptr != end) {
                std::cerr << "rotamint: '" << text << "' is not a 32-bit integer\n";
                return 2;
            }
            prefs->SetInt(key, v);
        } else if (type == "float") {
            float v = 0;
            auto r = std::from_chars(begin, end, v);
            // from_chars accepts "inf" and "nan" as floats, so isfinite has to turn them away.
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
        // Reached only after one of the three setters ran; a bad value or an unknown type has
        // already returned without saving.
        prefs->Save();
        return 0;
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

}  // namespace

// CLI11 keeps references to the locals bound below and fills them during the parse, so they must
// outlive it. Defaults have to be assigned before add_option, since capture_default_str copies the
// current value into the help text.
int main(int argc, char** argv) {
    CLI::App app{"Rotamint, the headless gear-merging game"};
    app.require_subcommand(1);

    App::RunOptions run;
    run.saveDir = App::DefaultSaveDir();
    run.dataDir = App::DefaultDataDir();
    double seconds = 0, frameDt = 0;
    CLI::App* runCmd = app.add_subcommand("run", "Boot the game and run frames");
    runCmd->add_option("--save", run.saveDir, "Save folder")->capture_default_str();
    runCmd->add_option("--data", run.dataDir, "Data folder")->capture_default_str();
    runCmd->add_option("--script", run.script, "Script file, or - for standard input");
    auto* secondsOpt = runCmd->add_option("--seconds", seconds, "Game seconds to run")
                           ->check(CLI::NonNegativeNumber);
    runCmd->add_flag("--realtime", run.realtime, "Pace frames to the wall clock");
    runCmd->add_option("--seed", run.seed, "Seed of the random sources");
    runCmd->add_option("--remote-config", run.remoteConfig, "Remote-configuration document to use");
    runCmd->add_option("--open-response", run.openResponse,
                       "File holding the SDK open request's answer (ad configuration and all)");
    auto* dtOpt =
        runCmd->add_option("--frame-dt", frameDt, "Frame duration in seconds (default 1/60)")
            ->check(CLI::PositiveNumber);
    std::string logLevel = "warn";
    runCmd
        ->add_option("--log-level", logLevel,
                     "Least level of the log lines written to standard error")
        ->check(CLI::IsMember({"error", "warn", "info", "debug"}))
        ->capture_default_str();
    // The footer is a finished string, so it is built on every launch, whichever subcommand is
    // given.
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
    prefsCmd
        ->add_option("args", prefsArgs,
                     "list | get KEY | set KEY int|float|string VALUE | delete KEY")
        ->required();
    // After the first positional, everything is taken as a positional, so `set KEY int -5` reads
    // -5 as the value and not as an option. `--save` must therefore come before the verb.
    prefsCmd->positionals_at_end();

    // Returns from main on a parse error and also after printing help, so the code below sees only
    // a successful parse.
    CLI11_PARSE(app, argc, argv);
    if (runCmd->parsed()) {
        // Tests whether the option was given, not its value: `--seconds 0` is passed on, while
        // leaving it out keeps the RunOptions default.
        if (*secondsOpt)
            run.seconds = seconds;
        if (*dtOpt)
            run.frameDelta = frameDt;
        run.logLevel = Engine::ParseLogLevel(logLevel).value_or(Engine::LogLevel::Warning);
        return App::Run(run, std::cout, std::cerr);
    }
    if (checkCmd->parsed())
        return App::CheckData(checkData, std::cout, std::cerr);
    // Exactly one subcommand is required and the other two have returned, so this must be prefs.
    return Prefs(prefsSave, prefsArgs);
}
