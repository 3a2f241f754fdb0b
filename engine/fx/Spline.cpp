/*
 * Turns control points into a chain of samples with a table of world distances, then moves
 * followers along it. The table is built by Measure on the first query after SetPoints, and
 * LocalAt searches it to turn a share of the length into a local point, which Evaluate takes to
 * world space. A follower enlists with the FxModule when registered; each Advance converts its
 * speed into a share of the length, applies the wrap mode and places the object.
 */
#include <algorithm>

#include "engine/Registry.h"
#include "engine/fx/FxModule.h"
#include "engine/fx/SplineComputer.h"

namespace Engine {
namespace {

constexpr int SamplesPerSegment = 16;

// Uniform Catmull-Rom: t = 0 gives p1 and t = 1 gives p2, while p0 and p3 only shape the tangents,
// so consecutive segments join smoothly.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

void SplineComputer::Describe(Fields<SplineComputer>& f) {
    f("type", &SplineComputer::type)("closed", &SplineComputer::closed)("points",
                                                                        &SplineComputer::points);
}

void SplineComputer::SetPoints(std::vector<Vector3> value) {
    points = std::move(value);
    // Nothing else clears this flag, so set type and closed before the first query or before
    // calling this.
    measured = false;
}

void SplineComputer::Measure() const {
    samples.clear();
    distances.clear();
    // Set ahead of the early returns, so an empty path is not measured again on each query.
    measured = true;
    const size_t n = points.size();
    if (n == 0)
        return;
    if (n == 1) {
        samples.push_back(points[0]);
        distances.push_back(0);
        return;
    }
    // Neighbours beyond the ends: with 4 points, index -1 is point 3 on a closed path and point 0
    // on an open one. The extra + m is there because % keeps the sign in C++.
    auto at = [&](long i) {
        long m = static_cast<long>(n);
        if (closed)
            return points[static_cast<size_t>(((i % m) + m) % m)];
        return points[static_cast<size_t>(std::clamp(i, 0L, m - 1))];
    };
    const long segments = static_cast<long>(closed ? n : n - 1);
    for (long s = 0; s < segments; ++s) {
        const int steps = type == SplineType::Linear ? 1 : SamplesPerSegment;
        // Later segments skip k = 0, which the previous segment already added as its end. Four
        // points on an open curve give 17 + 16 + 16 = 49 samples.
        for (int k = (s == 0 ? 0 : 1); k <= steps; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(steps);
            samples.push_back(type == SplineType::Linear
                                  ? Vector3::Lerp(at(s), at(s + 1), t)
                                  : CatmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), t));
        }
    }
    const Transform& t = GetTransform();
    float total = 0;
    distances.push_back(0);
    for (size_t i = 1; i < samples.size(); ++i) {
        // Samples stay local but distances are in world units, so the object's scale counts
        // towards speed and length.
        total += Vector3::Distance(t.TransformPoint(samples[i - 1]), t.TransformPoint(samples[i]));
        distances.push_back(total);
    }
}

float SplineComputer::Length() const {
    if (!measured)
        Measure();
    return distances.empty() ? 0.0f : distances.back();
}

Vector3 SplineComputer::LocalAt(double percent) const {
    if (!measured)
        Measure();
    if (samples.empty())
        return {};
    if (samples.size() == 1 || distances.back() <= 0)
        return samples.front();
    float d = static_cast<float>(std::clamp(percent, 0.0, 1.0)) * distances.back();
    // Finds the first sample beyond d. With distances 0, 2, 6 and percent 0.5, d is 3, i is 2 and
    // t is (3 - 2) / 4 = 0.25. At the full length nothing lies beyond, and the last sample is
    // returned.
    size_t i = static_cast<size_t>(std::upper_bound(distances.begin(), distances.end(), d) -
                                   distances.begin());
    if (i >= samples.size())
        return samples.back();
    if (i == 0)
        return samples.front();
    float span = distances[i] - distances[i - 1];
    float t = span > 0 ? (d - distances[i - 1]) / span : 0;
    return Vector3::Lerp(samples[i - 1], samples[i], t);
}

Vector3 SplineComputer::Evaluate(double percent) const {
    return GetTransform().TransformPoint(LocalAt(percent));
}

Vector3 SplineComputer::EvaluateDirection(double percent) const {
    const double h = 1e-3;
    // A difference across a small stretch on both sides; at the ends the clamp makes it one-sided,
    // such as 0 to 0.001 at the start.
    double a = std::clamp(percent - h, 0.0, 1.0), b = std::clamp(percent + h, 0.0, 1.0);
    return (Evaluate(b) - Evaluate(a)).Normalized();
}

// ---- SplineFollower ------------------------------------------------------------------------

void SplineFollower::Describe(Fields<SplineFollower>& f) {
    f("spline", &SplineFollower::spline)
        .Optional("given by code when the follower is sent along one")(
            "follow", &SplineFollower::follow)("followSpeed", &SplineFollower::followSpeed)(
            "startPosition", &SplineFollower::startPosition)("wrapMode", &SplineFollower::wrapMode)(
            "applyRotation", &SplineFollower::applyRotation);
}

void SplineFollower::OnRegistered() {
    FxModule& fx = FxModule::Of(GetRuntime());
    fx.Add(*this);
    // Remembered so that leaving the list does not need the runtime.
    listedIn = &fx;
}

void SplineFollower::OnUnregistered() {
    if (listedIn)
        listedIn->Remove(*this);
    listedIn = nullptr;
}

SplineFollower::~SplineFollower() {
    // Keeps the module from holding a dangling pointer; after an earlier unregistration listedIn
    // is null and this does nothing.
    OnUnregistered();
}

void SplineFollower::SetPercent(double value) {
    percent = std::clamp(value, 0.0, 1.0);
    direction = 1;
    // Lets the end be reported again after a jump.
    endReported = false;
    Place();
}

void SplineFollower::Place() {
    const SplineComputer* path = spline.Get();
    if (!path || path->Points().empty())
        return;
    Transform& t = GetTransform();
    t.SetPosition(path->Evaluate(percent));
    if (applyRotation) {
        // On the way back of a ping-pong the object faces its direction of travel. A zero vector
        // has no rotation to offer and leaves the old one.
        Vector3 forward = path->EvaluateDirection(percent) * static_cast<float>(direction);
        if (forward.SqrMagnitude() > 0)
            t.SetRotation(Quaternion::LookRotation(forward));
    }
}

void SplineFollower::Advance(double seconds) {
    const SplineComputer* path = spline.Get();
    if (!follow || !path || seconds <= 0)
        return;
    float length = path->Length();
    if (length <= 0)
        return;
    // Speed 2 for 0.5 seconds on a length of 10 adds 0.1.
    double next = percent + direction * followSpeed * seconds / length;
    bool reachedEnd = false;
    switch (wrapMode) {
        case SplineWrap::Default:
            // The lower bound serves a negative speed, for which the start is the end.
            if (next >= 1 || next <= 0)
                reachedEnd = true;
            next = std::clamp(next, 0.0, 1.0);
            break;
        case SplineWrap::Loop:
            // Works both ways: 1.25 becomes 0.25 and -0.1 becomes 0.9.
            next -= std::floor(next);
            break;
        case SplineWrap::PingPong:
            if (next > 1) {
                // The overshoot is reflected: 1.1 becomes 0.9, now heading back.
                next = 2 - next;
                direction = -1;
            } else if (next < 0) {
                next = -next;
                direction = 1;
            }
            break;
    }
    percent = next;
    Place();
    // Comes last, with position and flag already settled, so a listener may call SetPercent
    // without being overwritten. The flag silences later frames, which clamp to the same end
    // again.
    if (reachedEnd && !endReported) {
        endReported = true;
        onEndReached.Invoke();
    }
}

ENGINE_REGISTER_COMPONENT(SplineComputer, "SplineComputer");
ENGINE_REGISTER_COMPONENT(SplineFollower, "SplineFollower");

}  // namespace Engine
