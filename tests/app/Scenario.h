#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Scenarios: plays of the built `rotamint` binary, each a script and the answer lines it must
// print (the format is in tests/app/scenarios/README.md). The scenario test runs every file of
// tests/app/scenarios; a C++ test that needs more around the play (a loopback server) runs its
// own text through RunScenario.
namespace AppTests {

struct Scenario {
    struct Expect {
        enum class Kind { Line, Absent } kind;
        std::string text;
        int line = 0;  // in the scenario file
    };
    // One launch of `rotamint run`; the launches of a scenario share one save folder.
    struct Run {
        std::vector<std::string> args;  // extra `rotamint run` arguments
        std::string script;
        std::vector<Expect> expects;
        int exitCode = 0;
    };
    std::vector<Run> runs;
};

// Reads the scenario's text; throws std::invalid_argument naming the line for one it cannot
// use. File arguments (`--remote-config`) are taken relative to `folder`.
Scenario ParseScenario(std::string_view text, const std::filesystem::path& folder);

struct ScenarioOptions {
    std::string binary;                    // empty: the built rotamint
    std::vector<std::string> extraArgs;    // added to every launch
    std::vector<std::string> environment;  // NAME=VALUE for every launch
};

// Plays the scenario with a fresh save folder; what went wrong, one entry per failed
// expectation with the launch's output, or nothing when it passed.
std::vector<std::string> RunScenario(const Scenario& scenario, const ScenarioOptions& options = {});

// The scenario files of a folder, sorted by name.
std::vector<std::filesystem::path> ScenarioFiles(const std::filesystem::path& folder);

}  // namespace AppTests
