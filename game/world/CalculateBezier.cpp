/*
 * Samples a cubic Bezier curve a little further each frame and joins each sample to the one before
 * with a debug line. The state between frames is c and q0, and drawing ends once c has passed 1.
 */
#include "game/world/CalculateBezier.h"

#include "engine/core/Transform.h"
#include "engine/render/DebugDraw.h"

namespace game {

namespace {

constexpr float kStep = 0.01f;         // parameter advance per frame
constexpr float kLineLifetime = 1000;  // seconds a segment stays
const engine::Color kCyan{0, 1, 1, 1}; // colour of the curve

engine::Vec3 At(const engine::Ref<engine::Object>& o) {
    return o ? o->transform().position() : engine::Vec3::Zero();
}

} // namespace

ROTOR_REFLECT(CalculateBezier) {
    ROTOR_FIELD(start, "first control point");
    ROTOR_FIELD(handle1, "second control point");
    ROTOR_FIELD(handle2, "third control point");
    ROTOR_FIELD(end, "last control point");
    ROTOR_FIELD(c, "curve parameter of the last sample");
    ROTOR_FIELD(q0, "previous sample, m");
    ROTOR_FIELD(q1, "current sample, m");
}

// The four weights add up to 1 for any t. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
engine::Vec3 CalculateBezier::Point(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2,
                                    const engine::Vec3& p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

void CalculateBezier::Update() {
    // Tested before the advance, so the last sample can lie slightly beyond 1.
    if (c > 1) {
        return;
    }
    c += kStep;
    q1 = Point(At(start), At(handle1), At(handle2), At(end), c);
    engine::DebugDraw::DrawLine(q0, q1, kCyan, kLineLifetime);
    q0 = q1;
}

} // namespace game
