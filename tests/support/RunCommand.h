#pragma once
#include <string>

namespace TestSupport {

struct CommandResult {
    int code = -1;    // the exit status; -1 when it did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a shell command line and collects what it prints on each stream.
CommandResult RunCommand(const std::string& commandLine);

}  // namespace TestSupport
