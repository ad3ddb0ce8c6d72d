/*
 * Turns a tween's progress into the fraction travelled: both ends are answered first, then each
 * curve is one closed formula, with no state kept between calls.
 */
#include "engine/tween/Easing.h"

#include "engine/math/MathUtil.h"

#include <cmath>

namespace engine {

float EvaluateEase(Ease ease, float t) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::Spring:
        // A sine whose frequency rises as its swing dies out, riding on the straight line.
        return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
               (1 + 1.2f * (1 - t));
    case Ease::EaseInQuad:
        return t * t;
    case Ease::EaseOutQuad:
        return t * (2 - t);
    case Ease::EaseInOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::EaseInOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::EaseInOutSine:
        return 0.5f * (1 - std::cos(kPi * t));
    case Ease::EaseOutExpo:
        // Nears 1 without meeting it: just before t = 1 this gives about 1 - 1/1024 = 0.999, and
        // the early return above closes the gap.
        return 1 - std::exp2(-10 * t);
    case Ease::EaseInOutExpo:
        return t < 0.5f ? 0.5f * std::exp2(20 * t - 10) : 1 - 0.5f * std::exp2(10 - 20 * t);
    case Ease::EaseOutBack: {
        const float c1 = 1.70158f;
        // u runs from -1 to 0; at t = 0.5 the result is 1 - 0.338 + 0.425 = 1.087, past the
        // target.
        float u = t - 1;
        return 1 + (c1 + 1) * u * u * u + c1 * u * u;
    }
    }
    return t;
}

} // namespace engine
