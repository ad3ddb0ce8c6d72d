/*
 * Implements stateless helpers for wrapping, stepping and smoothing floats, and for angles and
 * projections of Vec3. The angle functions rest on Repeat. Both SmoothDamp overloads take the same
 * spring step, and what must last between steps lives in the caller's velocity.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cfloat>

namespace engine {

float Repeat(float v, float length) {
    // floor rounds down, so negatives wrap upwards: for -30 and 360 it gives -1, and the result is
    // 330.
    float r = v - std::floor(v / length) * length;
    // Floating rounding can land exactly on length for tiny negative inputs.
    return r >= length ? 0.0f : r;
}

float Repeat360(float deg) {
    return Repeat(deg, 360.0f);
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly opposite angles give +180.
    float d = Repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float v, float target, float maxDelta) {
    if (std::fabs(target - v) <= maxDelta) {
        return target;
    }
    return v + Sign(target - v) * maxDelta;
}

bool Approximately(float a, float b) {
    // The fixed floor matters near zero, where a purely relative tolerance would shrink to
    // nothing.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    // Game Programming Gems 4, 1.10: a critically damped spring solved with a rational approximation of exp.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // With the distance limited, the spring aims at a nearer goal; original keeps the real target
    // for the overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : 0.0f;
    }
    return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float len = change.Length();
    // Limits the length, not each axis, so the direction of travel is kept.
    if (len > maxChange) {
        change = change / len * maxChange;
    }
    Vec3 goal = current - change;
    Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * e;
    Vec3 out = goal + (change + temp) * e;
    // A positive dot product means the step ended beyond the target.
    if (Vec3::Dot(target - current, out - target) > 0) {
        out = target;
        velocity = Vec3::Zero();
    }
    return out;
}

float Vec3::Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    // A zero-length vector has no direction; dividing would give NaN.
    if (denom < 1e-15f) {
        return 0;
    }
    // Rounding can push the cosine just past 1, where acos returns NaN.
    return std::acos(Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 Vec3::MoveTowards(const Vec3& a, const Vec3& b, float maxDelta) {
    Vec3 d = b - a;
    float l = d.Length();
    if (l <= maxDelta || l == 0) {
        return b;
    }
    return a + d / l * maxDelta;
}

Vec3 Vec3::Project(const Vec3& v, const Vec3& onNormal) {
    float s = onNormal.SqrLength();
    return s < 1e-12f ? Vec3::Zero() : onNormal * (Dot(v, onNormal) / s);
}

Vec3 Vec3::ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
    return v - Project(v, planeNormal);
}

} // namespace engine
