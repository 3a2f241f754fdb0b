#include "app/Progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

namespace App {
namespace {

// Often enough to look alive, seldom enough to cost nothing next to the frames.
constexpr auto RedrawEvery = std::chrono::milliseconds(250);

}  // namespace

Progress::Progress(std::ostream& err, bool terminal, double totalSeconds)
    : err(err),
      terminal(terminal),
      total(totalSeconds),
      start(std::chrono::steady_clock::now()),
      lastDrawn(start - RedrawEvery) {}

double Progress::Rate(double doneSeconds, std::chrono::steady_clock::time_point now) const {
    double wall = std::chrono::duration<double>(now - start).count();
    return wall > 0 ? doneSeconds / wall : 0;
}

void Progress::Update(double doneSeconds) {
    if (!terminal)
        return;
    auto now = std::chrono::steady_clock::now();
    // The first frame draws the line at once, so even a short run shows it.
    if (now - lastDrawn < RedrawEvery)
        return;
    lastDrawn = now;
    drawn = true;
    double share = total > 0 ? std::min(1.0, doneSeconds / total) : 1.0;
    // Carriage return and erase-to-end redraw the one line in place.
    err << fmt::format("\r\x1b[Krotamint: {:3.0f}% of {:g} s, {:.0f} game s per wall s",
                       share * 100, total, Rate(doneSeconds, now))
        << std::flush;
}

void Progress::Finish(double doneSeconds) {
    auto now = std::chrono::steady_clock::now();
    if (drawn)
        err << "\r\x1b[K";
    double wall = std::chrono::duration<double>(now - start).count();
    err << fmt::format(
               "rotamint: ran {:g} of {:g} game seconds in {:.2f} wall seconds ({:.0f} "
               "game seconds per wall second)\n",
               doneSeconds, total, wall, Rate(doneSeconds, now))
        << std::flush;
}

}  // namespace App
