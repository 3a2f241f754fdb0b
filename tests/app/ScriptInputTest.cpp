/*
 * Plays short touch scripts against a scene whose one component writes down the input it sees in
 * every update, so a whole run becomes a string that can be compared. Each frame gives one
 * character for the touch phase, followed by marks for the primary pointer. The string is shared
 * by all runs and has to be emptied before each case.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Launch.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "tests/support/TempDir.h"

namespace {

// Writes what finger 0 shows in each frame's update: B, S, M, E, C, or '.' for no touch,
// with a '*' when the primary pointer went down and a '^' when it went up.
std::string& Seen() {
    static std::string seen;
    return seen;
}

class InputWatch final : public Engine::Component {
protected:
    void OnUpdate() override {
        Engine::Input& input = Engine::Input::Of(GetRuntime());
        // Stays a dot when finger 0 is not among the touches of this frame.
        char phase = '.';
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Engine::Touch& t = input.GetTouch(i);
            if (t.fingerId != 0)
                continue;
            // The letters are indexed by the phase's numeric value, so their order must follow the
            // order of the enum.
            phase = "BMSEC"[static_cast<int>(t.phase)];
        }
        Seen() += phase;
        if (input.GetMouseButtonDown(0))
            Seen() += '*';
        if (input.GetMouseButtonUp(0))
            Seen() += '^';
    }
};
ENGINE_REGISTER_COMPONENT(InputWatch, "TestInputWatch");

}  // namespace

TEST(ScriptInput, TouchAndTapCommandsGiveTheTouchPhasesFrameByFrame) {
    TestSupport::TempDir dir;
    dir.Write("data/engine.json", R"({"scenes": ["Watch"]})");
    dir.Write("data/scenes/Watch.json",
              R"({"objects": [{"name": "Watch", "components": [{"type": "TestInputWatch"}]}]})");
    struct Case {
        const char* script;
        const char* seen;
    };
    // In the first case the press gives "B*", two idle frames "SS", the move "M", the release "E^"
    // and the last frame ".". A tap takes two frames. A move to the point where the finger already
    // is reads as S, and a release without a press still uses a frame but shows nothing.
    const Case cases[] = {
        {"touch down 100 100\nframes 2\ntouch move 150 100\ntouch up 150 100\nframes 1\n",
         "B*SSME^."},
        {"tap 10 10\nframes 1\n", "B*E^."},
        {"touch down 1 1\ntouch move 5 5\ntouch move 5 5\ntouch move 6 5\n", "B*MSM"},
        {"touch up 1 1\nframes 1\n", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Seen().clear();
        App::RunOptions options;
        options.saveDir = dir.File("save");
        options.dataDir = dir.File("data");
        options.script = dir.Write("script.txt", c.script);
        std::ostringstream out, err;
        EXPECT_EQ(App::Run(options, out, err), 0) << err.str();
        EXPECT_EQ(Seen(), c.seen);
    }
}
