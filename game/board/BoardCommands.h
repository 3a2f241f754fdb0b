#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
struct ScriptContext;
}  // namespace Engine

namespace Rotamint {

// The run script's board commands, so a person can follow the machine from the terminal:
// `drag FROM TO` moves the finger between two objects' screen points, `board` prints the open
// map and `status` the state of the game in one line (each also as one JSON object, for
// scripts and tests). They register with Engine::ScriptCommands when the program starts.
// Main thread.
class BoardCommands final {
public:
    static constexpr int DragSteps = 10;  // frames of movement between the press and the lift

    // Presses at FROM's screen point, moves to TO's over DragSteps frames and lifts there,
    // a frame each; throws Engine::ScriptError for a path that names no object. A drag that
    // leaves the board as it was says so, with the reason the game gave when it let the gear
    // go: "drag changed nothing: no gear there".
    static void Drag(Engine::ScriptContext& ctx, const std::vector<std::string>& args);
    // One line per board slot, one per inventory place, then the money in full (blue diamonds
    // on the live-event map). A slot shows its gear's level, whether the gear is among the
    // turning gears, whether a turn is under way and what its last turn paid:
    // "slot 3: level 2, turning, mid-turn, pays 12".
    static void PrintBoard(std::ostream& out);
    // The same as one JSON object: {"map", "liveEvent", "slots": [{"level" (null: empty),
    // "turning", "midTurn", "pays"}], "places": [{"level", "locked"}], "money", "blueDiamonds"}.
    static void PrintBoardJson(std::ostream& out);
    // "map 1, money 40, income 2.5/s, tickets 0, tokens 0, blue diamonds 4, tutorial 3/7,
    // menu none, time 12.50s"; the open menus are the shown panels of the "Menus" canvas.
    static void PrintStatus(Engine::Runtime& runtime, std::ostream& out);
    // The same as one JSON object: {"map", "liveEvent", "money", "incomePerSecond", "tickets",
    // "tokens", "blueDiamonds", "tutorialStep" (7: done), "menus": [...], "time"}.
    static void PrintStatusJson(Engine::Runtime& runtime, std::ostream& out);

    // An amount in full, without an exponent: 100000, 2.5, 1e57 as 58 digits.
    static std::string FullAmount(double amount);
};

}  // namespace Rotamint
