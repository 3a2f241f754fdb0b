#include "tests/support/RunCommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "tests/support/TempDir.h"

namespace TestSupport {

CommandResult RunCommand(const std::string& commandLine) {
    CommandResult r;
    // Standard error goes to a file of its own, so the two streams are never interleaved.
    TempDir dir;
    const std::string errFile = dir.File("stderr");
    std::string command = "(" + commandLine + ") 2>'" + errFile + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::filesystem::exists(errFile))
        r.err = ReadFile(errFile);
    return r;
}

}  // namespace TestSupport
