#include <gtest/gtest.h>

#include <string>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "game/board/MapCameraController.h"

using Engine::Input;
using Engine::Runtime;
using Engine::Ticks;
using Engine::TicksPerSecond;
using Engine::Vector2;
using Engine::Vector3;
using Rotamint::MapCameraController;

namespace {

// A camera with the scrolling component on a 1080 × 1920 screen: each pixel of finger travel
// moves it 3 × 0.5625 units per second of frame time.
struct Scrolling : ::testing::Test {
    Runtime rt;
    Engine::Object* camera = nullptr;
    MapCameraController* scroller = nullptr;

    void SetUp() override {
        rt.NewScene("Main");
        camera = &rt.CreateObject("Main Camera");
        scroller = &camera->AddComponent<MapCameraController>();
        Input::Of(rt).SetScreenSize(1080, 1920);
    }
    Vector3 Position() const { return camera->GetTransform().Position(); }
    void Place(Vector3 p) { camera->GetTransform().SetPosition(p); }
    // Puts a finger down at y, then drags it by dy in one frame.
    void Drag(float y, float dy) {
        Input::Of(rt).Press({500, y});
        rt.Frame();
        Input::Of(rt).Move({500, y + dy});
        rt.Frame();
    }
};

}  // namespace

TEST_F(Scrolling, TheBoundsRuleAppliesTheUpperBoundFirst) {
    struct Case {
        float minY, maxY, y, expected;
    };
    const Case cases[] = {
        {0, 0, 5000, 5000},  // both zero: unbounded
        {0, 0, -5000, -5000},     {900, 1100, 1200, 1100}, {900, 1100, 800, 900},
        {900, 1100, 1000, 1000},  {0, 1100, -50, 0},  // only one bound zero still clamps
        {1200, 1100, 1000, 1200},                     // crossed bounds: the lower one wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minY) + ".." + std::to_string(c.maxY) + " at " +
                     std::to_string(c.y));
        scroller->minYValue = c.minY;
        scroller->maxYValue = c.maxY;
        EXPECT_EQ(scroller->ClampY(c.y), c.expected);
        Place({7, c.y, -3});
        scroller->SetStartPosition();
        EXPECT_EQ(Position(), (Vector3{0, c.expected, -10}));
    }
}

TEST_F(Scrolling, AFingerMovingUpMovesTheCameraDownScaledByTheFrameTime) {
    struct Case {
        Ticks delta;
        float dy;
        float moved;
    };
    const Case cases[] = {
        {TicksPerSecond / 60, 100, -2.8125f},
        {TicksPerSecond / 120, 100, -1.40625f},  // the same finger travel at twice the rate
        {TicksPerSecond / 60, -40, 1.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dy) + " px at " + std::to_string(c.delta));
        rt.GetTime().SetFrameDelta(c.delta);
        Place({4, 1000, -10});
        Drag(500, c.dy);
        EXPECT_FLOAT_EQ(Position().x, 4);
        EXPECT_FLOAT_EQ(Position().y, 1000 + c.moved);
        EXPECT_EQ(scroller->touchStart, (Vector2{500, 500 + c.dy}));
        Input::Of(rt).Release({500, 500 + c.dy});
        rt.RunFrames(2);
    }
}

TEST_F(Scrolling, TheFirstDragFrameClampsAndTakesTheScrollingDepth) {
    scroller->minYValue = 900;
    scroller->maxYValue = 1100;
    Place({2, 1200, -50});
    Input::Of(rt).Press({500, 500});
    rt.Frame();
    // A finger that has only come down or rests does not touch the camera.
    EXPECT_EQ(Position(), (Vector3{2, 1200, -50}));
    rt.Frame();
    EXPECT_EQ(Position(), (Vector3{2, 1200, -50}));
    Input::Of(rt).Move({500, 501});
    rt.Frame();
    EXPECT_EQ(Position(), (Vector3{2, 1100, -10}));
}

TEST_F(Scrolling, MovesAlongTheCameraOwnUpAxis) {
    camera->GetTransform().SetEulerAngles({0, 0, 90});  // own up is world -x
    Place({0, 1000, -10});
    Drag(500, 100);
    EXPECT_NEAR(Position().x, 2.8125f, 1e-4f);
    EXPECT_NEAR(Position().y, 1000, 1e-3f);
}

TEST_F(Scrolling, DisabledItIgnoresTheFinger) {
    scroller->SetEnabled(false);
    Place({0, 1000, -10});
    Drag(500, 100);
    EXPECT_EQ(Position(), (Vector3{0, 1000, -10}));
}
