#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/WallClock.h"

// The command's own checks of its arguments, where a type alone does not say what is usable.
namespace App {

// A command line the command cannot use; the message names the argument (exit status 2).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Game seconds to run: a number from 0 up to a span the game clocks can hold.
double ParseRunSeconds(const std::string& text);
// A frame's duration: at least one tick of the game clocks and at most a minute, so that a frame
// ends and its physics steps stay few.
double ParseFrameDelta(const std::string& text);
// An ISO-8601 instant, "2026-03-01T08:30:00Z", with optional fraction of a second and a "Z" or
// "+HH:MM" offset; without an offset it is read as UTC, so a replay does not depend on the
// machine's time zone.
std::optional<Engine::DateTicks> ParseIsoInstant(std::string_view text);
// A save folder named by --save: not empty (the store would land at the filesystem root).
void CheckSaveFolder(const std::string& folder);
// A --script argument: "-", or a file that is not a folder.
void CheckScript(const std::string& script);

}  // namespace App
