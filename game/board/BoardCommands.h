#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace Engine {
struct ScriptContext;
}

namespace Rotamint {

// The run script's board commands, so a person can follow the machine from the terminal:
// `drag FROM TO` moves the finger between two objects' screen points, and `board` prints the
// open map. They register with Engine::ScriptCommands when the program starts. Main thread.
class BoardCommands final {
public:
    static constexpr int DragSteps = 10;  // frames of movement between the press and the lift

    // Presses at FROM's screen point, moves to TO's over DragSteps frames and lifts there,
    // a frame each; throws Engine::ScriptError for a path that names no object.
    static void Drag(Engine::ScriptContext& ctx, const std::vector<std::string>& args);
    // One line per board slot, one per inventory place, then the money (blue diamonds on the
    // live-event map). A slot shows its gear's level, whether the gear is among the turning
    // gears, whether a turn is under way and what its last turn paid:
    // "slot 3: level 2, turning, mid-turn, pays 12".
    static void PrintBoard(std::ostream& out);
};

}  // namespace Rotamint
