#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Engine {

enum class SplineType { Linear = 0, CatmullRom = 1 };

// A path through points given in the object's local space: straight segments or a smooth
// Catmull-Rom curve through every point, open or closed. Positions along it are percentages
// of its length (0 to 1), so a follower moving at a speed in units per second keeps that speed.
// Main thread only.
class SplineComputer : public Component {
public:
    SplineType type = SplineType::CatmullRom;
    bool closed = false;

    const std::vector<Vector3>& Points() const { return points; }
    void SetPoints(std::vector<Vector3> value);

    // World position and forward direction at a percentage of the length (clamped to 0..1).
    Vector3 Evaluate(double percent) const;
    Vector3 EvaluateDirection(double percent) const;
    // World length, from the object's pose when the path was last measured.
    float Length() const;

    static void Describe(Fields<SplineComputer>& f);

private:
    void Measure() const;
    Vector3 LocalAt(double percent) const;

    std::vector<Vector3> points;
    mutable std::vector<Vector3> samples;  // local, along the curve
    mutable std::vector<float> distances;  // world distance from the start to each sample
    mutable bool measured = false;
};

enum class SplineWrap { Default = 0, Loop = 1, PingPong = 2 };

// Moves its object along a spline at `followSpeed` units per second (scaled time) while
// `follow` is on, in phase 6 of the frame. Default wrap stops at the end and tells the
// listeners once; loop starts again; ping-pong turns round. Main thread only.
class SplineFollower : public Component {
public:
    Ref<SplineComputer> spline;
    bool follow = true;
    float followSpeed = 1;
    double startPosition = 0;
    SplineWrap wrapMode = SplineWrap::Default;
    bool applyRotation = false;
    Event<> onEndReached;

    double Percent() const { return percent; }
    // Puts the object at the percentage at once.
    void SetPercent(double value);
    void SetSpline(SplineComputer* value) { spline = value; }

    void Advance(double seconds);

    static void Describe(Fields<SplineFollower>& f);

    ~SplineFollower() override;

protected:
    void OnRegistered() override;
    void OnUnregistered() override;
    void OnWake() override { SetPercent(startPosition); }

private:
    void Place();
    double percent = 0;
    int direction = 1;
    bool endReported = false;
    FxModule* listedIn = nullptr;
};

}  // namespace Engine
