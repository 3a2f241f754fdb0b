#pragma once
#include <string>
#include <vector>

namespace Engine {
struct ScriptContext;
}

// The frame stepping the run script's commands share (app/Run.cpp). Main thread only.
namespace App {

using Args = std::vector<std::string>;

// Throws Engine::ScriptError with the usage when the command did not get n arguments.
void Expect(const Args& args, size_t n, const char* usage);
// Runs frames for that much unscaled time (only the wall clock moves while paused), stopping
// early when the game quits or the run is interrupted.
void RunFor(Engine::ScriptContext& ctx, double seconds);
// One frame; a ScriptError while the application is paused.
void RunOneFrame(Engine::ScriptContext& ctx);

}  // namespace App
