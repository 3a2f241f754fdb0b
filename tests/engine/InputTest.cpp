/*
 * Feeds scripted touches and keys to an input object and checks what it shows after each runtime
 * frame. What is fed shows up with the next Frame call, at most one phase change per touch, so a
 * press and lift fed together spread over two frames. The helpers boil finger 0 and the pointer
 * down to a letter and a short string, so that whole streams fit in a table. Each test or case has
 * its own Runtime, so no touch carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"

using Engine::Input;
using Engine::Runtime;
using Engine::TouchPhase;
using Engine::Vector2;

namespace {

// One frame of a scripted stream: what is fed before it, then what finger 0 shows in it
// ('-' for no touch) and the pointer edges (D down, U up, H held).
struct Step {
    std::function<void(Input&)> feed;
    char phase;
    const char* pointer;
};

// The dash covers both an empty screen and touches by other fingers. The switch has no default, so
// a phase outside the five would move on to the next touch.
char PhaseOf(const Input& input) {
    for (int i = 0; i < input.TouchCount(); ++i) {
        const Engine::Touch& t = input.GetTouch(i);
        if (t.fingerId != 0)
            continue;
        switch (t.phase) {
            case TouchPhase::Began:
                return 'B';
            case TouchPhase::Moved:
                return 'M';
            case TouchPhase::Stationary:
                return 'S';
            case TouchPhase::Ended:
                return 'E';
            case TouchPhase::Canceled:
                return 'C';
        }
    }
    return '-';
}

// Letters are appended in the fixed order D, U, H, so a press frame reads "DH" and a lift frame
// "U", the button being no longer held by then.
std::string Edges(const Input& input) {
    std::string s;
    if (input.GetMouseButtonDown(0))
        s += 'D';
    if (input.GetMouseButtonUp(0))
        s += 'U';
    if (input.GetMouseButton(0))
        s += 'H';
    return s;
}

const auto Nothing = [](Input&) {};
const auto Down = [](Input& i) { i.Press({10, 20}); };
const auto MoveTo = [](Input& i) { i.Move({30, 40}); };
const auto Up = [](Input& i) { i.Release({30, 40}); };

}  // namespace

TEST(Input, ScriptedStreamsGiveOnePhaseChangePerFrame) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"press, hold, move, lift",
         {{Down, 'B', "DH"},
          {Nothing, 'S', "H"},
          {MoveTo, 'M', "H"},
          {Nothing, 'S', "H"},
          {Up, 'E', "U"},
          {Nothing, '-', ""}}},
        {"press and lift fed together end a frame later",
         {{[](Input& i) {
               // Both are fed before one frame. The press shows first and the lift waits for the
               // next frame, so a quick tap is still seen as down.
               i.Press({1, 1});
               i.Release({1, 1});
           },
           'B', "DH"},
          {Nothing, 'E', "U"},
          {Nothing, '-', ""}}},
        {"a move in the press frame is part of the press",
         {{[](Input& i) {
               // The move is folded into the press, so the next frame reads S and not M.
               i.Press({1, 1});
               i.Move({5, 5});
           },
           'B', "DH"},
          {Nothing, 'S', "H"}}},
        {"cancel ends the touch as an up",
         {{Down, 'B', "DH"}, {[](Input& i) { i.Cancel(); }, 'C', "U"}, {Nothing, '-', ""}}},
        {"lift without a touch is ignored", {{Up, '-', ""}, {Down, 'B', "DH"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Input& input = Input::Of(rt);
        int frame = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(frame++);
            s.feed(input);
            rt.Frame();
            EXPECT_EQ(PhaseOf(input), s.phase);
            EXPECT_EQ(Edges(input), s.pointer);
        }
    }
}

TEST(Input, TouchesCarryPositionAndDelta) {
    Runtime rt;
    Input& input = Input::Of(rt);
    input.Press({10, 20});
    rt.Frame();
    input.Move({13, 24});
    rt.Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{13, 24}));
    // The change since the frame before: 13 - 10 and 24 - 20.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{3, 4}));
    EXPECT_EQ(input.MousePosition(), (Vector2{13, 24}));
    input.Release({15, 25});
    rt.Frame();
    // The first frame shows the touch as ended and this one drops it, so the position below no
    // longer comes from a touch.
    rt.Frame();
    EXPECT_EQ(input.MousePosition(), (Vector2{15, 25}));  // the pointer stays where it was lifted
}

TEST(Input, SingleTouchSettingHidesASecondFinger) {
    for (bool multiTouch : {true, false}) {
        SCOPED_TRACE(multiTouch);
        Runtime rt;
        rt.Settings().multiTouchEnabled = multiTouch;
        Input& input = Input::Of(rt);
        input.Press({1, 1}, 0);
        rt.Frame();
        input.Press({2, 2}, 1);
        input.Move({3, 3}, 1);
        rt.Frame();
        // With the setting off, the press and the move of finger 1 are both ignored while finger 0
        // is down.
        EXPECT_EQ(input.TouchCount(), multiTouch ? 2 : 1);
        input.Release({1, 1}, 0);
        input.Release({3, 3}, 1);
        rt.Frame();
        rt.Frame();
        EXPECT_EQ(input.TouchCount(), 0);
        // Once the screen is free, a new finger is seen again.
        input.Press({4, 4}, 1);
        rt.Frame();
        EXPECT_EQ(input.TouchCount(), 1);
    }
}

TEST(Input, KeysGoDownHeldAndUpOncePerFrame) {
    Runtime rt;
    Input& input = Input::Of(rt);
    input.PressKey("a");
    // Released before a frame has run: the key still shows as down and held for one frame, and its
    // up comes in the next.
    input.ReleaseKey("a");
    rt.Frame();
    EXPECT_TRUE(input.GetKeyDown("a"));
    EXPECT_TRUE(input.GetKey("a"));
    EXPECT_FALSE(input.GetKeyUp("a"));
    rt.Frame();
    EXPECT_FALSE(input.GetKeyDown("a"));
    EXPECT_FALSE(input.GetKey("a"));
    EXPECT_TRUE(input.GetKeyUp("a"));
    rt.Frame();
    EXPECT_FALSE(input.GetKeyUp("a"));
    EXPECT_FALSE(input.GetKeyDown("s"));
}

TEST(Input, PointerOverUiNeedsAnInterfaceLayerAndATouch) {
    Runtime rt;
    Input& input = Input::Of(rt);
    input.Press({5, 5});
    rt.Frame();
    EXPECT_FALSE(input.IsPointerOverUI());  // nothing answers
    // Takes effect at once, without a frame: the touch at x 5 is below 10 and so counts as over
    // the interface.
    input.SetUiHitTest([](Vector2 p) { return p.x < 10; });
    EXPECT_TRUE(input.IsPointerOverUI());
    EXPECT_TRUE(input.IsPointerOverUI(0));
    EXPECT_FALSE(input.IsPointerOverUI(3));  // no such finger
    // x becomes 8, still below 10, and the ended touch counts for the one frame that shows it.
    input.Release({8, 5});
    rt.Frame();
    EXPECT_TRUE(input.IsPointerOverUI());  // where it was lifted
    rt.Frame();
    EXPECT_FALSE(input.IsPointerOverUI());  // nothing touches
}
