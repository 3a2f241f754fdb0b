#pragma once

namespace Engine {

// Easing curves of tweens: the share of the change reached at a share of the time, both 0 to 1
// (Back and Elastic overshoot). OutQuad is the default of every tween unless set otherwise.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease DefaultEase = Ease::OutQuad;
inline constexpr float DefaultOvershoot = 1.70158f;

// The curve at t (clamped to 0..1); overshoot shapes Back (how far it swings past) and
// Elastic (its amplitude, at least 1).
float EvaluateCurve(Ease ease, float t, float overshoot = DefaultOvershoot);

// The same, with the default and the linear curve worked out inline: every tween step asks.
inline float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot) {
    if (ease == Ease::OutQuad || ease == Ease::Linear) {
        if (t <= 0)
            t = 0;
        if (t >= 1)
            t = 1;
        return ease == Ease::Linear ? t : t * (2 - t);
    }
    return EvaluateCurve(ease, t, overshoot);
}

}  // namespace Engine
