/*
 * Builds, blends and reads back unit quaternions. Euler composes three AngleAxis turns, while
 * LookRotation first makes an orthonormal basis and converts it through FromBasis. RotateTowards
 * measures the gap with Angle and hands SlerpUnclamped the matching fraction. Directions too short
 * to normalise give identity instead of a division by zero.
 */
#include "engine/math/Quat.h"

#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat Quat::AngleAxis(float angleDeg, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0) {
        return Identity();
    }
    // Half the angle, because turning a vector applies the quaternion twice: 90 degrees about up
    // gives y = w = 0.7071.
    float half = angleDeg * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

namespace {

// Quaternion from the columns of an orthonormal rotation matrix.
Quat FromBasis(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    // The trace equals 4w² - 1, so a positive one means w is large enough to divide by. Otherwise
    // the largest diagonal entry picks the component to divide by. A half turn about up has trace
    // -1 and m11 = 1, so s = 4 and y = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

} // namespace

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) {
        return Identity();
    }
    // The operand order matters: up cross forward gives right, and swapping them would mirror the
    // basis, which no quaternion can represent.
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.SqrLength() == 0) {
        // Looking along up: any right axis perpendicular to forward will do; keep it stable.
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        // Looking straight up ends with right = -x and up = +z.
        r = Vec3::Cross(r, f).Normalized();
    }
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    if (a.SqrLength() == 0 || b.SqrLength() == 0) {
        return Identity();
    }
    float d = Vec3::Dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish, so a half turn about some
    // perpendicular axis is used. Right fails as the helper when a lies along x, hence the second
    // try with Up.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) {
            axis = Vec3::Cross(Vec3::Up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // sin and 1 + cos of the full angle stand in the same ratio as sin and cos of its half, so
    // normalising suffices without trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float cosTheta = Dot(a, b);
    // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // Near-equal rotations would divide by a sine close to zero, and rounding above 1 would make
    // acos NaN. Linear weights are close enough here, and the final normalise restores unit
    // length.
    if (cosTheta > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(cosTheta);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

float Quat::Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // Gaps under about 0.16 degrees count as 0, which RotateTowards relies on to return its target
    // exactly and to avoid dividing by zero.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDeg) {
    float angle = Angle(from, to);
    if (angle == 0) {
        return to;
    }
    // With 90 degrees to go and maxDeg 30, t is 1/3.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDeg / angle));
}

Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r20 = 2 * (q.x * q.z - q.w * q.y);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // Rounding can push the value just past 1, where asin would give NaN.
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Gimbal lock: looking straight up or down; fold the bank into the heading.
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    // Pitch comes from asin, so equivalent angles may replace the original ones: Euler(120, 0, 0)
    // reads back as about (60, 180, 180).
    return {Repeat360(ex * kRad2Deg), Repeat360(ey * kRad2Deg), Repeat360(ez * kRad2Deg)};
}

} // namespace engine
