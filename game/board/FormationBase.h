#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Rotamint {

// Two-dimensional gradient noise: smooth, 0.5 at every whole-number point, within [0, 1].
// The same point always gives the same value. Any thread.
float PerlinNoise(float x, float y);

// The base of the scene-building formations, which lay points out in a pattern (their own)
// jittered by noise sampled over the ground plane. Nothing in play uses them. Main thread only.
class FormationBase : public Engine::Component {
public:
    float noise = 0;  // sampling frequency of the jitter
    float Spread = 1;

    // (n, 0, n) with n the noise at (x × noise, z × noise).
    Engine::Vector3 GetNoise(Engine::Vector3 position) const;
    // The formation's points, each derived formation its own.
    virtual std::vector<Engine::Vector3> EvaluatePoints() const = 0;

    static void Describe(Engine::Fields<FormationBase>& f);
};

}  // namespace Rotamint
