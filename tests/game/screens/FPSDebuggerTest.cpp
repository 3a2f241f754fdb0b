/*
 * Checks the frame rate meter by feeding it frames of a chosen length and reading the number it
 * hands to DebugTexts. The meter keeps the last 50 frame times in a ring and shows 50 divided by
 * their sum, rounded to a whole number. The Meter fixture builds a fresh runtime, texts and meter
 * for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "game/screens/DebugTexts.h"
#include "game/screens/FPSDebugger.h"

using Engine::Runtime;
using Engine::Ticks;
using Engine::TicksPerSecond;
using Rotamint::FPSDebugger;
using Rotamint::UI::DebugTexts;

namespace {

struct Meter : ::testing::Test {
    Runtime rt;
    DebugTexts* texts = nullptr;
    FPSDebugger* meter = nullptr;

    void SetUp() override {
        rt.NewScene("Main");
        texts = &rt.CreateObject("DebugTexts").AddComponent<DebugTexts>();
        meter = &rt.CreateObject("FPSDebugger").AddComponent<FPSDebugger>();
        meter->debugText = texts;
    }
    // The delta stays set after the call, so later frames keep this length until it is changed.
    void Frames(int count, Ticks delta) {
        rt.GetTime().SetFrameDelta(delta);
        rt.RunFrames(count);
    }
};

}  // namespace

// One frame of 1/60 s gives 50 / (1/60) = 3000, and ten give 300. With 25 frames at 1/60 and 25 at
// 1/30 the sum is 1.25 s, so 40.
TEST_F(Meter, AveragesTheLastFiftyFramesAndReadsHighWhileTheRingFills) {
    struct Step {
        int frames;
        Ticks delta;
        float fps;
    };
    // Cumulative: unfilled slots count as zero, then the ring forgets the oldest times.
    const Step steps[] = {
        {1, TicksPerSecond / 60, 3000}, {9, TicksPerSecond / 60, 300},
        {40, TicksPerSecond / 60, 60},  {25, TicksPerSecond / 30, 40},
        {25, TicksPerSecond / 30, 30},  {50, TicksPerSecond / 144, 144},
    };
    int total = 0;
    for (const Step& s : steps) {
        total += s.frames;
        SCOPED_TRACE("after frame " + std::to_string(total));
        Frames(s.frames, s.delta);
        EXPECT_EQ(texts->fps, s.fps);
    }
    // The steps add up to 150 frames, three full turns of the ring, so the index is back at 0.
    EXPECT_EQ(meter->lastFrameIndex, total % 50);
}

TEST_F(Meter, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        Ticks delta;
        float fps;
    };
    // One frame of each: 50 over that frame's time.
    const Case cases[] = {
        {TicksPerSecond * 4, 12},   // 12.5
        {TicksPerSecond * 20, 2},   // 2.5
        {TicksPerSecond * 100, 0},  // 0.5
        {TicksPerSecond * 8, 6},    // 6.25
        {TicksPerSecond * 16, 3},   // 3.125
        {TicksPerSecond * 32, 2},   // 1.5625
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta));
        // Emptying the ring makes the next frame the whole sum: a 4 s frame gives 50 / 4 = 12.5,
        // shown as 12.
        meter->frameDeltaTimeArray.assign(50, 0.0f);
        meter->lastFrameIndex = 0;
        Frames(1, c.delta);
        EXPECT_EQ(texts->fps, c.fps);
    }
}

TEST_F(Meter, WithoutItsTextsItRecordsNothing) {
    meter->debugText = nullptr;
    Frames(5, TicksPerSecond / 60);
    EXPECT_EQ(meter->lastFrameIndex, 0);
    EXPECT_EQ(texts->fps, 0);
}

// With the time scale at 0 the recorded times are 0, and the float division by a zero sum gives
// infinity.
TEST_F(Meter, APausedGameReadsAsInfinityRatherThanANumber) {
    rt.GetTime().SetTimeScale(0);
    Frames(2, TicksPerSecond / 60);
    EXPECT_TRUE(std::isinf(texts->fps));
}
