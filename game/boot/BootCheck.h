#pragma once
#include <string>
#include <string_view>

namespace Rotamint {

// The splash scene's guard against configuration that breaks what the game relies on (too few
// rival names, probability rows that do not sum to 100, a short income table, more live-event
// templates than the event lists hold). A failure is logged naming the record, the main scene
// is never loaded and the application quits: a game started on such data would misbehave far
// from the cause. State per run context. Main thread only.
class BootCheck final {
public:
    static void Fail(std::string_view record, std::string_view problem);
    static bool Failed();
    // The first failure's text, empty while the boot is sound.
    static const std::string& Reason();
};

}  // namespace Rotamint
