/*
 * Maps the share of time passed to the share of change reached. EvaluateCurve clamps the time,
 * then works out one closed formula per curve and keeps no state between calls. Bounce and elastic
 * are written in their Out form, and the In and InOut forms mirror and halve it.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine {
namespace {

constexpr float Pi = 3.14159265358979f;

// Four parabolas that meet at 1. The added constant is an arc's low point: the second arc reaches
// 0.5 / d either side of its middle, where n * t * t is 0.25, and 0.25 + 0.75 = 1. Changing one
// constant alone opens a jump.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t, float amplitude) {
    // The decaying wave need not be exactly at 1 when t is 1, so both ends are answered outright.
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0.0f : 1.0f;
    const float period = 0.3f;
    // asin accepts at most 1, hence the floor. The shift s makes the wave start at 0: at t = 0 the
    // sine is -1 / a, and a * (-1 / a) + 1 = 0.
    float a = amplitude < 1 ? 1 : amplitude;
    float s = period / (2 * Pi) * std::asin(1 / a);
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * Pi) / period) + 1;
}

// In and InOut forms from an Out curve.
float InFrom(float (*out)(float), float t) {
    return 1 - out(1 - t);
}

}  // namespace

float EvaluateCurve(Ease ease, float t, float overshoot) {
    if (t <= 0)
        t = 0;
    if (t >= 1)
        t = 1;
    const float s = overshoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine:
            return std::sin(t * Pi / 2);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint:
            return std::pow(t, 5.0f);
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InExpo:
            // 2^-10 is not 0, so the start needs its own answer, as the end does in OutExpo.
            return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1)
                return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2
                            : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            float k = s * 1.525f;
            // The halves meet at 0.5: u = 1 gives 0.5 * 1 in the first, and u = -1 gives 0.5 * (-1
            // + 2) in the second.
            float u = 2 * t;
            if (u < 1)
                return 0.5f * (u * u * ((k + 1) * u - k));
            u -= 2;
            return 0.5f * (u * u * ((k + 1) * u + k) + 2);
        }
        // Here s is the amplitude, not a swing past the end.
        case Ease::InElastic:
            return 1 - OutElastic(1 - t, s);
        case Ease::OutElastic:
            return OutElastic(t, s);
        case Ease::InOutElastic:
            return t < 0.5f ? (1 - OutElastic(1 - 2 * t, s)) / 2
                            : (1 + OutElastic(2 * t - 1, s)) / 2;
        case Ease::InBounce:
            return InFrom(OutBounce, t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, which plays as linear.
    return t;
}

}  // namespace Engine
