#pragma once
#include <chrono>
#include <iosfwd>

namespace App {

// How far a run of --seconds has come. On a terminal one line is redrawn a few times a second:
// the share of the seconds done and game seconds per wall second; at the end one summary line,
// terminal or not. Everything goes to the stream given (standard error), never to the answers.
class Progress final {
public:
    Progress(std::ostream& err, bool terminal, double totalSeconds);

    // After each frame, with the game seconds run so far.
    void Update(double doneSeconds);
    void Finish(double doneSeconds);

private:
    double Rate(double doneSeconds, std::chrono::steady_clock::time_point now) const;

    std::ostream& err;
    bool terminal;
    double total;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
    bool drawn = false;
};

}  // namespace App
