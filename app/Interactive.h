#pragma once
#include <functional>
#include <string>

// Script lines from standard input: piped or redirected lines as they come, or a terminal
// session with a prompt, line editing and history.
namespace App {

bool StandardInputIsTerminal();

// The next line of a piped or redirected standard input; false at its end or once a stop
// signal came (the wait for the line ends at once).
bool ReadPipedLine(std::string& line);

// Reads lines at a prompt until end of input (Ctrl-D), a stop signal, or `runLine` returning
// false. While no line is being typed, `betweenLines` (when given) runs a frame and returns
// false once the game is over; without it the game waits for the next line.
void PlayInTerminal(const std::function<bool(const std::string& line)>& runLine,
                    const std::function<bool()>& betweenLines);

}  // namespace App
