#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/Log.h"

namespace App {

struct RunOptions {
    std::string saveDir;
    std::string dataDir;
    std::string script;  // file, "-" for standard input, empty for none
    std::optional<double> seconds;
    bool realtime = false;
    uint64_t seed = 1;
    std::string remoteConfig;
    std::string openResponse;  // file holding the SDK open request's answer, empty for none
    std::optional<double> frameDelta;
    // Log lines below it stay off standard error, which holds every log line; standard output
    // holds only what the script's commands answer.
    Engine::LogLevel logLevel = Engine::LogLevel::Warning;
};

// Where the game keeps its save when no folder is given: $XDG_DATA_HOME/rotamint, else
// ~/.local/share/rotamint.
std::string DefaultSaveDir();
// The data folder: $ROTAMINT_DATA_DIR, else the one the build was made from.
std::string DefaultDataDir();
std::string StorePath(const std::string& saveDir);

// Boots scene 0 and runs the script or the given seconds; returns the exit code (0, or 2 for a
// bad script line, 1 for a failure to start).
int Run(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace App
