#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tests/support/game/ScreensHarness.h"

namespace Engine {
class Object;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace KestruneSDK {
class KestruneCore;
}

namespace TestSupport {

// A returning player in the game scene with the mini-games switched on: play prices 2, 3, 4
// and 5 tokens, daily claims of 5, 10 and 15 tokens every 240 minutes, the tutorial finished
// unless `tutorialPhase` says otherwise, and analytics queued.
struct MiniGamesGame {
    explicit MiniGamesGame(int tokens = 20, int tutorialPhase = 5);
    Game game;
    KestruneSDK::KestruneCore* core = nullptr;

    Engine::Runtime& Rt() { return game.Rt(); }
    // A new object under `parent` (a root when null), with the named UI parts on it.
    Engine::Object& Make(const std::string& name, Engine::Object* parent = nullptr);
    Engine::UI::Button& MakeButton(const std::string& name, Engine::Object* parent);
    Engine::UI::Text& MakeText(const std::string& name, Engine::Object* parent);
    // The events of a type, as their parameter lists.
    std::vector<QueuedEvent> Events(const std::string& type) const;
};

}  // namespace TestSupport
