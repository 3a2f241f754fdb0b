#pragma once
#include <functional>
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
// early when the game quits or a stop signal came. `afterFrame` hears the seconds run so far.
void RunFor(Engine::ScriptContext& ctx, double seconds,
            const std::function<void(double done)>& afterFrame = {});
// One frame; a ScriptError while the application is paused.
void RunOneFrame(Engine::ScriptContext& ctx);

}  // namespace App
