#pragma once
// Easing curves: how a tween's progress (0 at the start, 1 at the end) becomes the fraction of the way
// travelled. Every curve gives exactly 0 at 0 and exactly 1 at 1; some overshoot in between (Spring,
// EaseOutBack).

#include "engine/core/Reflection.h"

namespace engine {

enum class Ease {
    Linear,         // constant speed
    Spring,         // overshoots and settles like a spring
    EaseInQuad,     // starts slow
    EaseOutQuad,    // ends slow
    EaseInOutQuad,  // slow at both ends
    EaseInOutCubic, // slow at both ends, steeper in the middle
    EaseInOutSine,  // half a cosine wave: the gentlest at both ends
    EaseOutExpo,    // very fast start, long gentle arrival
    EaseInOutExpo,  // nearly still at both ends, a dash in the middle
    EaseOutBack     // passes the target a little and comes back
};

// The default curve: EaseOutExpo, so that UI moves answer at once and settle softly.
inline constexpr Ease kDefaultEase = Ease::EaseOutExpo;

// The fraction of the way at progress t (clamped to 0..1).
float EvaluateEase(Ease ease, float t);

} // namespace engine

ROTOR_ENUM_NAMES(engine::Ease, "Linear", "Spring", "EaseInQuad", "EaseOutQuad", "EaseInOutQuad",
                 "EaseInOutCubic", "EaseInOutSine", "EaseOutExpo", "EaseInOutExpo", "EaseOutBack")
