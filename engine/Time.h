#pragma once
#include <cstdint>

namespace Engine {

// Game clocks count integer ticks of 1/705,600,000 s, a unit that divides evenly by every
// common frame rate (24, 25, 30, 50, 60, 90, 120, 144 ...), so 60 frames of 1/60 s make exactly
// one second and the 0.02 s physics step is exact as well.
using Ticks = int64_t;
inline constexpr Ticks TicksPerSecond = 705'600'000;

// Seconds as game code writes them (0.15f, 2.5f) to ticks: the float is read back as its
// shortest decimal form first, so 0.15f means 0.15 s and not 0.1500000059 s.
Ticks SecondsToTicks(float seconds);
Ticks SecondsToTicks(double seconds);
inline double TicksToSeconds(Ticks t) {
    return static_cast<double>(t) / TicksPerSecond;
}

inline constexpr Ticks DefaultFrameDelta = TicksPerSecond / 60;
inline constexpr Ticks FixedStep = TicksPerSecond / 50;  // 0.02 s
// The physics steps one frame may run: a third of a second of simulation, as engines allow by
// default; the rest of a longer frame is not simulated.
inline constexpr Ticks MaxPhysicsStepsPerFrame = TicksPerSecond / 3 / FixedStep;

// What game code reads as "time": scaled and unscaled clocks of the current frame.
class Time final {
public:
    float DeltaTime() const;  // scaled; the fixed step inside physics callbacks
    float UnscaledDeltaTime() const { return static_cast<float>(TicksToSeconds(frameDelta)); }
    float FixedDeltaTime() const { return static_cast<float>(TicksToSeconds(FixedStep)); }
    double TimeSeconds() const { return TicksToSeconds(scaledNow); }  // scaled since launch
    double RealtimeSinceStartup() const { return TicksToSeconds(unscaledNow); }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
    int64_t FrameCount() const { return frameCount; }

    Ticks ScaledNow() const { return scaledNow; }
    Ticks UnscaledNow() const { return unscaledNow; }
    Ticks FrameDelta() const { return frameDelta; }
    Ticks ScaledFrameDelta() const { return scaledDelta; }
    void SetFrameDelta(Ticks delta) { frameDelta = delta > 0 ? delta : 1; }
    bool InPhysicsStep() const { return inPhysicsStep; }

private:
    friend class Runtime;

    Ticks scaledNow = 0;
    Ticks unscaledNow = 0;
    Ticks frameDelta = DefaultFrameDelta;
    Ticks scaledDelta = 0;
    Ticks physicsAccumulator = 0;
    Ticks fixedNow = 0;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace Engine
