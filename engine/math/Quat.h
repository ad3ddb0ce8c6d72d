#pragma once
// Rotations as unit quaternions. A positive turn about z carries +x towards +y, about x carries +y towards
// +z, about y carries +z towards +x. Euler angles (x, y, z) mean: turn about z by z, then about x by x, then
// about y by y, all in the parent's axes, so y is the heading, x the pitch (positive nose down) and z the
// bank.

#include "engine/math/Vector.h"

#include <cmath>

namespace engine {

struct Quat {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // Turn of angleDeg degrees about axis (need not be unit length; zero gives identity).
    static Quat AngleAxis(float angleDeg, const Vec3& axis);
    // From Euler angles in degrees, order z, x, y about the parent's axes.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
    // Rotation whose forward (+z) is along forward and whose up is as close to up as possible.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    // Shortest rotation carrying direction from onto direction to.
    static Quat FromToRotation(const Vec3& from, const Vec3& to);
    // Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
    // Turns from towards to by at most maxDeg degrees.
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDeg);
    // Angle between two rotations, degrees in [0, 180].
    static float Angle(const Quat& a, const Quat& b);
    static constexpr float Dot(const Quat& a, const Quat& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    // Unit length; a quaternion too short to normalise gives identity. Here, not out of line: traffic
    // normalises several a vehicle every step.
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Identity();
    }

    // Composition: (a * b) applied to v turns v by b first, then by a.
    constexpr Quat operator*(const Quat& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Turns a vector.
    constexpr Vec3 operator*(const Vec3& v) const {
        // t = 2 * cross(q.xyz, v); v' = v + w * t + cross(q.xyz, t)
        Vec3 q{x, y, z};
        Vec3 t = Vec3::Cross(q, v) * 2.0f;
        return v + t * w + Vec3::Cross(q, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};

} // namespace engine
