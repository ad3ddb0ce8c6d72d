#pragma once
// Axis-aligned bounding boxes in metres, used for culling and for the sizes the game reads back.

#include "engine/math/Matrix4.h"
#include "engine/math/Vector.h"

namespace engine {

struct Bounds {
    Vec3 center;  // middle of the box, metres
    Vec3 extents; // half the size along each axis, metres (never negative)

    // An empty box at the origin.
    constexpr Bounds() = default;
    // Box of a full size (metres) around a centre.
    constexpr Bounds(const Vec3& center_, const Vec3& size) : center(center_), extents(size * 0.5f) {}

    // Box spanning two corners given in any order.
    static constexpr Bounds FromMinMax(const Vec3& a, const Vec3& b) {
        Vec3 lo = Vec3::Min(a, b);
        Vec3 hi = Vec3::Max(a, b);
        return Bounds((lo + hi) * 0.5f, hi - lo);
    }
    // Full edge lengths, metres.
    constexpr Vec3 size() const { return extents * 2.0f; }
    // Corner with the smallest coordinates.
    constexpr Vec3 min() const { return center - extents; }
    // Corner with the largest coordinates.
    constexpr Vec3 max() const { return center + extents; }
    // Grows the box to contain the point.
    constexpr void Encapsulate(const Vec3& p) {
        *this = FromMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p));
    }
    // Grows the box to contain another box.
    constexpr void Encapsulate(const Bounds& b) {
        *this = FromMinMax(Vec3::Min(min(), b.min()), Vec3::Max(max(), b.max()));
    }
    // Points on the faces count as inside.
    constexpr bool Contains(const Vec3& p) const {
        Vec3 lo = min();
        Vec3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Touching faces count as intersecting.
    constexpr bool Intersects(const Bounds& b) const {
        Vec3 d = center - b.center;
        Vec3 e = extents + b.extents;
        return (d.x <= e.x && -d.x <= e.x) && (d.y <= e.y && -d.y <= e.y) && (d.z <= e.z && -d.z <= e.z);
    }
    // The axis-aligned box around this box after an affine transform.
    Bounds Transformed(const Matrix4& m) const {
        Bounds out;
        out.center = m.MultiplyPoint3x4(center);
        for (int row = 0; row < 3; ++row) {
            out.extents[row] = std::fabs(m.At(row, 0)) * extents.x + std::fabs(m.At(row, 1)) * extents.y +
                               std::fabs(m.At(row, 2)) * extents.z;
        }
        return out;
    }
    // Exact comparison.
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace engine
